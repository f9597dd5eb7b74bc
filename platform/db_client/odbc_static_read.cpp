/*
 * Runs statements on an ODBC connection handle and turns their rows into cells. For a read, a
 * statement handle is allocated, a watchdog thread starts counting, the text is executed, the
 * columns are described to choose how each is read, and the rows are fetched until the driver has
 * no more or the meter refuses one. The watchdog shares the statement handle with the reading
 * thread, so it must be ended and joined before the handle is freed. Commands take the same handle
 * and execute step, but have no watchdog and read no rows.
 */
#include "platform/db_client/odbc_static_read.h"

#include "platform/db_client/cell_buffer.h"
#include "platform/db_client/repeat_memo.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QByteArrayView>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide texts are UTF-16");

using Cell = StaticRowSet::Cell;

// The driver's messages about a handle, joined as Qt's driver joins them.
QString DiagnosticText(SQLSMALLINT type, SQLHANDLE handle) {
    QString text;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6];
        SQLINTEGER native = 0;
        SQLWCHAR message[1024];
        SQLSMALLINT length = 0;
        // Records count from 1, and the call stops succeeding once there are no more, which ends
        // the loop.
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (!text.isEmpty())
            text += u' ';
        // The driver reports the full length even when it had to cut the message: of 1500
        // characters the buffer holds 1023 and the terminator, so the length is clipped to what
        // was written.
        text += QString::fromUtf16(reinterpret_cast<const char16_t *>(message),
                                   std::min<qsizetype>(length, std::size(message) - 1));
    }
    return text.isEmpty() ? u"ODBC statement failed"_s : text;
}

class Statement {
public:
    // A failed allocation leaves the handle null. Callers must test handle() before anything else,
    // and take the error text from the connection, since there is no statement to ask.
    explicit Statement(void *connection) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_)))
            handle_ = nullptr;
    }
    ~Statement() {
        if (handle_)
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SQLHSTMT handle() const { return handle_; }
    QString error() const { return DiagnosticText(SQL_HANDLE_STMT, handle_); }
    SQLRETURN execute(const QString &sql) {
        // The text as given: no escape clause is rewritten by the driver.
        SQLSetStmtAttr(handle_, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(SQL_NOSCAN_ON), 0);
        return SQLExecDirectW(handle_,
                              reinterpret_cast<SQLWCHAR *>(const_cast<QChar *>(sql.constData())),
                              SQLINTEGER(sql.size()));
    }

private:
    SQLHSTMT handle_ = nullptr;
};

// Cancels the statement once it has run timeoutMs, unless the read ends first.
class Watchdog {
public:
    Watchdog(SQLHSTMT statement, int timeoutMs) {
        if (timeoutMs <= 0)
            return;
        thread_ = std::thread([this, statement, timeoutMs] {
            std::unique_lock<std::mutex> lock(mutex_);
            // The wait gives false only if the time ran out with done_ still unset, so a read that
            // ends in time is not cancelled and a spurious wakeup does not end the wait.
            if (!wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [this] { return done_; })) {
                fired_ = true;
                // The mutex is still held here, so EndWatch cannot get past its own lock, and the
                // handle cannot be freed, until the cancel call has returned.
                SQLCancel(statement);
            }
        });
    }
    ~Watchdog() { EndWatch(); }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // Ends the watch; true when it cancelled the statement.
    bool EndWatch() {
        {
            // Setting done_ under the mutex keeps the thread from missing the wakeup between
            // testing done_ and going to sleep.
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        // The join makes fired_ readable without the lock. A second call, from the destructor,
        // finds nothing to join and gives the same answer; so does a watch without a time limit,
        // which never had a thread.
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// How a column's values are read, by the type the driver gives for it. Numbers are read as the
// driver writes them: SQLite's driver types a column by its first row, so a column it calls
// whole may hold fractions further down, which a whole-number read would cut off.
enum class Kind { Number, Bool, Bytes, Text };

Kind KindOf(SQLSMALLINT type) {
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return Kind::Number;
    case SQL_BIT:
        return Kind::Bool;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Kind::Bytes;
    default:
        // Types not listed, dates and times among them, are read as the text the driver makes of
        // them.
        return Kind::Text;
    }
}

struct Column {
    Kind kind = Kind::Text;
    RepeatMemo memo;
};

// A value of variable length, read in pieces until the driver has given it all. False for a
// failure; null for a database null.
bool ReadPieces(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, QByteArray &bytes,
                bool &null) {
    constexpr SQLLEN kPiece = 4096;
    // The driver ends each piece of character data with a terminator that takes up room in the
    // buffer but is not part of the value; binary data has none.
    const SQLLEN terminator = cType == SQL_C_WCHAR  ? SQLLEN(sizeof(SQLWCHAR))
                              : cType == SQL_C_CHAR ? 1
                                                    : 0;
    bytes.clear();
    null = false;
    char piece[kPiece];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement, column, cType, piece, kPiece, &indicator);
        // The previous piece was the last one, though the driver had not said so with SQL_SUCCESS.
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            null = true;
            return true;
        }
        const SQLLEN room = kPiece - terminator;
        // The indicator tells what was left before this call, not what was delivered. A text of
        // 10000 bytes read as SQL_C_CHAR gives 10000, 5905 and 1810, of which 4095, 4095 and 1810
        // are taken. An unknown total counts as a full piece.
        const SQLLEN got = indicator == SQL_NO_TOTAL || indicator > room ? room : indicator;
        bytes.append(piece, qsizetype(got));
        // SQL_SUCCESS means the rest fitted; a cut piece comes with SQL_SUCCESS_WITH_INFO, and the
        // loop asks for the next.
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// A number's text: a whole number when it is one that fits, else a double, else the text.
Cell NumberCell(const QByteArray &text, CellBuffer &cells) {
    qlonglong whole = 0;
    const char *end = text.constData() + text.size();
    const std::from_chars_result read = std::from_chars(text.constData(), end, whole);
    // The whole text must be used up: "42" is whole, but "1.5" stops at the point and becomes a
    // double, as does "9223372036854775808", which overflows a qlonglong.
    if (read.ec == std::errc() && read.ptr == end)
        return Cell::OfWhole(whole);
    bool ok = false;
    const double value = QByteArrayView(text).toDouble(&ok);
    if (ok)
        return Cell::OfNumber(value);
    return cells.Hold(QVariant(QString::fromLatin1(text)));
}

