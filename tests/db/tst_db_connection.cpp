/*
 * Runs the database client against SQLite and PostgreSQL, with one global data table repeating the
 * test functions for each engine. Before each run init() builds a new fixture, and the tests open
 * their own DbConnection from the connection text it supplies. Test rows are written through the
 * fixture, and the results come back through OpenStatic on the connection under test. An engine
 * the fixture cannot prepare is skipped with its reason.
 */
#include "platform/db_client/db_connection.h"
#include "tests/support/suite_fixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

// The database client on both engines: values as readers expect them, the connection options,
// and failures that say what went wrong without ever showing the password.
class TestDbConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void valuesKeepTheirKinds();
    void emptyResultHasExactCountZero();
    void refusedStatementThrows();
    void readOnlyRefusesWrites();
    void statementTimeoutInterrupts();
    void instancesOnSeveralThreads();
    void concatenationOperatorJoinsTexts();

private:
    std::unique_ptr<SuiteFixture> fixture_;
};

// The rows added here are global: Qt Test runs the test functions once per row, and QFETCH_GLOBAL
// reads the current one. The engine travels as an int, which init() casts back.
void TestDbConnection::initTestCase_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(SuiteFixture::Engine::SQLite);
    QTest::newRow("postgresql") << int(SuiteFixture::Engine::PostgreSQL);
}

void TestDbConnection::init() {
    QFETCH_GLOBAL(int, engine);
    // Assignment alone would build the new fixture while the old one still exists, so the old one
    // is destroyed first.
    fixture_.reset();
    fixture_ = std::make_unique<SuiteFixture>(SuiteFixture::Engine(engine));
    // A skip in init() also keeps the test function itself from running, so the tests need no
    // check of their own.
    if (!fixture_->isReady())
        QSKIP(qPrintable(fixture_->reason()));
}

void TestDbConnection::valuesKeepTheirKinds() {
    // The u prefix of the first literal extends to the unprefixed pieces next to it. DISC_AMT is
    // null here for the check of column 2 below.
    fixture_->exec({
        u"INSERT INTO RVT08 (BRANCH, CLASS_NO, STUD_NO, FEE_YM, FEE_WAY, FEE_AMT, DISC_AMT)"
        " VALUES ('AA', 'C1', '王小明', '202401', '1', 1234.50, NULL)"_s,
    });
    DbConnection connection;
    connection.Open(fixture_->connectionText());
    auto rows = connection.OpenStatic(u"SELECT STUD_NO, FEE_AMT, DISC_AMT, COUNT(*), '' FROM RVT08"
                                      " GROUP BY STUD_NO, FEE_AMT, DISC_AMT"_s);
    QCOMPARE(rows->RecordCount(), 1L);
    QCOMPARE(rows->ColumnCount(), 5);
    QCOMPARE(rows->Value(0), QVariant(u"王小明"_s));
    QCOMPARE(rows->Value(1).typeId(), int(QMetaType::Double));
    QCOMPARE(rows->Value(1).toDouble(), 1234.5);
    QVERIFY2(!rows->Value(2).isValid(), "a database null is an invalid QVariant");
    QCOMPARE(rows->Value(3).typeId(), int(QMetaType::LongLong));
    QCOMPARE(rows->Value(3).toLongLong(), 1LL);
    // isValid() is what separates empty from null here: the comparison with QString() below holds
    // for a null string too.
    QVERIFY2(rows->Value(4).isValid(), "an empty text is a value, not a null");
    QCOMPARE(rows->Value(4).toString(), QString());
    rows->MoveNext();
    QVERIFY(rows->Eof());
}

void TestDbConnection::emptyResultHasExactCountZero() {
    DbConnection connection;
    connection.Open(fixture_->connectionText());
    auto rows = connection.OpenStatic(u"SELECT BRANCH, BRANCH_DESC FROM RYM00"_s);
    // No rows must give exactly 0, with Eof() true at once and both columns still described.
    QCOMPARE(rows->RecordCount(), 0L);
    QVERIFY(rows->Eof());
    QCOMPARE(rows->ColumnCount(), 2);
}

