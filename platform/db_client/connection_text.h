#pragma once

#include <QString>

// The parts of a connection text of key=value pairs separated by ";" that the database client
// needs: which Qt driver, and the driver's settings. Keys are compared without regard to case;
// values are trimmed.
struct ConnectionSettings {
    enum class Kind { SQLite, PostgreSQL, Odbc };
    Kind kind = Kind::Odbc;
    QString dataSource; // SQLite: the database file
    QString server;
    int port = 0;
    QString database;
    QString userId;
    QString password;
    QString odbcText; // ODBC: the whole text, unchanged
};

// Reads the connection text; throws DbError for an empty text or an unknown Provider.
ConnectionSettings ParseConnectionText(const QString &connectionText);

// The connection text with the values of Password= and PWD= replaced by "****", fit to be shown.
QString MaskPasswords(const QString &connectionText);

// The database name to give Qt's ODBC driver so that the driver manager receives odbcText as
// meant. Qt passes a name on unchanged only when it holds "DRIVER=" or "SERVER="; otherwise it
// puts "DSN=" in front (or "FILEDSN=" when the name holds ".dsn"), which would turn
// "DSN=suite;UID=u" into "DSN=DSN=suite;UID=u". Throws DbError for a text that no name can carry
// through (".dsn" in a text without a FILEDSN= key nor a DRIVER= or SERVER= one).
QString QtOdbcDatabaseName(const QString &odbcText);
