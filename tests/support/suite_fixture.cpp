/*
 * Opens a database under a connection name of its own and creates the suite's schema in it. When
 * the engine is missing or the database cannot be made or opened, the constructor stores a reason
 * and returns with ready_ false, so tests check isReady() before using it. On PostgreSQL, separate
 * admin connections create and later drop the database, while db_ is connected to the new one.
 */
#include "tests/support/suite_fixture.h"

#include "platform/db_client/connection_text.h"
#include "platform/db_client/db_error.h"
#include "tools/sample_db/suite_schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

QAtomicInt gFixtureCounter;

// The result of open() is not reported here; callers look at isOpen() or at the error of the next
// statement.
QSqlDatabase openPostgres(const QString &connectionText, const QString &database,
                          const QString &name) {
    const ConnectionSettings settings = ParseConnectionText(connectionText);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    db.setHostName(settings.server);
    db.setPort(settings.port);
    db.setDatabaseName(database);
    db.setUserName(settings.userId);
    db.setPassword(settings.password);
    db.open();
    return db;
}

} // namespace

QString SuiteFixture::postgresConnectionText() {
    return qEnvironmentVariable("RV40613_TEST_PG");
}

SuiteFixture::SuiteFixture(Engine engine) {
    const int serial = gFixtureCounter.fetchAndAddRelaxed(1);
    connectionName_ = u"suite_fixture_%1"_s.arg(serial);
    if (engine == Engine::SQLite) {
        const QString file = dir_.filePath(u"suite.sqlite"_s);
        db_ = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName_);
        db_.setDatabaseName(file);
        if (!db_.open()) {
            reason_ = db_.lastError().text();
            return;
        }
        connectionText_ = u"Provider=SQLite;Data Source="_s + file;
    } else {
        const QString server = postgresConnectionText();
        if (server.isEmpty()) {
            reason_ = u"RV40613_TEST_PG names no PostgreSQL test server"_s;
            return;
        }
        // Process id and serial keep parallel test programs apart on one server: rvfx_4711_0, then
        // rvfx_4711_1.
        pgDatabase_ = u"rvfx_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(serial);
        {
            QSqlDatabase admin = openPostgres(server, ParseConnectionText(server).database,
                                              connectionName_ + u"_admin"_s);
            QSqlQuery create(admin);
            const bool made = admin.isOpen() && create.exec(u"CREATE DATABASE "_s + pgDatabase_);
            // When the connection failed, create never ran and the text comes from admin; when the
            // statement failed, it comes from create.
            reason_ = made ? QString() : (admin.lastError().text() + create.lastError().text());
        }
        QSqlDatabase::removeDatabase(connectionName_ + u"_admin"_s);
        if (!reason_.isEmpty()) {
            // An empty name tells the destructor that there is nothing to drop. If only the later
            // open fails, the name stays and the database is still dropped.
            pgDatabase_.clear();
            return;
        }
        db_ = openPostgres(server, pgDatabase_, connectionName_);
        if (!db_.isOpen()) {
            reason_ = db_.lastError().text();
            return;
        }
        QString text = server;
        // Only the database is exchanged: "Database=main;Port=5432" becomes
        // "Database=rvfx_4711_0;Port=5432".
        text.replace(
            QRegularExpression(u"Database=[^;]*"_s, QRegularExpression::CaseInsensitiveOption),
            u"Database="_s + pgDatabase_);
        connectionText_ = text;
    }
    CreateSuiteSchema(db_);
    ready_ = true;
}

SuiteFixture::~SuiteFixture() {
    db_.close();
    // removeDatabase expects no handle to the connection to be left, so the member is replaced by
    // an empty one first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    // SQLite fixtures end here; their file goes with dir_, which is destroyed after this body,
    // when the connection is already closed.
    if (pgDatabase_.isEmpty())
        return;
    // The variable is read again, so it must still name the server used at construction.
    const QString server = postgresConnectionText();
    {
        QSqlDatabase admin = openPostgres(server, ParseConnectionText(server).database,
                                          connectionName_ + u"_drop"_s);
        QSqlQuery drop(admin);
        // FORCE also ends sessions that a test left open on the database.
        drop.exec(u"DROP DATABASE IF EXISTS "_s + pgDatabase_ + u" WITH (FORCE)"_s);
    }
    QSqlDatabase::removeDatabase(connectionName_ + u"_drop"_s);
}

void SuiteFixture::exec(const QString &sql) {
    QSqlQuery query(db_);
    if (!query.exec(sql))
        throw DbError(query.lastError().text() + u" in: "_s + sql);
}

void SuiteFixture::exec(const QStringList &statements) {
    // The first failure throws and skips the rest; the statements before it have already run.
    for (const QString &sql : statements)
        exec(sql);
}

void SuiteFixture::grantRight(const QString &userId, const QString &programId) {
    // User U1 gets group G_U1: the user row, the membership and the group's program right are tied
    // together by these two ids. They go into the SQL between quotes, so they must contain no
    // apostrophe.
    const QString group = u"G_"_s + userId;
    exec({u"INSERT INTO PMC01 (USER_ID, USER_NAME) VALUES ('%1', '%1')"_s.arg(userId),
          u"INSERT INTO PMT03 (USER_ID, GROUP_ID) VALUES ('%1', '%2')"_s.arg(userId, group),
          u"INSERT INTO PMT01 (GROUP_ID, PROG_ID) VALUES ('%1', '%2')"_s.arg(group, programId)});
}
