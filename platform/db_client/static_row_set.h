#pragma once

#include "platform/db_client/db_error.h"
#include "platform/db_client/plain_array.h"
#include "platform/db_client/result_set.h"

#include <QString>
#include <QVariant>
#include <QVector>

// A client-side static row set: every row is held once the query has run, so the count is exact
// whatever the database client. A cell per value holds a whole number or another number in place
// and anything else as an index into values the row set holds once; a column's repeated texts
// share one. Readers write the cells directly; a value is made only when it is asked for.
class StaticRowSet : public ResultSet {
public:
    struct Cell {
        enum Kind : quint8 { Null, Whole, Number, Held };
        Kind kind = Null;
        union {
            qlonglong whole = 0;
            double number;
            quint32 held;
        };
        static Cell OfWhole(qlonglong value) {
            Cell cell;
            cell.kind = Whole;
            cell.whole = value;
            return cell;
        }
        static Cell OfNumber(double value) {
            Cell cell;
            cell.kind = Number;
            cell.number = value;
            return cell;
        }
        static Cell OfHeld(quint32 index) {
            Cell cell;
            cell.kind = Held;
            cell.held = index;
            return cell;
        }
        // The cell for a value: numbers in place, anything else appended to "held".
        static Cell Of(QVariant &&value, QVector<QVariant> &held) {
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                return Cell();
            case QMetaType::LongLong:
                return OfWhole(*static_cast<const qlonglong *>(value.constData()));
            case QMetaType::Double:
                return OfNumber(*static_cast<const double *>(value.constData()));
            default:
                held.append(std::move(value));
                return OfHeld(quint32(held.size() - 1));
            }
        }
    };
    using Cells = PlainArray<Cell>;

    // The cells in row order, "held" the values their Held cells index.
    StaticRowSet(int columnCount, Cells cells, QVector<QVariant> held)
        : columns_(columnCount), rows_(columnCount ? long(cells.size() / size_t(columnCount)) : 0),
          cells_(std::move(cells)), held_(std::move(held)) {
        cells_.Squeeze();
    }

    long RecordCount() const override { return rows_; }
    bool Eof() const override { return row_ >= rows_; }
    QVariant Value(int column) const override {
        if (row_ >= rows_ || unsigned(column) >= unsigned(columns_))
            NoSuchColumn(column);
        return CellValue(cells_[size_t(row_) * size_t(columns_) + size_t(column)]);
    }
    void MoveNext() override {
        if (row_ < rows_)
            ++row_;
    }
    int ColumnCount() const { return columns_; }
    // Every cell in row order, and the values Held cells index.
    const Cells &AllCells() const { return cells_; }
    const QVector<QVariant> &Held() const { return held_; }

private:
    QVariant CellValue(const Cell &cell) const {
        switch (cell.kind) {
        case Cell::Whole:
            return QVariant(cell.whole);
        case Cell::Number:
            return QVariant(cell.number);
        case Cell::Held:
            return held_[cell.held];
        default:
            return QVariant();
        }
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void NoSuchColumn(int column) {
        throw DbError(QStringLiteral("Column %1 is not in the result set.").arg(column));
    }

    int columns_;
    long rows_;
    Cells cells_;
    QVector<QVariant> held_;
    long row_ = 0;
};
