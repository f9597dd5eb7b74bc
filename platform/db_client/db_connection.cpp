#include "platform/db_client/db_connection.h"

#include "platform/db_client/connection_text.h"
#include "platform/db_client/generic_static_read.h"
#include "platform/db_client/postgres_static_read.h"
#include "platform/db_client/sqlite_static_read.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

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

} // namespace

struct DbConnection::Impl {
    QString name; // the Qt connection name, unique per instance
    QSqlDatabase db;
    ConnectionSettings::Kind kind = ConnectionSettings::Kind::Odbc;
    QString maskedText;
    QString password;
    int timeoutMs = 0;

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
    void OpenPostgres(const ConnectionSettings &settings);
    void ApplySessionOptions(const Options &options);
    void InstallSqliteTimeLimit();
    void RunSessionStatement(const QString &sql);
    StaticRead Read(const QString &sql);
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
StaticRead DbConnection::Impl::Read(const QString &sql) {
    if (sql.isEmpty())
        return StaticRead::Failure(QString());
    if (kind == ConnectionSettings::Kind::SQLite) {
        if (sqlite3 *sqlite = DriverHandle<sqlite3>(db, "sqlite3*"))
            return ReadSqliteStatic(sqlite, sql);
    } else if (kind == ConnectionSettings::Kind::PostgreSQL) {
        if (pg_conn *postgres = DriverHandle<pg_conn>(db, "pg_conn*", "PGconn*"))
            return ReadPostgresStatic(postgres, sql);
    }
    return ReadGenericStatic(db, sql);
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

void DbConnection::Impl::OpenPostgres(const ConnectionSettings &settings) {
    db.setHostName(settings.server);
    if (settings.port > 0)
        db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.userId);
    db.setPassword(settings.password);
}

void DbConnection::Impl::RunSessionStatement(const QString &sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DbError(
            u"無法設定資料庫連線（%1）：%2"_s.arg(maskedText, Scrubbed(query.lastError().text())));
}

void DbConnection::Impl::ApplySessionOptions(const Options &options) {
    timeoutMs = options.statementTimeoutMs;
    if (kind == ConnectionSettings::Kind::PostgreSQL) {
        if (options.readOnly)
            RunSessionStatement(u"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"_s);
        if (timeoutMs > 0)
            RunSessionStatement(u"SET statement_timeout = %1"_s.arg(timeoutMs));
    } else if (kind == ConnectionSettings::Kind::SQLite && timeoutMs > 0) {
        InstallSqliteTimeLimit();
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
            d.OpenPostgres(settings);
            break;
        case ConnectionSettings::Kind::Odbc:
            d.db.setDatabaseName(settings.odbcText);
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

std::unique_ptr<StaticRowSet> DbConnection::OpenStatic(const QString &sql) {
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

    StaticRead read = d.Read(sql);
    if (read.failed) {
        if (d.interrupted)
            throw DbError(u"查詢超過時間限制（%1 毫秒）而中止。"_s.arg(d.timeoutMs));
        throw DbError(u"資料庫拒絕了查詢：%1"_s.arg(d.Scrubbed(read.errorText)));
    }
    return std::make_unique<StaticRowSet>(read.columns, std::move(read.cells),
                                          std::move(read.held));
}

QString DbConnection::ConcatOperator() const {
    return impl_->kind == ConnectionSettings::Kind::Odbc ? u"+"_s : u"||"_s;
}
