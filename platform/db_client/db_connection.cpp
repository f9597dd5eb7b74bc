#include "platform/db_client/db_connection.h"

#include "platform/db_client/connection_text.h"
#include "platform/db_client/generic_static_read.h"
#include "platform/db_client/odbc_static_read.h"
#include "platform/db_client/postgres_static_read.h"
#include "platform/db_client/sqlite_static_read.h"
#include "platform/odbc/odbc_info.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QAtomicInt gConnectionSerial;

// SQLite calls the progress handler every this many virtual machine steps.
constexpr int kProgressSteps = 1000;

QString DriverName(ConnectionSettings::Kind kind) {
    switch (kind) {
    case ConnectionSettings::Kind::SQLite:
        return u"QSQLITE"_s;
    case ConnectionSettings::Kind::PostgreSQL:
        return u"QPSQL"_s;
    case ConnectionSettings::Kind::Odbc:
        break;
    }
    return u"QODBC"_s;
}

// What an ODBC connection reaches, by the name its driver gives the database system.
enum class OdbcDbms { SQLite, PostgreSQL, SqlServer, Other };

OdbcDbms DbmsOfName(const QString &name) {
    const QString lower = name.toLower();
    if (lower.startsWith(u"sqlite"_s))
        return OdbcDbms::SQLite;
    if (lower.contains(u"postgres"_s))
        return OdbcDbms::PostgreSQL;
    if (lower.contains(u"sql server"_s) || lower.contains(u"adaptive server"_s))
        return OdbcDbms::SqlServer;
    return OdbcDbms::Other;
}

} // namespace

struct DbConnection::Impl {
    QString name; // the Qt connection name, unique per instance
    QSqlDatabase db;
    ConnectionSettings::Kind kind = ConnectionSettings::Kind::Odbc;
    QString maskedText;
    QString password;
    int timeoutMs = 0;
    bool readOnly = false;
    // ODBC: the database system the driver names.
    QString dbmsName;
    OdbcDbms dbms = OdbcDbms::Other;

    // SQLite's statement time limit: the progress handler interrupts once the clock runs out.
    QElapsedTimer clock;
    bool clockRunning = false;
    bool interrupted = false;

    // A driver text with the password (should a driver ever echo it) replaced by "****".
    QString Scrubbed(const QString &text) const {
        QString scrubbed = text;
        if (!password.isEmpty())
            scrubbed.replace(password, u"****"_s);
        return scrubbed;
    }

    void OpenSqlite(const ConnectionSettings &settings, const QString &baseFolder, bool readOnly);
    void OpenPostgres(const ConnectionSettings &settings, const Options &options);
    void *OdbcHandle() const;
    void RunOdbc(const QString &command);
    QString OdbcValue(const QString &query);
    void ApplyOdbcSession();
    void ApplyPostgresOdbcSession();
    void CheckPostgresSession();
    void RunPostgres(const char *command);
    StaticRead ReadInReadOnlyTransaction(const QString &sql, const ResultLimits &limits);
    void ApplySessionOptions(const Options &options);
    void InstallSqliteTimeLimit();
    StaticRead Read(const QString &sql, const ResultLimits &limits);
    static int InterruptWhenLate(void *context);
};

namespace {

// The handle Qt's driver holds, when it is of the expected type (named either way).
template <typename Handle>
Handle *DriverHandle(const QSqlDatabase &db, const char *typeName, const char *otherName = "") {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), typeName) != 0 && qstrcmp(handle.typeName(), otherName) != 0))
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

} // namespace

// SQLite and PostgreSQL are read through their own client libraries on the handle Qt opened:
// Qt's per-row and per-value work costs several times the database's own time on large results.
StaticRead DbConnection::Impl::Read(const QString &sql, const ResultLimits &limits) {
    if (sql.isEmpty())
        return StaticRead::Failure(QString());
    if (kind == ConnectionSettings::Kind::SQLite) {
        if (sqlite3 *sqlite = DriverHandle<sqlite3>(db, "sqlite3*"))
            return ReadSqliteStatic(sqlite, sql, limits);
    } else if (kind == ConnectionSettings::Kind::PostgreSQL) {
        if (pg_conn *postgres = DriverHandle<pg_conn>(db, "pg_conn*", "PGconn*"))
            return ReadPostgresStatic(postgres, sql, limits);
    } else if (void *odbc = OdbcHandle()) {
        bool timedOut = false;
        StaticRead read = ReadOdbcStatic(odbc, sql, limits, timeoutMs, &timedOut);
        interrupted = timedOut;
        return read;
    }
    return ReadGenericStatic(db, sql, limits);
}

