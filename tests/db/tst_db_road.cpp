/*
 * Takes the launch checks and the query functions through a real SQLite or PostgreSQL database.
 * The code under test works on globals such as gConnection, gRecordset, gConnectMode and gUserID,
 * so init() builds a new LaunchFixture for each run and cleanup() destroys it. Most tests first
 * connect with connectDirectly(), then write rows through suite(), since the program's own
 * connection refuses writes, and finally call the function under test. Messages and the request to
 * end the program are recorded in the fixture, where the tests read them.
 */
#include "data_access/launch.h"
#include "data_access/query.h"
#include "tests/db/launch_fixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The launch checks and the query road on a real database, the same cases on both engines.
class TestDbRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void directConnectionOpens();
    void firstFieldEndsAtComma();
    void relativeSqliteFileIsBesideProgram();
    void emptyTestTableFails();
    void unopenableDatabaseFails();

    void permission_data();
    void permission();
    void refusalClosesConnectionAndEnds();

    void getSqlValue();
    void lookupCount();
    void lookupByKeys_data();
    void lookupByKeys();
    void lookupTwoFieldsWithNull();
    void lookupFreeCondition_data();
    void lookupFreeCondition();
    void refusedQueryKeepsNothingOpen();
    void trimValueOfDatabaseValues_data();
    void trimValueOfDatabaseValues();

private:
    std::unique_ptr<LaunchFixture> fixture_;
    // Gives access to the database side of the launch fixture. It dereferences fixture_, so it may
    // be called only between init() and cleanup().
    SuiteFixture &suite() { return fixture_->suite(); }
};

// Global rows: each test function, with each of its own data rows, runs once per engine.
void TestDbRoad::initTestCase_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(SuiteFixture::Engine::SQLite);
    QTest::newRow("postgresql") << int(SuiteFixture::Engine::PostgreSQL);
}

void TestDbRoad::init() {
    QFETCH_GLOBAL(int, engine);
    fixture_.reset(); // the old one restores the global state before the new one sets it
    fixture_ = std::make_unique<LaunchFixture>(SuiteFixture::Engine(engine));
    if (!fixture_->isReady())
        QSKIP(qPrintable(fixture_->reason()));
}

// Qt Test calls this after a failed test as well, so changed globals do not reach the next one.
void TestDbRoad::cleanup() {
    fixture_.reset();
}

void TestDbRoad::directConnectionOpens() {
    QVERIFY(fixture_->connectDirectly());
    QCOMPARE(gConnectMode, qint16(ConnectDirect));
    QCOMPARE(gConnectText, suite().connectionText());
    QVERIFY(gConnection && gConnection->IsOpen());
    QCOMPARE(CurrentConcatOperator(), u"||"_s);
    QVERIFY(fixture_->messages.shown.isEmpty());
    QVERIFY(!gRecordset); // the test's result set is released
    // The program only reads: the connection refuses writes.
    QString insert = u"INSERT INTO RYM00 (BRANCH) VALUES ('XX')"_s;
    QVERIFY_THROWS_EXCEPTION(DbError, OpenQuery(insert));
}

// Only the text before the first comma of the first line is the connection string. The free text,
// its second comma and the next line must all leave gConnectText unchanged.
void TestDbRoad::firstFieldEndsAtComma() {
    // The launch check reads a test table and fails when it is empty, as emptyTestTableFails()
    // shows, so a row has to exist before OpenConnection().
    suite().exec(u"INSERT INTO RYM00 (BRANCH, BRANCH_DESC) VALUES ('AA', 'x')"_s);
    fixture_->writeConnectFile(suite().connectionText() + u",free text, more\r\nline two\r\n"_s);
    QVERIFY(OpenConnection());
    QCOMPARE(gConnectText, suite().connectionText());
}

void TestDbRoad::relativeSqliteFileIsBesideProgram() {
    QFETCH_GLOBAL(int, engine);
    if (engine != int(SuiteFixture::Engine::SQLite))
        QSKIP("a file path is SQLite's");
    suite().exec(u"INSERT INTO RYM00 (BRANCH, BRANCH_DESC) VALUES ('AA', 'x')"_s);
    // The path starts from the program's folder, and the fixture's database file lies one level
    // above it. Resolved against another working directory, the same text would miss the file.
    fixture_->writeConnectFile(u"Provider=SQLite;Data Source=../suite.sqlite"_s);
    QVERIFY(OpenConnection());
}

