#pragma once

#include "tools/remote_service/service_config.h"

#include "data_access/signing.h"

#include <QStringList>

#include <string>

// What the business object QEL_v04.clsQEL_v04 does for one request, apart from HTTP: checks the
// signature and the extra argument, checks that the statement is one SELECT, runs it on a
// read-only connection of its own and encodes the whole result set. Safe to call from several
// threads at once.
class QueryService {
public:
    struct Answer {
        int status = 200; // HTTP status
        std::string body; // the encoded row set, or the refusal's text in UTF-8
        long rows = -1;   // rows returned, -1 when refused
        QString note;     // for the log: the refusal's reason, never a key or a signature
    };

    // Opens the database once to check that it opens and to learn its concatenation operator.
    // Throws DbError with the database's text when it does not open.
    explicit QueryService(const ServiceConfig &config);

    Answer QryData(const QStringList &arguments) const;
    QString ConcatOperator() const { return concatOperator_; }

private:
    Answer refuse(int status, const QString &text) const;

    ServiceConfig config_;
    SignKey key_;
    QString concatOperator_;
};