// Qt's ODBC driver gives the driver manager's connection handle.
void *DbConnection::Impl::OdbcHandle() const {
    if (kind != ConnectionSettings::Kind::Odbc)
        return nullptr;
    return DriverHandle<void>(db, "SQLHANDLE", "void*");
}

void DbConnection::Impl::RunOdbc(const QString &command) {
    void *odbc = OdbcHandle();
    QString error = u"no ODBC handle"_s;
    if (!odbc || !RunOdbcCommand(odbc, command, &error))
        throw DbError(u"資料庫連線無法執行 %1：%2"_s.arg(command, Scrubbed(error)));
}

// The first value of a query on the connection as text; "" when there is none.
QString DbConnection::Impl::OdbcValue(const QString &query) {
    void *odbc = OdbcHandle();
    if (!odbc)
        return QString();
    StaticRead read = ReadOdbcStatic(odbc, query, ResultLimits());
    if (read.failed || read.columns == 0)
        return QString();
    const StaticRowSet rows(read.columns, std::move(read.cells), std::move(read.held));
    if (rows.RecordCount() == 0)
        return QString();
    return rows.Value(0).toString();
}

// An ODBC connection keeps the same promises as the direct roads where the database is known:
// SQLite refuses writes for the session; PostgreSQL reads literals with
// standard_conforming_strings on and, read-only, runs read-only transactions. A driver's own
// read-only attribute is asked for besides; the ones Debian ships ignore it.
void DbConnection::Impl::ApplyOdbcSession() {
    void *odbc = OdbcHandle();
    if (!odbc)
        throw DbError(u"資料庫連線（%1）沒有 ODBC 連線代碼。"_s.arg(maskedText));
    dbmsName = odbc::InfoText(odbc, odbc::DbmsName);
    dbms = DbmsOfName(dbmsName);
    if (dbms == OdbcDbms::SQLite && readOnly) {
        RunOdbc(u"PRAGMA query_only = 1"_s);
        if (OdbcValue(u"PRAGMA query_only"_s) != u"1"_s)
            throw DbError(u"資料庫連線（%1）無法設為唯讀。"_s.arg(maskedText));
    } else if (dbms == OdbcDbms::PostgreSQL) {
        ApplyPostgresOdbcSession();
    }
}

void DbConnection::Impl::ApplyPostgresOdbcSession() {
    RunOdbc(u"SET standard_conforming_strings = on"_s);
    RunOdbc(u"SET datestyle = ISO"_s);
    if (readOnly)
        RunOdbc(u"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"_s);
    if (OdbcValue(u"SHOW standard_conforming_strings"_s) != u"on"_s)
        throw DbError(
            u"資料庫連線（%1）沒有開啟 standard_conforming_strings，不能安全地查詢。"_s.arg(
                maskedText));
}

void DbConnection::Impl::RunPostgres(const char *command) {
    pg_conn *postgres = DriverHandle<pg_conn>(db, "pg_conn*", "PGconn*");
    QString error = u"no PostgreSQL handle"_s;
    if (!postgres || !RunPostgresCommand(postgres, command, &error))
        throw DbError(
            u"資料庫連線無法執行 %1：%2"_s.arg(QString::fromLatin1(command), Scrubbed(error)));
}

// The statement's own transaction, opened read-only and always rolled back, so that nothing it
// does outlasts it; then the session goes back to the state it was opened in (settings, locks,
// anything a function left behind).
StaticRead DbConnection::Impl::ReadInReadOnlyTransaction(const QString &sql,
                                                         const ResultLimits &limits) {
    if (kind == ConnectionSettings::Kind::Odbc && dbms == OdbcDbms::PostgreSQL) {
        // The session's settings were made by statements, which a reset undoes: made again.
        RunOdbc(u"BEGIN TRANSACTION READ ONLY"_s);
        StaticRead read = Read(sql, limits);
        RunOdbc(u"ROLLBACK"_s);
        RunOdbc(u"DISCARD ALL"_s);
        ApplyPostgresOdbcSession();
        return read;
    }
    if (kind != ConnectionSettings::Kind::PostgreSQL)
        return Read(sql, limits); // SQLite refuses writes for the whole session
    RunPostgres("BEGIN TRANSACTION READ ONLY");
    StaticRead read = Read(sql, limits);
    RunPostgres("ROLLBACK");
    RunPostgres("DISCARD ALL");
    return read;
}

