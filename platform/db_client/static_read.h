#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// One statement read to the end: its values in row order, or the database's own error text.
// Values follow one rule on every road: a null is an invalid QVariant, whole numbers are
// qlonglong, other numbers double, texts QString.
struct StaticRead {
    int columns = 0;
    QVector<QVariant> values;
    bool failed = false;
    QString errorText;

    static StaticRead Failure(QString text) {
        StaticRead read;
        read.failed = true;
        read.errorText = std::move(text);
        return read;
    }
};
