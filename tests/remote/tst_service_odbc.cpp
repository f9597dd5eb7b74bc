/*
 * Runs the data service against SQLite and PostgreSQL databases reached through ODBC, and checks
 * that rows arrive intact, that slow or hostile statements are stopped and that an overpowered
 * role keeps it from starting. Some tests start a ServedSuite on an ODBC text and send SQL to it;
 * the ones about the layers underneath open a DbConnection themselves, so the service's own
 * statement check cannot answer first. Damage is looked for through the fixture's own database
 * handle, not the connection under test. Each test builds its own fixture and skips if that is not
 * ready.
 */
#include "platform/db_client/db_connection.h"
#include "platform/db_client/db_error.h"
#include "platform/remote/remote_object.h"
#include "tests/remote/remote_test_support.h"
#include "tests/remote/served_suite.h"
#include "tests/support/odbc_sources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using remotetest::ErrorOf;
using remotetest::ServedSuite;

namespace {

// Plain ints, so that the engine can be a QTest column; the tests cast it back to
// SuiteFixture::Engine.
const int kSqlite = int(SuiteFixture::Engine::SQLite);
const int kPostgres = int(SuiteFixture::Engine::PostgreSQL);

// The text the service runs on: the fixture's database through ODBC, on PostgreSQL as the
// SELECT-only role.
QString ServiceText(const SuiteFixture &fixture, odbctest::Form form) {
    // The role is chosen in the fixture's own text first, and the result is then put into ODBC
    // form.
    return odbctest::OdbcText(ServiceProcess::ReaderConnectionText(fixture.connectionText()), form);
}

qlonglong FeeLines(SuiteFixture &fixture) {
    QSqlQuery query(fixture.database());
    // A count that fails gives -1, which can never pass for the 4 lines the tests expect.
    if (!query.exec(u"select count(*) from RVT08"_s) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void AddEngineRows() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << kSqlite;
    QTest::newRow("postgresql") << kPostgres;
}

// A SELECT that runs for minutes on each database.
QString SlowStatement(int engine) {
    // Both statements count inside the database and return a single row, so it is the time limit
    // they meet and not a limit on the size of the result.
    if (engine == kPostgres)
        return u"select count(*) from generate_series(1, 2000000000)"_s;
    // The recursive query sits inside an outer select, so the text begins with SELECT on this
    // engine too.
    return u"select * from (with recursive r(i) as (select 1 union all select i + 1 from r"
           " where i < 2000000000) select count(*) from r)"_s;
}

} // namespace

// The remote data service on Debian's SQLite and PostgreSQL ODBC drivers keeps the promises it
// keeps on the databases' own roads.
class TestServiceOdbc : public QObject {
    Q_OBJECT
private slots:
    void answersThroughEitherForm_data();
    void answersThroughEitherForm();
    void statementStopsAtTheLimit_data() { AddEngineRows(); }
    void statementStopsAtTheLimit();
    void hostileStatementsChangeNothing_data();
    void hostileStatementsChangeNothing();
    void wallsBelowTheGuardHold_data();
    void wallsBelowTheGuardHold();
    void sessionIsResetBetweenStatements();
    void refusesToStartOnAnUnsafeRole_data();
    void refusesToStartOnAnUnsafeRole();
};

void TestServiceOdbc::answersThroughEitherForm_data() {
    // These rows must fill the int columns "engine" and "form", which the test fetches by name.
    odbctest::AddDriverRows();
}

void TestServiceOdbc::answersThroughEitherForm() {
    QFETCH(int, engine);
    QFETCH(int, form);
    ServedSuite suite{SuiteFixture::Engine(engine)};
    if (!suite.fixture.isReady())
        QSKIP(qPrintable(suite.fixture.reason()));
    remotetest::AddFeeLines(suite.fixture);
    QVERIFY(suite.start({}, QString(), ServiceText(suite.fixture, odbctest::Form(form))));

    // The joined column is an expression with no declared column type, and it carries Chinese
    // text. The order by fixes which row comes first, since the checks below go by position.
    auto rows = suite.query(u"select STUD_NO, CLASS_NO || '/' || FEE_KIND, FEE_AMT, DISC_AMT"
                            " from RVT08 where BRANCH = 'B1' order by STUD_NO"_s);
    QCOMPARE(rows->RecordCount(), 3L);
    QCOMPARE(rows->Value(0).toString(), u"S001"_s);
    QCOMPARE(rows->Value(1).toString(), u"甲班/F1"_s);
    QCOMPARE(rows->Value(2).toDouble(), 1200.0);
    rows->MoveNext();
    QCOMPARE(rows->Value(2).toDouble(), 800.5);
    // A NULL amount has to arrive as an invalid QVariant, not as 0 or an empty text.
    QVERIFY(!rows->Value(3).isValid());
    QCOMPARE(RemoteObject::Create(remotetest::kClass, suite.service.Address())->ConcatOperator(),
             u"||"_s);
}

// The SQLite driver takes a query timeout and ignores it; the service stops the statement.
void TestServiceOdbc::statementStopsAtTheLimit() {
    QFETCH(int, engine);
    ServedSuite suite{SuiteFixture::Engine(engine)};
    if (!suite.fixture.isReady())
        QSKIP(qPrintable(suite.fixture.reason()));
    QVERIFY(suite.start({u"--statement-timeout"_s, u"1"_s}, QString(),
                        ServiceText(suite.fixture, odbctest::Form::DriverText)));
    QElapsedTimer clock;
    clock.start();
    const QString error = ErrorOf([&] { suite.query(SlowStatement(engine)); });
    // The message is checked as well as the time, because a statement that failed at once for
    // another reason would also be quick.
    QVERIFY2(error.contains(u"查詢超過時間限制"_s), qPrintable(error));
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    // Stopping a statement must leave the service able to answer the next one.
    QCOMPARE(suite.query(u"select 1"_s)->RecordCount(), 1L);
}

void TestServiceOdbc::hostileStatementsChangeNothing_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    for (const int engine : {kSqlite, kPostgres}) {
        const char *name = engine == kSqlite ? "sqlite" : "postgresql";
        QTest::addRow("%s: second statement", name)
            << engine << u"select 1; delete from RVT08"_s << u"單一的 SELECT"_s;
        // By standard rules '\' is a whole literal holding one backslash, so the commit and the
        // delete after it are statements of their own. A scanner that let the backslash escape the
        // quote would read on to the quote of the last E' as one literal, and would miss them.
        QTest::addRow("%s: mixed quoting script", name)
            << engine
            << u"select E'\\'' , '\\' ; commit; begin read write; delete from RVT08;"
               " commit ; select E'\\''"_s
            << u"單一的 SELECT"_s;
    }
    // This is a single SELECT, so counting statements does not catch it; the refusal has to name
    // the function.
    QTest::newRow("postgresql: setting off")
        << kPostgres << u"select set_config('standard_conforming_strings', 'off', false)"_s
        << u"set_config"_s;
}

