#include "tests/support/suite_fixture.h"

#include "platform/db_client/result_set.h"
#include "tools/sample_db/suite_schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

QAtomicInt gFixtureCounter;

// "Key=Value;..." of the test server's connection text, keys in lower case.
QString field(const QString &connectionText, const QString &key) {
    for (const QString &part : connectionText.split(u';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

QSqlDatabase openPostgres(const QString &connectionText, const QString &database,
                          const QString &name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    db.setHostName(field(connectionText, u"Server"_s));
    db.setPort(field(connectionText, u"Port"_s).toInt());
    db.setDatabaseName(database);
    db.setUserName(field(connectionText, u"User ID"_s));
    db.setPassword(field(connectionText, u"Password"_s));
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
        pgDatabase_ = u"rvfx_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(serial);
        {
            QSqlDatabase admin =
                openPostgres(server, field(server, u"Database"_s), connectionName_ + u"_admin"_s);
            QSqlQuery create(admin);
            const bool made = admin.isOpen() && create.exec(u"CREATE DATABASE "_s + pgDatabase_);
            reason_ = made ? QString() : (admin.lastError().text() + create.lastError().text());
        }
        QSqlDatabase::removeDatabase(connectionName_ + u"_admin"_s);
        if (!reason_.isEmpty()) {
            pgDatabase_.clear();
            return;
        }
        db_ = openPostgres(server, pgDatabase_, connectionName_);
        if (!db_.isOpen()) {
            reason_ = db_.lastError().text();
            return;
        }
        QString text = server;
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
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    if (pgDatabase_.isEmpty())
        return;
    const QString server = postgresConnectionText();
    {
        QSqlDatabase admin =
            openPostgres(server, field(server, u"Database"_s), connectionName_ + u"_drop"_s);
        QSqlQuery drop(admin);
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
    for (const QString &sql : statements)
        exec(sql);
}

void SuiteFixture::grantRight(const QString &userId, const QString &programId) {
    const QString group = u"G_"_s + userId;
    exec({u"INSERT INTO PMC01 (USER_ID, USER_NAME) VALUES ('%1', '%1')"_s.arg(userId),
          u"INSERT INTO PMT03 (USER_ID, GROUP_ID) VALUES ('%1', '%2')"_s.arg(userId, group),
          u"INSERT INTO PMT01 (GROUP_ID, PROG_ID) VALUES ('%1', '%2')"_s.arg(group, programId)});
}
