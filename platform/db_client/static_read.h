#pragma once

#include "platform/db_client/static_row_set.h"

#include <QString>
#include <QVariant>
#include <QVector>

// One statement read to the end: its cells in row order and the values they hold, or the
// database's own error text. Values follow one rule on every road: a null is an invalid QVariant,
// whole numbers are qlonglong, other numbers double, texts QString.
struct StaticRead {
    int columns = 0;
    StaticRowSet::Cells cells;
    QVector<QVariant> held;
    bool failed = false;
    QString errorText;

    static StaticRead Failure(QString text) {
        StaticRead read;
        read.failed = true;
        read.errorText = std::move(text);
        return read;
    }
};
