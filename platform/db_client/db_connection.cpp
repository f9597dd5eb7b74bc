#include "platform/db_client/db_connection.h"

#include "platform/db_client/connection_text.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <limits>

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

// Integers of every width read as qlonglong, so readers meet one type for whole numbers.
QVariant NormalizedValue(QVariant value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong: // PostgreSQL's driver gives non-negative bigints so
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return QVariant(value.toLongLong());
        return value;
    default:
        return value;
    }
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
    static int InterruptWhenLate(void *context);
};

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
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(u"無法設定 SQLite 查詢時間限制。"_s);
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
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
    QSqlQuery query(d.db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);

    d.interrupted = false;
    d.clock.start();
    d.clockRunning = true;
    struct StopClock {
        Impl &d;
        ~StopClock() { d.clockRunning = false; }
    } stopClock{d};

    auto failure = [&d](const QSqlError &error) {
        if (d.interrupted)
            return DbError(u"查詢超過時間限制（%1 毫秒）而中止。"_s.arg(d.timeoutMs));
        return DbError(u"資料庫拒絕了查詢：%1"_s.arg(d.Scrubbed(error.text())));
    };
    if (!query.exec(sql))
        throw failure(query.lastError());

    const int columns = query.record().count();
    QVector<QVariant> values;
    if (query.size() > 0)
        values.reserve(qsizetype(query.size()) * columns);
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            values.append(query.isNull(c) ? QVariant() : NormalizedValue(query.value(c)));
    }
    if (query.lastError().isValid())
        throw failure(query.lastError());
    return std::make_unique<StaticRowSet>(columns, std::move(values));
}

QString DbConnection::ConcatOperator() const {
    return impl_->kind == ConnectionSettings::Kind::Odbc ? u"+"_s : u"||"_s;
}
