#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A small suite database for one test: the full schema, empty, in a temporary SQLite file or in
// a fresh PostgreSQL database on the test server (RV40613_TEST_PG). Each test adds the few rows
// it depends on with exec().
class SuiteFixture {
public:
    enum class Engine { SQLite, PostgreSQL };

    explicit SuiteFixture(Engine engine = Engine::SQLite);
    ~SuiteFixture();
    SuiteFixture(const SuiteFixture &) = delete;
    SuiteFixture &operator=(const SuiteFixture &) = delete;

    // False (with the reason) when the engine is not available here, e.g. no test server.
    bool isReady() const { return ready_; }
    QString reason() const { return reason_; }

    // The connection text of the program's connection file for this database.
    QString connectionText() const { return connectionText_; }
    // A scratch folder that lives as long as the fixture (a program folder, key files, ...).
    QString folder() const { return dir_.path(); }
    QSqlDatabase &database() { return db_; }

    // Runs statements on the fixture's database; a failure throws DbError.
    void exec(const QString &sql);
    void exec(const QStringList &statements);

    // A user with the right to run programId: rows in PMC01, PMT03 and PMT01.
    void grantRight(const QString &userId, const QString &programId = QStringLiteral("RV40613_1"));

    // The connection text of the PostgreSQL test server, or "" when none is configured.
    static QString postgresConnectionText();

private:
    QTemporaryDir dir_;
    QSqlDatabase db_;
    QString connectionName_;
    QString connectionText_;
    QString pgDatabase_;
    bool ready_ = false;
    QString reason_;
};