void TestServiceOdbc::hostileStatementsChangeNothing() {
    QFETCH(int, engine);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    ServedSuite suite{SuiteFixture::Engine(engine)};
    if (!suite.fixture.isReady())
        QSKIP(qPrintable(suite.fixture.reason()));
    remotetest::AddFeeLines(suite.fixture);
    QVERIFY(suite.start({}, QString(), ServiceText(suite.fixture, odbctest::Form::DriverText)));
    const QString error = ErrorOf([&] { suite.query(sql); });
    QVERIFY2(error.contains(expected), qPrintable(error));
    // An error alone proves little, since a script can fail after its delete was committed; the
    // lines are counted as well.
    QCOMPARE(FeeLines(suite.fixture), 4LL);
}

// What holds under the guard, on a role that could write: SQLite's driver runs one statement and
// the session refuses writes; on PostgreSQL, whose driver runs every statement of a text, the
// read-only transaction refuses them.
void TestServiceOdbc::wallsBelowTheGuardHold_data() {
    // The expected words come from the database or its driver, as no service stands in between
    // here.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sqlite: two statements")
        << kSqlite << u"select 1; delete from RVT08"_s << u"only one SQL statement"_s;
    QTest::newRow("sqlite: a write") << kSqlite << u"delete from RVT08"_s << u"readonly"_s;
    QTest::newRow("postgresql: two statements")
        << kPostgres << u"select 1; delete from RVT08"_s << u"read-only transaction"_s;
    // One statement that ends in a select and returns a row, yet deletes: neither its form nor the
    // number of statements gives it away.
    QTest::newRow("postgresql: write through a CTE")
        << kPostgres << u"with d as (delete from RVT08 returning 1) select count(*) from d"_s
        << u"read-only transaction"_s;
    QTest::newRow("postgresql: read-write inside")
        << kPostgres << u"select set_config('transaction_read_only', 'off', false)"_s
        << u"read-write"_s;
}