int DbConnection::Impl::InterruptWhenLate(void *context) {
    auto *impl = static_cast<Impl *>(context);
    if (!impl->clockRunning || !impl->clock.hasExpired(impl->timeoutMs))
        return 0;
    impl->interrupted = true;
    return 1;
}

void DbConnection::Impl::OpenSqlite(const ConnectionSettings &settings, const QString &baseFolder,
                                    bool readOnly) {
    QString file = settings.dataSource;
    if (file != u":memory:"_s) {
        if (QFileInfo(file).isRelative())
            file = QDir::cleanPath(
                QDir(baseFolder.isEmpty() ? QDir::currentPath() : baseFolder).filePath(file));
        // A missing file would be created empty; a connection to nothing is a failure.
        if (!QFileInfo(file).isFile())
            throw DbError(u"找不到資料庫檔案：%1"_s.arg(QDir::toNativeSeparators(file)));
    }
    db.setDatabaseName(file);
    if (readOnly)
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
}

// The session's settings go with the connection request, so they are the session's defaults:
// a reset returns to them, and no statement runs before they hold. Literals are read with
// standard_conforming_strings on, the only setting under which doubling quotes is enough.
void DbConnection::Impl::OpenPostgres(const ConnectionSettings &settings, const Options &options) {
    db.setHostName(settings.server);
    if (settings.port > 0)
        db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.userId);
    db.setPassword(settings.password);
    QString session = u"-c standard_conforming_strings=on -c datestyle=ISO"_s;
    if (options.readOnly)
        session += u" -c default_transaction_read_only=on"_s;
    if (options.statementTimeoutMs > 0)
        session += u" -c statement_timeout=%1"_s.arg(options.statementTimeoutMs);
    db.setConnectOptions(u"client_encoding=UTF8;options='%1'"_s.arg(session));
}

void DbConnection::Impl::CheckPostgresSession() {
    pg_conn *postgres = DriverHandle<pg_conn>(db, "pg_conn*", "PGconn*");
    if (!postgres)
        return; // read through Qt's driver, which escapes by the server's own setting
    if (PostgresSetting(postgres, "standard_conforming_strings") != u"on"_s)
        throw DbError(
            u"資料庫連線（%1）沒有開啟 standard_conforming_strings，不能安全地查詢。"_s.arg(
                maskedText));
}

void DbConnection::Impl::ApplySessionOptions(const Options &options) {
    timeoutMs = options.statementTimeoutMs;
    readOnly = options.readOnly;
    if (kind == ConnectionSettings::Kind::PostgreSQL) {
        CheckPostgresSession(); // the rest went with the connection request
    } else if (kind == ConnectionSettings::Kind::SQLite && timeoutMs > 0) {
        InstallSqliteTimeLimit();
    } else if (kind == ConnectionSettings::Kind::Odbc) {
        ApplyOdbcSession(); // the time limit is the ODBC reader's own watchdog
    }
}

void DbConnection::Impl::InstallSqliteTimeLimit() {
    sqlite3 *sqlite = DriverHandle<sqlite3>(db, "sqlite3*");
    if (!sqlite)
        throw DbError(u"無法設定 SQLite 查詢時間限制。"_s);
    sqlite3_progress_handler(sqlite, kProgressSteps, InterruptWhenLate, this);
}

DbConnection::DbConnection() : impl_(std::make_unique<Impl>()) {}

DbConnection::~DbConnection() {
    Close();
}

void DbConnection::Open(const QString &connectionText, const QString &baseFolder,
                        const Options &options) {
    Close();
    const ConnectionSettings settings = ParseConnectionText(connectionText);
    Impl &d = *impl_;
    d.kind = settings.kind;
    d.maskedText = MaskPasswords(connectionText);
    d.password = settings.password;
    const QString driver = DriverName(settings.kind);
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(u"此電腦沒有資料庫驅動程式 %1。"_s.arg(driver));

    d.name = u"rv_db_connection_%1"_s.arg(gConnectionSerial.fetchAndAddRelaxed(1));
    d.db = QSqlDatabase::addDatabase(driver, d.name);
    try {
        switch (settings.kind) {
        case ConnectionSettings::Kind::SQLite:
            d.OpenSqlite(settings, baseFolder, options.readOnly);
            break;
        case ConnectionSettings::Kind::PostgreSQL:
            d.OpenPostgres(settings, options);
            break;
        case ConnectionSettings::Kind::Odbc:
            d.db.setDatabaseName(QtOdbcDatabaseName(settings.odbcText));
            if (options.readOnly)
                d.db.setConnectOptions(u"SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"_s);
            break;
        }
        if (!d.db.open())
            throw DbError(u"無法開啟資料庫連線（%1）：%2"_s.arg(
                d.maskedText, d.Scrubbed(d.db.lastError().text())));
        d.ApplySessionOptions(options);
    } catch (...) {
        Close();
        throw;
    }
}

