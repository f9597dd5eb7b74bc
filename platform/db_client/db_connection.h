#pragma once

#include "platform/db_client/static_row_set.h"

#include <QString>

#include <memory>

// A database connection through Qt SQL, opened from a connection text of key=value pairs
// separated by ";" (keys without regard to case):
//   Provider=SQLite;Data Source=FILE                  (a relative FILE is relative to baseFolder)
//   Provider=PostgreSQL;Server=HOST;Port=PORT;Database=NAME;User ID=USER;Password=PASSWORD
//   anything else (DSN=..., Driver=...)                goes to ODBC unchanged
// An unknown Provider, and a SQLite file that does not exist, are refused rather than guessed.
// Failures throw DbError; no error text ever holds the password. Each instance has its own Qt
// connection and belongs to the thread that opened it.
struct DbConnectionOptions {
    bool readOnly = false;      // refuse every write on this connection
    int statementTimeoutMs = 0; // 0: no limit; else a longer statement fails (not over ODBC)
};

class DbConnection {
public:
    using Options = DbConnectionOptions;

    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    void Open(const QString &connectionText, const QString &baseFolder = QString(),
              const Options &options = Options());
    bool IsOpen() const;
    void Close();

    // Runs sql into a client-side static, read-only row set holding every row.
    std::unique_ptr<StaticRowSet> OpenStatic(const QString &sql);

    // The database's text concatenation operator: "||" (SQLite, PostgreSQL) or "+" (a suite
    // database reached through ODBC).
    QString ConcatOperator() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
