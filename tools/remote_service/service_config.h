#pragma once

#include <QString>
#include <QStringList>

// How the remote data service is set up. The database's connection text, which may hold a
// password, never comes from the command line (other users can read the process list): it is
// the environment variable RV40613_SERVICE_DB, or the first line of the file --db-config names.
struct ServiceConfig {
    QString connectionText;
    QString baseFolder;  // a relative SQLite file is relative to this folder: the service's own
    QString signKeyLine; // line 1 of the service's copy of the key file
    QString expectedExtraArg; // line 2, "" when the file has none
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 8040;  // 0: any free port
    QString certFile; // with certKeyFile: serve https
    QString certKeyFile;
    int statementTimeoutMs = 60000;
    int maxRequestBytes = 1 << 20;
    int workers = 8; // statements run at the same time, each on a connection its worker keeps
    // A result past either limit is refused; the defaults hold the program's largest results
    // (a branch of over 400,000 fee lines) with room to spare.
    long maxResultRows = 1000000;
    qint64 maxResultBytes = qint64(256) << 20;
    // Clients: a request must arrive whole within the deadline; a connection without traffic
    // is closed after the idle time; connections are capped per client address and in total.
    int requestDeadlineSeconds = 10;
    int idleTimeoutSeconds = 5;
    int maxConnections = 512;
    int maxConnectionsPerAddress = 64;

    bool secure() const { return !certFile.isEmpty(); }
};

// Reads the command line (arguments as main got them, program name first) and the environment.
// On any fault returns false with a message fit for the operator in *error.
bool ReadServiceConfig(const QStringList &arguments, ServiceConfig *config, QString *error);
