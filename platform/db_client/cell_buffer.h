#pragma once

#include "platform/db_client/static_read.h"
#include "platform/db_client/static_row_set.h"

#include <QVariant>
#include <QVector>

// Collects a result's cells, and once each the values they refer to, as a reader goes through
// the rows; no value is made for a number or for a repeat.
class CellBuffer {
public:
    using Cell = StaticRowSet::Cell;

    void Append(Cell cell) { cells_.push_back(cell); }
    // Holds the value once; the cell that refers to it.
    Cell Hold(QVariant &&value) {
        heldBytes_ += HeldSize(value);
        held_.append(std::move(value));
        return Cell::OfHeld(quint32(held_.size() - 1));
    }
    // A number in place, anything else held.
    Cell Keep(QVariant &&value) {
        const qint64 size = HeldSize(value);
        const Cell cell = Cell::Of(std::move(value), held_);
        if (cell.kind == Cell::Held)
            heldBytes_ += size;
        return cell;
    }
    // What the result takes so far: its cells and the values they hold.
    qint64 Bytes() const { return qint64(cells_.size() * sizeof(Cell)) + heldBytes_; }
    void TakeInto(StaticRead &read) {
        read.cells = std::move(cells_);
        read.held = std::move(held_);
    }

private:
    // A held value, its text's or bytes' header and their content.
    static qint64 HeldSize(const QVariant &value) {
        constexpr qint64 kHeader = qint64(sizeof(QVariant)) + 32;
        switch (value.typeId()) {
        case QMetaType::QString:
            return kHeader + static_cast<const QString *>(value.constData())->size() * 2;
        case QMetaType::QByteArray:
            return kHeader + static_cast<const QByteArray *>(value.constData())->size();
        default:
            return kHeader;
        }
    }

    StaticRowSet::Cells cells_;
    QVector<QVariant> held_;
    qint64 heldBytes_ = 0;
};
