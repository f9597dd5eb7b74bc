#include "platform/db_client/postgres_static_read.h"

#include "platform/db_client/cell_buffer.h"
#include "platform/db_client/repeat_memo.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The kinds of value Qt's PostgreSQL driver makes, by the column's type oid.
enum class Kind { Text, Int, BigInt, Real, Bool, Date, Time, DateTime, Bytes };

Kind KindOf(Oid type) {
    switch (type) {
    case 16: // bool
        return Kind::Bool;
    case 20: // int8
        return Kind::BigInt;
    case 21:   // int2
    case 23:   // int4
    case 24:   // regproc
    case 28:   // xid
    case 29:   // cid
    case 2278: // void, which Qt's driver takes for oid
        return Kind::Int;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return Kind::Real;
    case 702:  // abstime
    case 703:  // reltime
    case 1082: // date
        return Kind::Date;
    case 1083: // time
    case 1266: // timetz
        return Kind::Time;
    case 1114: // timestamp
    case 1184: // timestamptz
        return Kind::DateTime;
    case 17: // bytea
        return Kind::Bytes;
    default:
        return Kind::Text;
    }
}

using Cell = StaticRowSet::Cell;

Cell RealCell(const char *text, int size) {
    bool ok = false;
    const double value = QByteArrayView(text, size).toDouble(&ok);
    if (ok)
        return Cell::OfNumber(value);
    if (qstricmp(text, "NaN") == 0)
        return Cell::OfNumber(std::numeric_limits<double>::quiet_NaN());
    if (qstricmp(text, "Infinity") == 0)
        return Cell::OfNumber(std::numeric_limits<double>::infinity());
    if (qstricmp(text, "-Infinity") == 0)
        return Cell::OfNumber(-std::numeric_limits<double>::infinity());
    return Cell(); // out of a double's range
}

Cell BigIntCell(const char *text, int size) {
    qlonglong value = 0;
    std::from_chars(text, text + size, value);
    return Cell::OfWhole(value);
}

QVariant BytesValue(const char *text) {
    size_t size = 0;
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
    QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
    PQfreemem(bytes);
    return QVariant(value);
}

// Numbers go in place; any other value is held once by "cells".
Cell MakeCell(Kind kind, const char *text, int size, bool utf8, CellBuffer &cells) {
    switch (kind) {
    case Kind::Text:
        return cells.Hold(
            QVariant(utf8 ? QString::fromUtf8(text, size) : QString::fromLatin1(text, size)));
    case Kind::Int:
        return Cell::OfWhole(qlonglong(std::atoi(text)));
    case Kind::BigInt:
        return BigIntCell(text, size);
    case Kind::Real:
        return RealCell(text, size);
    case Kind::Bool:
        return cells.Hold(QVariant(text[0] == 't'));
    case Kind::Date:
        return cells.Hold(
            QVariant(QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate)));
    case Kind::Time:
        return cells.Hold(
            QVariant(QTime::fromString(QString::fromLatin1(text, size), Qt::ISODate)));
    case Kind::DateTime:
        return cells.Hold(QVariant(
            QDateTime::fromString(QString::fromLatin1(text, size), Qt::ISODate).toLocalTime()));
    case Kind::Bytes:
        return cells.Hold(BytesValue(text));
    }
    return Cell();
}

struct Column {
    Kind kind = Kind::Text;
    RepeatMemo memo;
};

class RowReader {
public:
    RowReader(PGresult *first, bool utf8) : utf8_(utf8), columns_(size_t(PQnfields(first))) {
        for (size_t c = 0; c < columns_.size(); ++c)
            columns_[c].kind = KindOf(PQftype(first, int(c)));
    }
    // Appends the one row of a single-row result.
    void Append(PGresult *row, CellBuffer &cells) {
        for (int c = 0; c < int(columns_.size()); ++c) {
            if (PQgetisnull(row, 0, c)) {
                cells.Append(Cell());
                continue;
            }
            const char *text = PQgetvalue(row, 0, c);
            const int size = PQgetlength(row, 0, c);
            Column &column = columns_[size_t(c)];
            if (const Cell *same = column.memo.Find(text, size_t(size))) {
                cells.Append(*same);
                continue;
            }
            column.memo.KeepBytes(text, size_t(size));
            const Cell cell = MakeCell(column.kind, text, size, utf8_, cells);
            column.memo.KeepCell(cell);
            cells.Append(cell);
        }
    }

private:
    bool utf8_;
    std::vector<Column> columns_;
};