bool DbConnection::IsOpen() const {
    return !impl_->name.isEmpty() && impl_->db.isOpen();
}

void DbConnection::Close() {
    Impl &d = *impl_;
    if (d.name.isEmpty())
        return;
    d.db.close();
    d.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d.name);
    d.name.clear();
}

std::unique_ptr<StaticRowSet> DbConnection::OpenStatic(const QString &sql,
                                                       const ResultLimits &limits) {
    return run(sql, limits, false);
}

std::unique_ptr<StaticRowSet>
DbConnection::OpenStaticInReadOnlyTransaction(const QString &sql, const ResultLimits &limits) {
    return run(sql, limits, true);
}

std::unique_ptr<StaticRowSet> DbConnection::run(const QString &sql, const ResultLimits &limits,
                                                bool ownTransaction) {
    Impl &d = *impl_;
    if (!IsOpen())
        throw DbError(u"資料庫連線沒有開啟。"_s);

    d.interrupted = false;
    d.clock.start();
    d.clockRunning = true;
    struct StopClock {
        Impl &d;
        ~StopClock() { d.clockRunning = false; }
    } stopClock{d};

    StaticRead read =
        ownTransaction ? d.ReadInReadOnlyTransaction(sql, limits) : d.Read(sql, limits);
    if (read.tooLarge)
        throw DbError(u"查詢結果太大（超過 %1 列或 %2 MB 的上限），已中止；請縮小查詢範圍。"_s.arg(
            QString::number(limits.maxRows), QString::number(limits.maxBytes >> 20)));
    if (read.failed) {
        if (d.interrupted)
            throw DbError(u"查詢超過時間限制（%1 毫秒）而中止。"_s.arg(d.timeoutMs));
        throw DbError(u"資料庫拒絕了查詢：%1"_s.arg(d.Scrubbed(read.errorText)));
    }
    return std::make_unique<StaticRowSet>(read.columns, std::move(read.cells),
                                          std::move(read.held));
}

void DbConnection::PrepareForManyThreads() {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

bool DbConnection::IsPostgreSQL() const {
    return impl_->kind == ConnectionSettings::Kind::PostgreSQL ||
           (impl_->kind == ConnectionSettings::Kind::Odbc && impl_->dbms == OdbcDbms::PostgreSQL);
}

QString DbConnection::DbmsName() const {
    switch (impl_->kind) {
    case ConnectionSettings::Kind::SQLite:
        return u"SQLite"_s;
    case ConnectionSettings::Kind::PostgreSQL:
        return u"PostgreSQL"_s;
    case ConnectionSettings::Kind::Odbc:
        break;
    }
    return impl_->dbmsName;
}

QString DbConnection::OutsideStatementRefusal() const {
    if (impl_->kind != ConnectionSettings::Kind::Odbc || impl_->dbms == OdbcDbms::SQLite ||
        impl_->dbms == OdbcDbms::PostgreSQL)
        return QString();
    const QString dbms = impl_->dbmsName.isEmpty() ? u"不明"_s : impl_->dbmsName;
    return u"經 ODBC 連上的資料庫系統「%1」無法確保遠端資料服務的保證（唯讀、單一敘述、"
           u"查詢時間限制）；只能在 SQLite 或 PostgreSQL 上執行。"_s.arg(dbms);
}

QString DbConnection::ConcatOperator() const {
    return impl_->kind == ConnectionSettings::Kind::Odbc ? OdbcConcatOperator(impl_->dbmsName)
                                                         : u"||"_s;
}

// The SQL Server family joins texts with "+", every other system with "||".
QString DbConnection::OdbcConcatOperator(const QString &dbmsName) {
    return DbmsOfName(dbmsName) == OdbcDbms::SqlServer ? u"+"_s : u"||"_s;
}
