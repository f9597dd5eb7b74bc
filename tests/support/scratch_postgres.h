#pragma once

#include "platform/db_client/connection_text.h"

#include <QSqlDatabase>
#include <QString>

// A database of its own on the PostgreSQL test server, for a benchmark: made when constructed,
// dropped with every session on it when destroyed. Failures throw DbError.
class ScratchPostgres {
public:
    // serverText: the test server's connection text (RV40613_TEST_PG); name: the new database.
    ScratchPostgres(const QString &serverText, const QString &name);
    ~ScratchPostgres();
    ScratchPostgres(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(const ScratchPostgres &) = delete;

    // The connection text of the new database, as the server's role (its owner).
    QString connectionText() const;
    // A Qt connection to it under connectionName, open.
    QSqlDatabase open(const QString &connectionName) const;
    const ConnectionSettings &server() const { return server_; }
    QString name() const { return name_; }

private:
    void runOnServer(const QString &sql) const;

    ConnectionSettings server_;
    QString name_;
};