// The database opens here but holds no row for the launch check. That counts as a failed
// connection too, reported by the bare message without a reason line, unlike
// unopenableDatabaseFails().
void TestDbRoad::emptyTestTableFails() {
    fixture_->writeConnectFile(suite().connectionText());
    QVERIFY(!OpenConnection());
    QCOMPARE(gConnectMode, qint16(ConnectDirect));
    QCOMPARE(fixture_->messages.shown.size(), 1);
    QCOMPARE(fixture_->messages.shown.first().text, u"連線失敗！"_s);
    QCOMPARE(fixture_->messages.shown.first().caption, u"檢查"_s);
    QCOMPARE(fixture_->messages.shown.first().style, int(seam::IconInformation));
}

// The message has to name the database that could not be opened and still leave out the password
// that stands in the same connection string.
void TestDbRoad::unopenableDatabaseFails() {
    QFETCH_GLOBAL(int, engine);
    // An unusual text, so that finding it in the message can only mean that the password was
    // shown.
    const QString password = u"Sh0uld-n0t-show"_s;
    QString text = u"Provider=SQLite;Data Source=../missing.sqlite;Password="_s + password;
    if (engine == int(SuiteFixture::Engine::PostgreSQL)) {
        // Starts from the working connection string and swaps just two fields. Each pattern stops
        // at the next semicolon, so server and user stay as they are.
        text = suite().connectionText();
        text.replace(QRegularExpression(u"Database=[^;]*"_s), u"Database=no_such_db"_s);
        text.replace(QRegularExpression(u"Password=[^;]*"_s), u"Password="_s + password);
    }
    fixture_->writeConnectFile(text);
    QVERIFY(!OpenConnection());
    QCOMPARE(fixture_->messages.shown.size(), 1);
    const QString shown = fixture_->messages.shown.first().text;
    QVERIFY2(shown.startsWith(u"連線失敗！\n"_s), qPrintable(shown));
    // One check serves both engines: SQLite's message names the missing file, PostgreSQL's the
    // unknown database.
    QVERIFY2(shown.contains(u"missing.sqlite"_s) || shown.contains(u"no_such_db"_s),
             qPrintable(shown));
    QVERIFY2(!shown.contains(password), qPrintable(shown));
}

void TestDbRoad::permission_data() {
    QTest::addColumn<QString>("userId");
    // The program for which a right is stored, while permission() always asks for RV40613_1. A
    // right for RV40613_2 must therefore be refused.
    QTest::addColumn<QString>("grantedProgram"); // "" when the user has no row at all
    QTest::addColumn<bool>("granted");
    QTest::newRow("granted") << u"U01"_s << u"RV40613_1"_s << true;
    QTest::newRow("quote in user id") << u"O'Neil"_s << u"RV40613_1"_s << true;
    QTest::newRow("count 0: other program") << u"U01"_s << u"RV40613_2"_s << false;
    QTest::newRow("no user row") << u"U01"_s << QString() << false;
}

void TestDbRoad::permission() {
    QFETCH(QString, userId);
    QFETCH(QString, grantedProgram);
    QFETCH(bool, granted);
    if (!grantedProgram.isEmpty()) {
        // replace() changes the string in place, so it works on a copy: the stored right needs the
        // quote doubled for SQL, while gUserID must hold the id as the user has it.
        QString quoted = userId;
        suite().grantRight(quoted.replace(u"'"_s, u"''"_s), grantedProgram);
    }
    QVERIFY(fixture_->connectDirectly());
    gUserID = userId;
    QCOMPARE(CheckProgramPermission(u"RV40613_1"_s), granted);
    // Both outcomes are checked from one flag: a granted right shows nothing and keeps the
    // connection, a refusal shows one message, closes the connection and ends the program.
    QCOMPARE(fixture_->messages.ended, !granted);
    QCOMPARE(bool(gConnection), granted);
    QCOMPARE(fixture_->messages.shown.size(), granted ? 0 : 1);
}

void TestDbRoad::refusalClosesConnectionAndEnds() {
    QVERIFY(fixture_->connectDirectly());
    gUserID = u"nobody"_s;
    QVERIFY(!CheckProgramPermission(u"RV40613_1"_s));
    QCOMPARE(fixture_->messages.shown.size(), 1);
    QCOMPARE(fixture_->messages.shown.first().text, u"您沒有使用本程式的權限！"_s);
    QCOMPARE(fixture_->messages.shown.first().caption, u"檢查"_s);
    QCOMPARE(fixture_->messages.shown.first().style, int(seam::IconCritical));
    QVERIFY(!gConnection);
    // The fixture only records the request to end, which lets the test go on and look at the state
    // left behind.
    QVERIFY(fixture_->messages.ended);
}

