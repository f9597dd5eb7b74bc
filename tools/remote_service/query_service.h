#pragma once

#include "tools/remote_service/service_config.h"

#include "data_access/signing.h"

#include <QStringList>

#include <memory>
#include <string>

class DbConnection;

// One worker's database connection: opened read-only when first needed and kept for the next
// requests, opened anew after a failure. Belongs to the thread that uses it.
class ServiceConnection {
public:
    explicit ServiceConnection(const ServiceConfig &config);
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection &) = delete;
    ServiceConnection &operator=(const ServiceConnection &) = delete;

    // Throws DbError with the details (never the password) when it does not open.
    DbConnection &Open();
    void Drop();

private:
    const ServiceConfig &config_;
    std::unique_ptr<DbConnection> db_;
};

// What the business object QEL_v04.clsQEL_v04 does for one request, apart from HTTP: checks the
// signature and the extra argument, checks that the statement is one SELECT, runs it on the
// worker's connection in a read-only transaction of its own and encodes the whole result set,
// refusing one past the result limits. Safe to call from several threads, each with its own
// connection.
class QueryService {
public:
    struct Answer {
        int status = 200; // HTTP status
        std::string body; // the encoded row set, or the refusal's text in UTF-8
        long rows = -1;   // rows returned, -1 when refused
        QString note;     // for the log: the refusal's reason, never a key or a signature
    };

    // Opens the database once to check that it opens, that it keeps every promise to outside
    // statements (through ODBC: SQLite or PostgreSQL only), that its role may only read (on
    // PostgreSQL: no superuser, no owner or writer of tables) and to learn its concatenation
    // operator. Throws DbError with the reason otherwise.
    explicit QueryService(const ServiceConfig &config);

    Answer QryData(const QStringList &arguments, ServiceConnection &connection) const;
    QString ConcatOperator() const { return concatOperator_; }

private:
    ServiceConfig config_;
    SignKey key_;
    QString concatOperator_;
};