// The connection's message, the state code of a failed result, and what failed, joined as Qt's
// driver joins them.
QString ErrorText(PGconn *connection, PGresult *result, bool utf8, const QString &what) {
    const char *message = PQerrorMessage(connection);
    QString text = utf8 ? QString::fromUtf8(message) : QString::fromLocal8Bit(message);
    if (result)
        text += u'(' + QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) + u')';
    if (!text.isEmpty())
        text += u' ';
    return text + u"QPSQL: "_s + what;
}

// A copy in progress gives the same result again and again until it ends; end it first.
void EndCopy(PGconn *connection, ExecStatusType status) {
    if (status == PGRES_COPY_OUT) {
        char *row = nullptr;
        while (PQgetCopyData(connection, &row, 0) > 0)
            PQfreemem(row);
    } else {
        PQputCopyEnd(connection, "COPY is not read here");
    }
}

void DiscardResults(PGconn *connection) {
    while (PGresult *result = PQgetResult(connection)) {
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        if (status == PGRES_COPY_OUT || status == PGRES_COPY_IN || status == PGRES_COPY_BOTH)
            EndCopy(connection, status);
    }
}

// Clears the current result and whatever the statement still has to give (later statements of
// a multi-statement text, the rest of a failed read), so the connection is ready for the next.
struct FinishAtEnd {
    PGconn *connection;
    PGresult *result = nullptr;
    ~FinishAtEnd() {
        PQclear(result);
        DiscardResults(connection);
    }
};

// Stops a statement whose result is not wanted any more, so its rows need not be read to the end.
void CancelStatement(PGconn *connection) {
    if (PGcancel *cancel = PQgetCancel(connection)) {
        char why[256];
        PQcancel(cancel, why, int(sizeof why));
        PQfreeCancel(cancel);
    }
}

} // namespace

StaticRead ReadPostgresStatic(PGconn *connection, const QString &sql, const ResultLimits &limits) {
    const bool utf8 = qstrcmp(pg_encoding_to_char(PQclientEncoding(connection)), "UTF8") == 0;
    DiscardResults(connection);
    // The extended protocol runs exactly one statement: a text holding more is refused whole by
    // the server, where a simple query would run each of them.
    if (!PQsendQueryParams(connection, (utf8 ? sql.toUtf8() : sql.toLocal8Bit()).constData(), 0,
                           nullptr, nullptr, nullptr, nullptr, 0))
        return StaticRead::Failure(ErrorText(connection, nullptr, utf8, u"Unable to send query"_s));
    // Row by row: memory holds the values once, never the whole result twice.
    PQsetSingleRowMode(connection);
    FinishAtEnd current{connection};
    current.result = PQgetResult(connection);
    if (!current.result)
        return StaticRead::Failure(QString());
    const ExecStatusType status = PQresultStatus(current.result);
    if (status == PGRES_COMMAND_OK)
        return StaticRead(); // a statement without rows
    if (status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE)
        return StaticRead::Failure(
            ErrorText(connection, current.result, utf8, u"Unable to create query"_s));

    StaticRead read;
    read.columns = PQnfields(current.result);
    RowReader rows(current.result, utf8);
    CellBuffer cells;
    ResultMeter meter(limits);
    for (ExecStatusType next = status; next == PGRES_SINGLE_TUPLE;) {
        rows.Append(current.result, cells);
        if (!meter.AddRow(cells.Bytes())) {
            CancelStatement(connection);
            return StaticRead::TooLarge();
        }
        PQclear(current.result);
        current.result = PQgetResult(connection);
        if (!current.result)
            return StaticRead::Failure(
                ErrorText(connection, nullptr, utf8, u"Unable to get result"_s));
        next = PQresultStatus(current.result);
        if (next != PGRES_SINGLE_TUPLE && next != PGRES_TUPLES_OK)
            return StaticRead::Failure(
                ErrorText(connection, current.result, utf8, u"Unable to get result"_s));
    }
    cells.TakeInto(read);
    return read;
}

bool RunPostgresCommand(PGconn *connection, const char *command, QString *error) {
    const bool utf8 = qstrcmp(pg_encoding_to_char(PQclientEncoding(connection)), "UTF8") == 0;
    DiscardResults(connection);
    FinishAtEnd current{connection};
    current.result = PQexec(connection, command);
    if (PQresultStatus(current.result) == PGRES_COMMAND_OK)
        return true;
    *error = ErrorText(connection, current.result, utf8, QString::fromLatin1(command));
    return false;
}

QString PostgresSetting(PGconn *connection, const char *name) {
    return QString::fromUtf8(PQparameterStatus(connection, name));
}