void TestDbRoad::getSqlValue() {
    QVERIFY(fixture_->connectDirectly());
    // The inserts name no columns, so they depend on the table's order: CLASS_KIND, then
    // CLASS_KIND_DESC.
    suite().exec({u"INSERT INTO RVC02 VALUES ('1', 'first')"_s,
                  u"INSERT INTO RVC02 VALUES ('2', '  second  ')"_s,
                  u"INSERT INTO RVC02 VALUES ('3', NULL)"_s});
    QString sql = u"select CLASS_KIND_DESC from RVC02 order by CLASS_KIND"_s;
    // Of the three ordered rows the second one supplies the result: it replaces 'first', and the
    // null after it does not replace it in turn. The spaces around it are trimmed.
    QCOMPARE(GetSqlValue(sql), u"second"_s);
    QVERIFY(!gRecordset);
    QString none = u"select CLASS_KIND_DESC from RVC02 where CLASS_KIND = '9'"_s;
    // A query without rows gives an empty text, not an exception.
    QCOMPARE(GetSqlValue(none), QString());
}

void TestDbRoad::lookupCount() {
    QVERIFY(fixture_->connectDirectly());
    suite().exec({u"INSERT INTO RVC02 VALUES ('1', 'a')"_s,
                  u"INSERT INTO RVC02 VALUES ('2', 'b')"_s,
                  u"INSERT INTO RVC02 VALUES ('3', 'c')"_s});
    // An aggregate passes through as a field like any other, and its number comes back as text.
    QCOMPARE(LookupValues(u"Count(*)"_s, u"RVC02"_s), u"3"_s);
    QCOMPARE(LookupValues(u"CLASS_KIND_DESC"_s, u"RVC02"_s, u"CLASS_KIND = '7'"_s), QString());
}

// Keys and values are two lists split at semicolons and paired by position. The values are given
// raw, without SQL quoting, which is left to the lookup.
void TestDbRoad::lookupByKeys_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("result");
    QTest::newRow("one key") << u"BRANCH_DESC"_s << u"BRANCH"_s << u"AA"_s << u"台北總校"_s;
    QTest::newRow("value with a quote")
        << u"BRANCH_DESC"_s << u"BRANCH"_s << u"O'K"_s << u"引號分校"_s;
    QTest::newRow("value trimmed") << u"BRANCH_DESC"_s << u"BRANCH"_s << u" AA "_s << u"台北總校"_s;
    // Pairs BRANCH with the first value and BRANCH_DESC with the second, and a row has to match
    // both.
    QTest::newRow("two keys") << u"BRANCH"_s << u"BRANCH;BRANCH_DESC"_s << u"O'K;引號分校"_s
                              << u"O'K"_s;
    // The second key has no value left. The result is empty although a row AA exists, so the spare
    // key is not simply dropped.
    QTest::newRow("values run out")
        << u"BRANCH"_s << u"BRANCH;BRANCH_DESC"_s << u"AA"_s << QString();
    // Pasted in unquoted, this value would end its literal early and make the condition true for
    // every row. As a plain value it matches no branch.
    QTest::newRow("injection stays a value")
        << u"BRANCH_DESC"_s << u"BRANCH"_s << u"x' or '1'='1"_s << QString();
}

void TestDbRoad::lookupByKeys() {
    QFETCH(QString, fields);
    QFETCH(QString, keys);
    QFETCH(QString, values);
    QFETCH(QString, result);
    QVERIFY(fixture_->connectDirectly());
    suite().exec({u"INSERT INTO RYM00 VALUES ('AA', '台北總校')"_s,
                  u"INSERT INTO RYM00 VALUES ('O''K', '引號分校')"_s});
    QCOMPARE(LookupValues(fields, u"RYM00"_s, keys, values), result);
}

// Fields and rows are joined by the same separator. A null becomes an empty piece, so the
// positions still tell which field is which: row 1 gives "1;" and row 2 gives "2;two".
void TestDbRoad::lookupTwoFieldsWithNull() {
    QVERIFY(fixture_->connectDirectly());
    suite().exec(
        {u"INSERT INTO RVC02 VALUES ('1', NULL)"_s, u"INSERT INTO RVC02 VALUES ('2', ' two ')"_s});
    // The space after the semicolon in the field list does no harm, and a condition that is just
    // an order clause is accepted.
    QCOMPARE(LookupValues(u"CLASS_KIND; CLASS_KIND_DESC"_s, u"RVC02"_s, u" order by CLASS_KIND"_s),
             u"1;;2;two"_s);
    // Passing nullopt for the values keeps the third argument a free condition while the separator
    // is set. That separator then splits the field list as well as joining the result.
    QCOMPARE(LookupValues(u"CLASS_KIND|CLASS_KIND_DESC"_s, u"RVC02"_s, u" order by CLASS_KIND"_s,
                          std::nullopt, u"|"_s),
             u"1||2|two"_s);
}

