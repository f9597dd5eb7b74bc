/*
 * Wraps SQLite's C interface so that handles are freed by destructors and failures of opening,
 * preparing and running surface as desktop_db::Error. Connection opens the file, runs plain SQL
 * through Exec and makes Statements through Prepare; a Statement is bound, stepped until Step
 * gives false, and its columns are read while it stands on a row. Savepoint groups several calls
 * and undoes them unless Release was reached.
 */
#include "platform/desktop_db/sqlite_file.h"

#include "platform/desktop_db/desktop_db_error.h"

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace desktop_db::detail {

namespace {

// Another copy of the program writing the same file is waited for this long.
constexpr int kBusyTimeoutMs = 3000;

QString Message(sqlite3 *db) {
    return QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db)));
}

[[noreturn]] void RaiseStorage(sqlite3 *db, const QString &shownPath) {
    // The low byte of an extended code is the primary one: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_NOTADB)
        Raise(ErrUnrecognizedFormat, shownPath);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED ||
        (code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_PERM ||
        (code & 0xff) == SQLITE_CANTOPEN)
        Raise(ErrCannotOpen, shownPath, Message(db));
    Raise(ErrEngine, Message(db));
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : db_(db) {
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(QChar)), &statement_,
                             nullptr) != SQLITE_OK) {
        const QString message = Message(db);
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        Raise(ErrEngine, message);
    }
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement::Statement(Statement &&other) noexcept : db_(other.db_), statement_(other.statement_) {
    // Without this both objects would finalize the same statement; finalizing null does nothing.
    other.statement_ = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        db_ = other.db_;
        statement_ = other.statement_;
        other.statement_ = nullptr;
    }
    return *this;
}

void Statement::Bind(int parameter, const QVariant &value) {
    if (value.isNull())
        sqlite3_bind_null(statement_, parameter);
    else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        BindInt(parameter, value.toLongLong());
    else
        BindText(parameter, value.toString());
}

void Statement::BindInt(int parameter, qint64 value) {
    sqlite3_bind_int64(statement_, parameter, value);
}

void Statement::BindText(int parameter, const QString &text) {
    // The length is in bytes, two per QChar, so "abc" gives 6. SQLITE_TRANSIENT makes SQLite copy
    // the text, so a temporary QString will do.
    sqlite3_bind_text16(statement_, parameter, text.utf16(), int(text.size() * sizeof(QChar)),
                        SQLITE_TRANSIENT);
}

bool Statement::Step(const QString &constraintName) {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE) {
        sqlite3_reset(statement_);
        return false;
    }
    // Code and message are read before the reset, as another SQLite call may replace them. Only
    // the unique and primary-key codes mean a duplicate; other broken constraints, such as NOT
    // NULL, end as ErrEngine.
    const int extended = sqlite3_extended_errcode(db_);
    const QString message = Message(db_);
    sqlite3_reset(statement_);
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        Raise(ErrDuplicateKey, constraintName);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_READONLY)
        Raise(ErrCannotOpen, QString::fromUtf8(sqlite3_db_filename(db_, "main")), message);
    Raise(ErrEngine, message);
}

void Statement::Reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset keeps bound values; clearing them makes a parameter left unbound next time
    // Null and not the old value.
    sqlite3_clear_bindings(statement_);
}

qint64 Statement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QString Statement::Text(int column) const {
    // The text must be asked for before its length: the first call converts to UTF-16, and the
    // second counts the bytes of that form.
    const void *text = sqlite3_column_text16(statement_, column);
    const int bytes = sqlite3_column_bytes16(statement_, column);
    return QString(static_cast<const QChar *>(text), bytes / qsizetype(sizeof(QChar)));
}

QVariant Statement::Value(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(Int(column));
    default:
        return QVariant(Text(column));
    }
}

Connection::Connection(const QString &nativePath, const QString &shownPath, bool create)
    : shownPath_(shownPath) {
    // Without the create flag a missing file is an error. NOMUTEX leaves out SQLite's locking of
    // the connection, so only one thread at a time may use it.
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const QByteArray file = nativePath.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString message = Message(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        Raise(ErrCannotOpen, shownPath, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Connection::~Connection() {
    Close();
}

void Connection::Close() {
    if (!db_)
        return;
    // Rolled back explicitly because with statements still held the real closing is put off, and
    // with it the end of the transaction.
    if (inTransaction_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    // Statements still held by a record set are finished when it lets go of them.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Connection::Exec(const QString &sql) {
    if (!db_)
        Raise(ErrObjectClosed);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(db_, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        RaiseLast();
}

Statement Connection::Prepare(const QString &sql) {
    if (!db_)
        Raise(ErrObjectClosed);
    return Statement(db_, sql);
}

qint64 Connection::LastInsertRowid() const {
    return sqlite3_last_insert_rowid(db_);
}

void Connection::RaiseLast() const {
    RaiseStorage(db_, shownPath_);
}

Savepoint::Savepoint(Connection &connection) : connection_(connection) {
    connection_.Exec(u"SAVEPOINT desktop_db_change"_s);
}

Savepoint::~Savepoint() {
    if (done_ || !connection_.IsOpen())
        return;
    // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; RELEASE takes it
    // off, and ends the transaction when none was open before. sqlite3_exec is called directly
    // because Exec raises, and an exception leaving a destructor ends the program.
    sqlite3_exec(connection_.Handle(), "ROLLBACK TO desktop_db_change", nullptr, nullptr, nullptr);
    sqlite3_exec(connection_.Handle(), "RELEASE desktop_db_change", nullptr, nullptr, nullptr);
}

void Savepoint::Release() {
    connection_.Exec(u"RELEASE desktop_db_change"_s);
    // Set only after success, so that the destructor still undoes the changes when RELEASE fails.
    done_ = true;
}

QString Quoted(const QString &name) {
    QString quoted = name;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

} // namespace desktop_db::detail
