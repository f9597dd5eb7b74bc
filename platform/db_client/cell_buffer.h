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
        held_.append(std::move(value));
        return Cell::OfHeld(quint32(held_.size() - 1));
    }
    // A number in place, anything else held.
    Cell Keep(QVariant &&value) { return Cell::Of(std::move(value), held_); }
    void TakeInto(StaticRead &read) {
        read.cells = std::move(cells_);
        read.held = std::move(held_);
    }

private:
    StaticRowSet::Cells cells_;
    QVector<QVariant> held_;
};
