#pragma once

#include "platform/db_client/static_row_set.h"

#include <QString>

#include <memory>

// The program's side of the suite's remote business object: a client of the remote data
// service, which runs signed SQL texts on its own database and returns the whole result set.
// Every failure (no answer in time, a refused signature, a statement the database refuses)
// is thrown as DbError with the service's or the database's text.
class RemoteObject {
public:
    // The data space's CreateObject: the business object className on the web server at
    // serverAddress ("http://host:port" or "https://host:port", a path after it is allowed).
    static std::unique_ptr<RemoteObject> Create(const QString &className,
                                                const QString &serverAddress);
    virtual ~RemoteObject() = default;

    // Runs the signed SQL text; the second form passes the key file's extra argument as well.
    virtual std::unique_ptr<ResultSet> Qry_Data(QString &signedSql) = 0;
    virtual std::unique_ptr<ResultSet> Qry_Data(QString &signedSql, QString &extraArg) = 0;

    // The text concatenation operator of the service's database: "||" or "+".
    virtual QString ConcatOperator() = 0;
};
