#pragma once

#include "platform/db_client/static_row_set.h"

#include <QString>
#include <QVariant>
#include <QVector>

// The most a result may hold; 0 leaves either unbounded. Bytes are what the result takes in
// memory: its cells and the texts and byte strings they hold, each once. Reading stops as soon
// as a result goes past either.
struct ResultLimits {
    long maxRows = 0;
    qint64 maxBytes = 0;
};

// Counts a result's rows against its limits while it is read.
class ResultMeter {
public:
    explicit ResultMeter(const ResultLimits &limits) : limits_(limits) {}
    // False once the rows so far, taking bytes in memory, go past a limit.
    bool AddRow(qint64 bytes) {
        ++rows_;
        return (limits_.maxRows <= 0 || rows_ <= limits_.maxRows) &&
               (limits_.maxBytes <= 0 || bytes <= limits_.maxBytes);
    }

private:
    ResultLimits limits_;
    long rows_ = 0;
};

// One statement read to the end: its cells in row order and the values they hold, or the
// database's own error text. Values follow one rule on every road: a null is an invalid QVariant,
// whole numbers are qlonglong, other numbers double, texts QString.
struct StaticRead {
    int columns = 0;
    StaticRowSet::Cells cells;
    QVector<QVariant> held;
    bool failed = false;
    bool tooLarge = false; // failed because the result went past its limits
    QString errorText;

    static StaticRead Failure(QString text) {
        StaticRead read;
        read.failed = true;
        read.errorText = std::move(text);
        return read;
    }
    static StaticRead TooLarge() {
        StaticRead read = Failure(QString());
        read.tooLarge = true;
        return read;
    }
};
