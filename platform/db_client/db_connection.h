#pragma once

#include "platform/db_client/static_read.h"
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
// connection and belongs to the thread that opened it. PostgreSQL sessions always read literals
// with standard_conforming_strings on, and run one statement per call (through Debian's
// PostgreSQL ODBC driver, which runs every statement of a text, the caller sees to that). Over
// ODBC the driver's name for its database system (SQLGetInfo) tells SQLite and PostgreSQL, which
// then keep the read-only promise by their own session settings.
struct DbConnectionOptions {
    bool readOnly = false;      // refuse every write on this connection
    int statementTimeoutMs = 0; // 0: no limit; else a longer statement fails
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

    // Runs sql into a client-side static, read-only row set holding every row. A result past
    // the limits stops being read and throws DbError.
    std::unique_ptr<StaticRowSet> OpenStatic(const QString &sql,
                                             const ResultLimits &limits = ResultLimits());
    // As OpenStatic, for a statement from outside: on PostgreSQL inside a read-only transaction
    // of its own that is rolled back, after which the session is reset to how it was opened.
    // A failure of the transaction's own commands throws DbError; the connection should then be
    // opened anew.
    std::unique_ptr<StaticRowSet> OpenStaticInReadOnlyTransaction(const QString &sql,
                                                                  const ResultLimits &limits);

    // The database is PostgreSQL, directly or through ODBC.
    bool IsPostgreSQL() const;
    // The database system: "SQLite", "PostgreSQL", or the name an ODBC driver gives it.
    QString DbmsName() const;
    // Why statements from outside may not run on this connection with every promise of
    // OpenStaticInReadOnlyTransaction kept (an ODBC database other than SQLite or PostgreSQL);
    // "" when they may.
    QString OutsideStatementRefusal() const;

    // For a program that keeps connections on many threads, before its first connection opens:
    // SQLite then keeps no allocation count, which every connection would update under one lock.
    static void PrepareForManyThreads();

    // The database's text concatenation operator: "+" for the SQL Server family (by the name an
    // ODBC driver gives its database system), "||" for every other.
    QString ConcatOperator() const;
    // The operator for an ODBC database system of this name (SQLGetInfo's SQL_DBMS_NAME).
    static QString OdbcConcatOperator(const QString &dbmsName);

private:
    std::unique_ptr<StaticRowSet> run(const QString &sql, const ResultLimits &limits,
                                      bool ownTransaction);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};
