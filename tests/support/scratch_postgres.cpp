/*
 * Creates a database on construction and drops it on destruction, both through short-lived
 * connections to the database named in the server text. Connections from open() go to the new
 * database with the same host and role.
 */
#include "tests/support/scratch_postgres.h"

#include "platform/db_client/db_error.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

QSqlDatabase OpenOn(const ConnectionSettings &server, const QString &database,
                    const QString &connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    db.setHostName(server.server);
    db.setPort(server.port);
    db.setDatabaseName(database);
    db.setUserName(server.userId);
    db.setPassword(server.password);
    if (!db.open())
        throw DbError(db.lastError().text());
    return db;
}

} // namespace

ScratchPostgres::ScratchPostgres(const QString &serverText, const QString &name)
    : server_(ParseConnectionText(serverText)), name_(name) {
    // The name goes in unquoted and PostgreSQL folds it to lower case, so it must be a plain
    // lower-case identifier for open() to find it.
    runOnServer(u"CREATE DATABASE "_s + name_);
}

ScratchPostgres::~ScratchPostgres() {
    try {
        // FORCE ends sessions still open, which would otherwise make the drop fail.
        runOnServer(u"DROP DATABASE IF EXISTS "_s + name_ + u" WITH (FORCE)"_s);
    } catch (const DbError &) {
        // the server is gone: so is the database
    }
}

QString ScratchPostgres::connectionText() const {
    return u"Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4;Password=%5"_s.arg(
        server_.server, QString::number(server_.port), name_, server_.userId, server_.password);
}

QSqlDatabase ScratchPostgres::open(const QString &connectionName) const {
    return OpenOn(server_, name_, connectionName);
}

void ScratchPostgres::runOnServer(const QString &sql) const {
    const QString connectionName = u"scratch_postgres_admin"_s;
    // Carries the statement's error out of the block: query and handle must be gone before
    // removeDatabase, and the throw comes after it.
    QString failure;
    {
        QSqlDatabase admin = OpenOn(server_, server_.database, connectionName);
        QSqlQuery query(admin);
        if (!query.exec(sql))
            failure = query.lastError().text();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty())
        throw DbError(failure);
}