// Without a value list the third argument is free SQL. A missing "where" is supplied, but not in
// front of a condition that brings its own, in whatever case, or that begins with "order by".
void TestDbRoad::lookupFreeCondition_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("result");
    QTest::newRow("bare condition gets where") << u"CLASS_KIND = '2'"_s << u"b"_s;
    QTest::newRow("own where in capitals") << u" WHERE CLASS_KIND = '1'"_s << u"a"_s;
    QTest::newRow("order by") << u" order by CLASS_KIND desc"_s << u"b;a"_s;
    QTest::newRow("empty condition") << QString() << u"a;b"_s;
}

void TestDbRoad::lookupFreeCondition() {
    QFETCH(QString, condition);
    QFETCH(QString, result);
    QVERIFY(fixture_->connectDirectly());
    suite().exec(
        {u"INSERT INTO RVC02 VALUES ('1', 'a')"_s, u"INSERT INTO RVC02 VALUES ('2', 'b')"_s});
    QString found = LookupValues(u"CLASS_KIND_DESC"_s, u"RVC02"_s, condition);
    if (condition.isEmpty()) { // no order: compare as a set
        // SQL promises no row order without an order clause, so "b;a" would be as correct as
        // "a;b". Sorting the pieces makes the comparison independent of it.
        QStringList parts = found.split(u';');
        parts.sort();
        found = parts.join(u';');
    }
    QCOMPARE(found, result);
}

void TestDbRoad::refusedQueryKeepsNothingOpen() {
    QVERIFY(fixture_->connectDirectly());
    QString bad = u"select NO_SUCH from RVC02"_s;
    QVERIFY_THROWS_EXCEPTION(DbError, GetSqlValue(bad));
    // The exception leaves GetSqlValue early, and the shared result set must be released on that
    // way out too.
    QVERIFY(!gRecordset);
    // The road goes on after a failure.
    QCOMPARE(LookupValues(u"Count(*)"_s, u"RVC02"_s), u"0"_s);
}

// Checks how numbers and texts from a real driver turn into text. The expected sums come from the
// three rows inserted below, each with FEE_YM 202401.
void TestDbRoad::trimValueOfDatabaseValues_data() {
    QTest::addColumn<QString>("query"); // what follows "select "
    QTest::addColumn<QString>("text");
    // Three times 202401 is 607203. FEE_YM is written as text, hence the cast.
    QTest::newRow("integer sum") << u"SUM(CAST(FEE_YM AS INTEGER)) from RVT08"_s << u"607203"_s;
    // 1234.50 + 1200.00 + 1266.00 = 3700.50, shown without the trailing zero.
    QTest::newRow("decimal sum") << u"SUM(FEE_AMT) from RVT08"_s << u"3700.5"_s;
    QTest::newRow("numeric 1234.50")
        << u"FEE_AMT from RVT08 where CLASS_NO = 'C9'"_s << u"1234.5"_s;
    // The smallest amount is 1200.00, and a whole number loses its decimal point as well.
    QTest::newRow("whole numeric") << u"MIN(FEE_AMT) from RVT08"_s << u"1200"_s;
    QTest::newRow("padded string") << u"STUD_NO from RVT08 where CLASS_NO = 'C9'"_s << u"王小明"_s;
}

void TestDbRoad::trimValueOfDatabaseValues() {
    QFETCH(QString, query);
    QFETCH(QString, text);
    QVERIFY(fixture_->connectDirectly());
    // %3 stands outside the quotes, so the amount reaches the database as a numeric literal,
    // unlike the texts around it.
    const QString insert = u"INSERT INTO RVT08 (BRANCH, CLASS_NO, STUD_NO, FEE_YM, FEE_AMT)"
                           " VALUES ('AA', '%1', '%2', '202401', %3)"_s;
    // The only row of class C9, so the queries that filter on it get exactly one value. Its
    // STUD_NO is padded on both sides.
    suite().exec({insert.arg(u"C9"_s, u" 王小明 "_s, u"1234.50"_s),
                  insert.arg(u"C1"_s, u"A"_s, u"1200.00"_s),
                  insert.arg(u"C1"_s, u"B"_s, u"1266.00"_s)});
    QString sql = u"select "_s + query;
    QCOMPARE(GetSqlValue(sql), text);
}

QTEST_GUILESS_MAIN(TestDbRoad)
#include "tst_db_road.moc"