bool ReadCell(SQLHSTMT statement, SQLUSMALLINT number, Column &column, CellBuffer &cells,
              Cell &cell) {
    SQLLEN indicator = 0;
    switch (column.kind) {
    case Kind::Number: {
        QByteArray text;
        bool null = false;
        if (!ReadPieces(statement, number, SQL_C_CHAR, text, null))
            return false;
        cell = null ? Cell() : NumberCell(text, cells);
        return true;
    }
    case Kind::Bool: {
        unsigned char value = 0;
        // SQL_C_BIT has a fixed size, so the driver ignores the buffer length of 0.
        if (!SQL_SUCCEEDED(SQLGetData(statement, number, SQL_C_BIT, &value, 0, &indicator)))
            return false;
        cell = indicator == SQL_NULL_DATA ? Cell() : cells.Hold(QVariant(value != 0));
        return true;
    }
    case Kind::Bytes:
    case Kind::Text:
        break;
    }
    const bool text = column.kind == Kind::Text;
    QByteArray bytes;
    bool null = false;
    if (!ReadPieces(statement, number, text ? SQL_C_WCHAR : SQL_C_BINARY, bytes, null))
        return false;
    if (null) {
        cell = Cell();
        return true;
    }
    // A value whose bytes the column's memo finds reuses the cell made earlier, without building
    // another QVariant.
    if (const Cell *same = column.memo.Find(bytes.constData(), size_t(bytes.size()))) {
        cell = *same;
        return true;
    }
    // The bytes stored here and the cell stored below must come from the same value, or a later
    // match would return the wrong cell.
    column.memo.KeepBytes(bytes.constData(), size_t(bytes.size()));
    // fromUtf16 counts code units, not bytes: 10 bytes are 5 units.
    cell = cells.Hold(
        text ? QVariant(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()),
                                           bytes.size() / qsizetype(sizeof(char16_t))))
             : QVariant(bytes));
    column.memo.KeepCell(cell);
    return true;
}

StaticRead ReadRows(Statement &statement, const ResultLimits &limits) {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement.handle(), &count)))
        return StaticRead::Failure(statement.error());
    StaticRead read;
    read.columns = count;
    if (count == 0) // a statement without a result set, as Qt's driver reads it
        return read;
    std::vector<Column> columns(static_cast<size_t>(count));
    // ODBC numbers columns from 1, the vector from 0.
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        // Some drivers fail without room for the name, which is not used.
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = SQL_UNKNOWN_TYPE;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(statement.handle(), c, name,
                                           SQLSMALLINT(std::size(name)), &nameLength, &type, &size,
                                           &digits, &nullable)))
            return StaticRead::Failure(statement.error());
        columns[c - 1].kind = KindOf(type);
    }
    CellBuffer cells;
    ResultMeter meter(limits);
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement.handle());
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return StaticRead::Failure(statement.error());
        // Columns are read in ascending order, since many drivers refuse SQLGetData for a column
        // before the last one read.
        for (SQLUSMALLINT c = 1; c <= count; ++c) {
            Cell cell;
            if (!ReadCell(statement.handle(), c, columns[c - 1], cells, cell))
                return StaticRead::Failure(statement.error());
            cells.Append(cell);
        }
        // The limits are tested after each complete row, so reading stops at the first row the
        // meter refuses.
        if (!meter.AddRow(cells.Bytes()))
            return StaticRead::TooLarge();
    }
    cells.TakeInto(read);
    return read;
}

} // namespace

StaticRead ReadOdbcStatic(void *connection, const QString &sql, const ResultLimits &limits,
                          int timeoutMs, bool *timedOut) {
    if (timedOut)
        *timedOut = false;
    Statement statement(connection);
    if (!statement.handle())
        return StaticRead::Failure(DiagnosticText(SQL_HANDLE_DBC, connection));
    // Started before execute, so the limit covers running and fetching together. Declared after
    // the statement, it is also destroyed first, which ends the thread before the handle goes even
    // when an exception leaves this function.
    Watchdog watchdog(statement.handle(), timeoutMs);
    const SQLRETURN rc = statement.execute(sql);
    // The error text is fetched while the statement still exists, because its diagnostics vanish
    // with the handle.
    StaticRead read =
        SQL_SUCCEEDED(rc) ? ReadRows(statement, limits) : StaticRead::Failure(statement.error());
    const bool cancelled = watchdog.EndWatch();
    if (cancelled && !read.failed) // cancelled as it ended: its rows are whole
        return read;
    // Reports a timeout only when the watchdog fired and the read failed; a failure of any other
    // kind leaves it false.
    if (timedOut)
        *timedOut = cancelled;
    return read;
}

bool RunOdbcCommand(void *connection, const QString &sql, QString *error) {
    Statement statement(connection);
    if (!statement.handle()) {
        *error = DiagnosticText(SQL_HANDLE_DBC, connection);
        return false;
    }
    const SQLRETURN rc = statement.execute(sql);
    // SQL_NO_DATA is how ODBC 3 reports an UPDATE or DELETE that matched no row, which is no
    // failure.
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return true;
    *error = statement.error();
    return false;
}
