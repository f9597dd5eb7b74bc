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
    int workers = 8;

    bool secure() const { return !certFile.isEmpty(); }
};

// Reads the command line (arguments as main got them, program name first) and the environment.
// On any fault returns false with a message fit for the operator in *error.
bool ReadServiceConfig(const QStringList &arguments, ServiceConfig *config, QString *error);