void TestDbConnection::refusedStatementThrows() {
    DbConnection connection;
    connection.Open(fixture_->connectionText());
    try {
        connection.OpenStatic(u"SELECT NO_SUCH_COLUMN FROM RYM00"_s);
        QFAIL("a refused statement must throw");
    } catch (const DbError &error) {
        // PostgreSQL folds unquoted names to lower case, so its message shows the column in
        // another case than the statement.
        QVERIFY2(error.text().contains(u"NO_SUCH_COLUMN"_s, Qt::CaseInsensitive),
                 qPrintable(error.text()));
    }
    // The connection stays usable.
    QCOMPARE(connection.OpenStatic(u"SELECT COUNT(*) FROM RYM00"_s)->RecordCount(), 1L);
}

void TestDbConnection::readOnlyRefusesWrites() {
    DbConnection connection;
    DbConnection::Options options;
    options.readOnly = true;
    connection.Open(fixture_->connectionText(), QString(), options);
    QVERIFY_THROWS_EXCEPTION(DbError,
                             connection.OpenStatic(u"INSERT INTO RYM00 (BRANCH) VALUES ('XX')"_s));
    // The count goes through the fixture's own database handle: the exception alone would not
    // prove that the row stayed out.
    QSqlQuery check(fixture_->database());
    QVERIFY(check.exec(u"SELECT COUNT(*) FROM RYM00"_s) && check.next());
    QCOMPARE(check.value(0).toInt(), 0);
}

void TestDbConnection::statementTimeoutInterrupts() {
    QFETCH_GLOBAL(int, engine);
    // Both statements run far longer than the 200 ms limit set below: SQLite has to count to a
    // billion, and PostgreSQL sleeps for 30 seconds.
    const QString slow = engine == int(SuiteFixture::Engine::SQLite)
                             ? u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               u"WHERE i < 1000000000)"
                               " SELECT COUNT(*) FROM n"_s
                             : u"SELECT pg_sleep(30)"_s;
    DbConnection connection;
    DbConnection::Options options;
    options.statementTimeoutMs = 200;
    connection.Open(fixture_->connectionText(), QString(), options);
    QElapsedTimer clock;
    clock.start();
    QVERIFY_THROWS_EXCEPTION(DbError, connection.OpenStatic(slow));
    // Ten seconds leaves a slow machine plenty of room after 200 ms, yet stays well below the 30
    // seconds of an uninterrupted pg_sleep.
    QVERIFY2(clock.elapsed() < 10000, "the limit must stop the statement");
    // A quick statement after the interrupted one runs normally.
    QCOMPARE(connection.OpenStatic(u"SELECT COUNT(*) FROM RYM00"_s)->Value(0).toLongLong(), 0LL);
}

void TestDbConnection::instancesOnSeveralThreads() {
    fixture_->exec(u"INSERT INTO RYM00 (BRANCH, BRANCH_DESC) VALUES ('AA', '總校')"_s);
    const QString text = fixture_->connectionText();
    // The workers only count their successes, and the comparison is left to the test's own thread.
    // The counter is atomic because four threads raise it at once.
    std::atomic<int> succeeded{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&text, &succeeded] {
            for (int round = 0; round < 5; ++round) {
                // Each round has a connection of its own, used and destroyed on the thread that
                // opened it. The result set is declared later, so it goes first.
                DbConnection connection;
                connection.Open(text);
                auto rows = connection.OpenStatic(u"SELECT BRANCH_DESC FROM RYM00"_s);
                if (rows->RecordCount() == 1 && rows->Value(0).toString() == u"總校"_s)
                    ++succeeded;
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));
    // Four threads of five rounds each: a single failed read leaves the count below 20.
    QCOMPARE(succeeded.load(), 20);
}

void TestDbConnection::concatenationOperatorJoinsTexts() {
    DbConnection connection;
    connection.Open(fixture_->connectionText());
    // The operator is spliced in between two literals, so it has to be valid SQL on the engine
    // that reported it.
    const QString op = connection.ConcatOperator();
    auto rows = connection.OpenStatic(u"SELECT 'A' "_s + op + u" 'B'"_s);
    QCOMPARE(rows->Value(0).toString(), u"AB"_s);
}

QTEST_GUILESS_MAIN(TestDbConnection)
#include "tst_db_connection.moc"
