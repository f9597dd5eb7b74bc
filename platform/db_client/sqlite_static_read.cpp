#include "platform/db_client/sqlite_static_read.h"

#include "platform/db_client/cell_buffer.h"
#include "platform/db_client/repeat_memo.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// SQLite's message and what failed, in the order Qt's driver joins them.
QString ErrorText(sqlite3 *db, const QString &what) {
    const QString message = QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db)));
    if (message.isEmpty())
        return what;
    return message + u' ' + what;
}

struct FinalizeAtEnd {
    sqlite3_stmt *statement = nullptr;
    ~FinalizeAtEnd() { sqlite3_finalize(statement); }
};

bool IsAscii(const unsigned char *bytes, size_t size) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 chunk;
        std::memcpy(&chunk, bytes + i, 8);
        if (chunk & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (bytes[i] & 0x80)
            return false;
    }
    return true;
}

using Cell = StaticRowSet::Cell;

// A text cell. ASCII converts the same from any encoding; anything else goes through SQLite's
// own UTF-16 conversion, as Qt's driver reads it, so damaged bytes come out the same.
Cell TextCell(sqlite3_value *cell, RepeatMemo &memo, CellBuffer &cells) {
    const unsigned char *bytes = sqlite3_value_text(cell);
    const int size = sqlite3_value_bytes(cell);
    if (const Cell *same = memo.Find(bytes, size_t(size)))
        return *same;
    memo.KeepBytes(bytes, size_t(size));
    QString text;
    if (IsAscii(bytes, size_t(size))) {
        text = QString::fromLatin1(reinterpret_cast<const char *>(bytes), size);
    } else {
        const void *wide = sqlite3_value_text16(cell);
        text = QString(static_cast<const QChar *>(wide),
                       sqlite3_value_bytes16(cell) / qsizetype(sizeof(QChar)));
    }
    const Cell held = cells.Hold(QVariant(std::move(text)));
    memo.KeepCell(held);
    return held;
}

// The cell's own storage class decides its type, whatever the column was declared as. The cell
// is read through its value object: one call into SQLite per cell, where the column functions
// take several.
Cell MakeCell(sqlite3_stmt *statement, int column, RepeatMemo &memo, CellBuffer &cells) {
    sqlite3_value *cell = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
        return Cell::OfWhole(qlonglong(sqlite3_value_int64(cell)));
    case SQLITE_FLOAT:
        return Cell::OfNumber(sqlite3_value_double(cell));
    case SQLITE_NULL:
        return Cell();
    case SQLITE_BLOB:
        return cells.Hold(QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(cell)),
                                              sqlite3_value_bytes(cell))));
    default:
        return TextCell(cell, memo, cells);
    }
}

} // namespace

StaticRead ReadSqliteStatic(sqlite3 *db, const QString &sql, const ResultLimits &limits) {
    FinalizeAtEnd prepared;
    const void *tail = nullptr;
    const int size = int((sql.size() + 1) * qsizetype(sizeof(QChar)));
    if (sqlite3_prepare16_v2(db, sql.constData(), size, &prepared.statement, &tail) != SQLITE_OK)
        return StaticRead::Failure(ErrorText(db, u"Unable to execute statement"_s));
    if (tail && !QString(static_cast<const QChar *>(tail)).trimmed().isEmpty())
        return StaticRead::Failure(
            ErrorText(db, u"Unable to execute multiple statements at a time"_s));
    sqlite3_stmt *statement = prepared.statement;
    if (!statement) // nothing but blanks or comments
        return StaticRead::Failure(u"No query Unable to fetch row"_s);
    if (sqlite3_bind_parameter_count(statement) != 0) // nothing is ever bound here
        return StaticRead::Failure(u"Parameter count mismatch"_s);

    StaticRead read;
    read.columns = sqlite3_column_count(statement);
    std::vector<RepeatMemo> memos(size_t(read.columns));
    CellBuffer cells;
    ResultMeter meter(limits);
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            for (int c = 0; c < read.columns; ++c)
                cells.Append(MakeCell(statement, c, memos[size_t(c)], cells));
            if (!meter.AddRow(cells.Bytes()))
                return StaticRead::TooLarge();
        } else if (step == SQLITE_DONE) {
            cells.TakeInto(read);
            return read;
        } else if (step == SQLITE_ERROR || step == SQLITE_CONSTRAINT) {
            sqlite3_reset(statement); // gives the specific message of a generic error
            return StaticRead::Failure(ErrorText(db, u"Unable to fetch row"_s));
        } else {
            StaticRead failure = StaticRead::Failure(ErrorText(db, u"Unable to fetch row"_s));
            sqlite3_reset(statement);
            return failure;
        }
    }
}
