#pragma once

#include "platform/db_client/static_row_set.h"

#include <QVariant>
#include <QVector>

// A row set of the given values in row order, as a database client would have read them.
inline StaticRowSet RowSetOfValues(int columnCount, QVector<QVariant> values) {
    StaticRowSet::Cells cells;
    QVector<QVariant> held;
    for (QVariant &value : values)
        cells.push_back(StaticRowSet::Cell::Of(std::move(value), held));
    return StaticRowSet(columnCount, std::move(cells), std::move(held));
}