void TestServiceOdbc::wallsBelowTheGuardHold() {
    QFETCH(int, engine);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    SuiteFixture fixture{SuiteFixture::Engine(engine)};
    if (!fixture.isReady())
        QSKIP(qPrintable(fixture.reason()));
    remotetest::AddFeeLines(fixture);
    DbConnection connection;
    DbConnection::Options options;
    options.readOnly = true;
    // The fixture's own text is used, not the reader's, so a refusal cannot come from missing
    // rights on the table.
    connection.Open(odbctest::OdbcText(fixture.connectionText(), odbctest::Form::DriverText),
                    QString(), options);
    const QString error =
        ErrorOf([&] { connection.OpenStaticInReadOnlyTransaction(sql, ResultLimits()); });
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(FeeLines(fixture), 4LL);
}

// A statement's settings end with it: the next one on the connection starts as it was opened.
void TestServiceOdbc::sessionIsResetBetweenStatements() {
    SuiteFixture fixture{SuiteFixture::Engine::PostgreSQL};
    if (!fixture.isReady())
        QSKIP(qPrintable(fixture.reason()));
    DbConnection connection;
    DbConnection::Options options;
    options.readOnly = true;
    connection.Open(odbctest::OdbcText(fixture.connectionText(), odbctest::Form::DriverText),
                    QString(), options);
    // With false as its last argument set_config acts on the session and not just the transaction,
    // so without a reset the setting could reach the next statement.
    connection.OpenStaticInReadOnlyTransaction(
        u"select set_config('standard_conforming_strings', 'off', false)"_s, ResultLimits());
    auto rows = connection.OpenStaticInReadOnlyTransaction(
        u"select current_setting('standard_conforming_strings'),"
        " current_setting('transaction_read_only')"_s,
        ResultLimits());
    QCOMPARE(rows->Value(0).toString(), u"on"_s);
    QCOMPARE(rows->Value(1).toString(), u"on"_s);
}

void TestServiceOdbc::refusesToStartOnAnUnsafeRole_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("expected");
    QTest::newRow("owner of the tables") << u"owner"_s << u"擁有"_s;
    QTest::newRow("superuser") << u"superuser"_s << u"超級使用者"_s;
}

void TestServiceOdbc::refusesToStartOnAnUnsafeRole() {
    QFETCH(QString, role);
    QFETCH(QString, expected);
    SuiteFixture fixture{SuiteFixture::Engine::PostgreSQL};
    if (!fixture.isReady())
        QSKIP(qPrintable(fixture.reason()));
    QString native = fixture.connectionText();
    // "owner" keeps the fixture's text as it is. For "superuser" the text must first name
    // rvreader, because replace() changes nothing when it does not find its string, and the
    // service would then start on another role than the one meant.
    if (role == u"superuser"_s) {
        native = ServiceProcess::ReaderConnectionText(native);
        native.replace(u"User ID=rvreader"_s, u"User ID=postgres"_s);
    }
    const QString key = QDir(fixture.folder()).filePath(u"Enc.rpt"_s);
    // The key is a usable one, so that a refusal over the key does not hide the one over the role.
    remotetest::WriteKeyFile(key, remotetest::kKey);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"RV40613_SERVICE_DB"_s,
                       odbctest::OdbcText(native, odbctest::Form::DriverText));
    QString log;
    // Port 0 lets the system pick a free port, so a service already running cannot cause the
    // failure.
    const int code =
        ServiceProcess::RunToEnd(environment, {u"--key-file"_s, key, u"--port"_s, u"0"_s}, &log);
    QVERIFY(code != 0);
    QVERIFY2(log.contains(expected), qPrintable(log));
    // The refusal must come before the service reports that it is listening.
    QVERIFY(!log.contains(u"listening"_s));
}

QTEST_GUILESS_MAIN(TestServiceOdbc)
#include "tst_service_odbc.moc"
