/*
 * Tests theApplication in three parts: the splitting of the command line into eight properties,
 * the merging of a user's group rights, and the connection text for reports. The command line, the
 * launch state and gHdbc are global, so a test sets what it needs before it constructs a
 * theApplication, and cleanup() resets them afterwards. The rights tests put rows into a fixture
 * database and watch the wait pointer through a recorder. The last test opens a real ODBC
 * connection and hands its handle over in gHdbc.
 */
#include "data_access/launch.h"
#include "data_access/query.h"
#include "data_access/the_application.h"
#include "tests/db/launch_fixture.h"
#include "tests/support/recording_seams.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Listed in the order of the command line's arguments, so that a list index is an argument's
// position: PASSWORD is the sixth, for instance.
QStringList Properties(const theApplication &app) {
    return {app.CorpNo(),   app.UserID(),   app.Connect(), app.CorpDesc(),
            app.UserName(), app.PASSWORD(), app.Para1(),   app.Para2()};
}

// The eight properties, the first ones given, the others empty.
QStringList Filled(QStringList first) {
    // A null QString equals an empty one, so the padding matches a property however its emptiness
    // came about.
    while (first.size() < 8)
        first.append(QString());
    return first;
}

// The handle of an open Qt ODBC connection: the driver manager's connection handle.
odbc::ConnectionHandle HandleOf(const QSqlDatabase &db) {
    // The variant holds the handle itself, so constData() points to a handle and is dereferenced
    // once. The type name is checked first because the cast would misread a variant of another
    // type. The handle still belongs to the driver and is of use only while the connection is
    // open.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return nullptr;
    return *static_cast<odbc::ConnectionHandle const *>(handle.constData());
}

} // namespace

// The launch-parameter class: the command line it reads, the rights string from the group
// tables, and the report engine's connection text from ODBC.
class TestTheApplication : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void initializeFillsPositions_data();
    void initializeFillsPositions();
    void commandLineBeyondSixteenBits();

    void userProgPermit_data();
    void userProgPermit();
    void failingPermitQueryReleasesAndRestores();

    void reportConnectionWithoutHandle();
    void reportConnectionFromRealOdbcHandle_data();
    void reportConnectionFromRealOdbcHandle();

private:
    QTemporaryDir odbcFolder_;
};

void TestTheApplication::initTestCase() {
    // The data sources of this test, and no one else's.
    QVERIFY(odbcFolder_.isValid());
    // The driver manager looks up its data sources through this variable, so it is set before a
    // test connects. The file itself is written later, by the test that needs it.
    qputenv("ODBCINI", QFile::encodeName(odbcFolder_.filePath(u"odbc.ini"_s)));
}

// Runs after a failed test too. A failing QCOMPARE leaves its test at once, and without this reset
// gHdbc could go on naming a connection of that test.
void TestTheApplication::cleanup() {
    ResetLaunchState();
    SetCommandArgText(QString());
    gHdbc = nullptr;
}

void TestTheApplication::initializeFillsPositions_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("properties");

    QTest::newRow("empty") << QString() << Filled({});
    QTest::newRow("three arguments")
        << u"S01 u1 DSN=suite"_s << Filled({u"S01"_s, u"u1"_s, u"DSN=suite"_s});
    QTest::newRow("a ninth is ignored")
        << u"1 2 3 4 5 6 7 8 9"_s
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s};
    QTest::newRow("runs and outer spaces") << u"   a    b  "_s << Filled({u"a"_s, u"b"_s});
    QTest::newRow("quoted inner spaces")
        << u"S01 \"台北 總校\" x"_s << Filled({u"S01"_s, u"台北 總校"_s, u"x"_s});
    // Quotes are the one way to pass an empty argument: without them u1 would move up into the
    // first position.
    QTest::newRow("empty quotes keep the position")
        << u"\"\" u1 conn"_s << Filled({QString(), u"u1"_s, u"conn"_s});
    // A quote opens a quoted argument only as its first character. Here it is plain text, and the
    // space after c still parts the arguments.
    QTest::newRow("quote inside an unquoted argument")
        << u"ab\"c d"_s << Filled({u"ab\"c"_s, u"d"_s});
    // A closing quote counts only before a space or the end of the line. Followed by c it stays in
    // the text, and the argument runs on to the next space.
    QTest::newRow("quote then a letter inside a quoted argument")
        << u"\"ab\"cd ef"_s << Filled({u"ab\"cd"_s, u"ef"_s});
    QTest::newRow("quoted at the very end") << u"x \"a b\""_s << Filled({u"x"_s, u"a b"_s});
    // With no closing quote the rest of the line is one argument, its double space kept.
    QTest::newRow("unclosed quote runs to the end")
        << u"a \" b  c"_s << Filled({u"a"_s, u" b  c"_s});
}

void TestTheApplication::initializeFillsPositions() {
    QFETCH(QString, commandLine);
    QFETCH(QStringList, properties);
    SetCommandArgText(commandLine);
    const theApplication app;
    QCOMPARE(Properties(app), properties);
}

void TestTheApplication::commandLineBeyondSixteenBits() {
    // 32766 characters is the longest line that is read. One more and the line is not cut but
    // dropped, leaving all eight properties empty.
    const QString longest(32766, u'x');
    SetCommandArgText(longest);
    QCOMPARE(theApplication().CorpNo(), longest);
    SetCommandArgText(longest + u'x');
    QCOMPARE(Properties(theApplication()), Filled({}));
}

void TestTheApplication::userProgPermit_data() {
    QTest::addColumn<QStringList>("rows"); // "group|authority" for RV40613_1; "" for Null
    QTest::addColumn<QString>("rights");

    QTest::newRow("no row for the program") << QStringList() << QString();
    QTest::newRow("one group") << QStringList{u"G1|YNY"_s} << u"YNY"_s;
    // Rights merge place by place, and a Y from either group wins: YN and NY give YY.
    QTest::newRow("grants of two groups merge") << QStringList{u"G1|YN"_s, u"G2|NY"_s} << u"YY"_s;
    // The only Y stands past the twentieth place, so the cut removes it.
    QTest::newRow("cut to twenty")
        << QStringList{u"G1|NNNNNNNNNNNNNNNNNNNNY"_s} << u"NNNNNNNNNNNNNNNNNNNN"_s;
    QTest::newRow("surrounding blanks dropped") << QStringList{u"G1|  YN  "_s} << u"YN"_s;
    QTest::newRow("a Null row keeps the other's") << QStringList{u"G1|"_s, u"G2|NY"_s} << u"NY"_s;
    QTest::newRow("only Null") << QStringList{u"G1|"_s} << QString();
}

void TestTheApplication::userProgPermit() {
    QFETCH(QStringList, rows);
    QFETCH(QString, rights);
    LaunchFixture fixture;
    SuiteFixture &suite = fixture.suite();
    // A right counted by mistake would show at once: the rows for the other program and the other
    // user are all Y, while the case without rows expects an empty string.
    suite.exec(QStringList{
        // The user's groups, and rights that must not count: another program, another user.
        u"INSERT INTO PMT04 VALUES ('o''neil', 'G1')"_s,
        u"INSERT INTO PMT04 VALUES ('o''neil', 'G2')"_s,
        u"INSERT INTO PMT04 VALUES ('u2', 'G3')"_s,
        u"INSERT INTO PMT05 VALUES ('G1', 'RV40601_1', 'YYYYYYYYYY')"_s,
        u"INSERT INTO PMT05 VALUES ('G3', 'RV40613_1', 'YYYYYYYYYY')"_s,
    });
    for (const QString &row : rows) {
        const QStringList parts = row.split(u'|');
        QSqlQuery insert(suite.database());
        QVERIFY(insert.prepare(u"INSERT INTO PMT05 VALUES (?, 'RV40613_1', ?)"_s));
        insert.addBindValue(parts[0]);
        // An empty authority is bound as an invalid QVariant, which is stored as Null. The split
        // of "G1|" still yields two parts, so parts[1] exists.
        insert.addBindValue(parts[1].isEmpty() ? QVariant() : QVariant(parts[1]));
        QVERIFY(insert.exec());
    }
    QVERIFY(fixture.connectDirectly());
    // The quote in the user's name would end the SQL text early if the permit query did not escape
    // it.
    SetCommandArgText(u"S01 o'neil"_s);
    const theApplication app;
    // Created after the connection is made, so that the changes compared below are those of
    // GetUserProgPermit().
    pointer::RecordingBackend pointer;

    QCOMPARE(app.GetUserProgPermit(u"RV40613_1"_s), rights);
    // The pointer is switched on once and back off once, in that order, and the shared recordset
    // is released.
    QCOMPARE(pointer.changes, (QList<bool>{true, false}));
    QVERIFY(!gRecordset);
}

void TestTheApplication::failingPermitQueryReleasesAndRestores() {
    LaunchFixture fixture;
    QVERIFY(fixture.connectDirectly());
    // With the table gone the query fails while the connection itself stays good.
    fixture.suite().exec(u"DROP TABLE PMT05"_s);
    SetCommandArgText(u"S01 u1"_s);
    const theApplication app;
    pointer::RecordingBackend pointer;

    QVERIFY_THROWS_EXCEPTION(DbError, app.GetUserProgPermit(u"RV40613_1"_s));
    // An error must leave the same traces as success: pointer restored and recordset released. The
    // caller learns of it by the exception alone, with no message shown.
    QCOMPARE(pointer.changes, (QList<bool>{true, false}));
    QVERIFY(!gRecordset);
    QVERIFY(fixture.messages.shown.isEmpty());
}

void TestTheApplication::reportConnectionWithoutHandle() {
    SetCommandArgText(u"S01 u1 conn desc name secret"_s);
    const theApplication app;
    QCOMPARE(app.GetDataSourceName(gHdbc), QString());
    QCOMPARE(GetDatabaseName(gHdbc), QString());
    // Without a handle the data source falls back to ACCDS1 and the database name stays empty. UID
    // and PWD come from the second and sixth arguments.
    QCOMPARE(app.rptRmtConn(), u"DSN=ACCDS1;DSQ=;UID=u1;PWD=secret;"_s);
}

// A connection through Debian's SQLite ODBC driver, once by a data source of the test's
// odbc.ini and once without one.
void TestTheApplication::reportConnectionFromRealOdbcHandle_data() {
    QTest::addColumn<QString>("qtDatabaseName");
    QTest::addColumn<QString>("dataSource");
    QTest::newRow("data source") << u"rv_test_source"_s << u"rv_test_source"_s;
    // %1 takes the path of the fixture's database file. No data source is named here, so the text
    // must carry the ACCDS1 fallback.
    QTest::newRow("driver without a data source") << u"Driver=SQLite3;Database=%1"_s << u"ACCDS1"_s;
}

void TestTheApplication::reportConnectionFromRealOdbcHandle() {
    QFETCH(QString, qtDatabaseName);
    QFETCH(QString, dataSource);
    LaunchFixture fixture;
    const QString file = fixture.suite().folder() + u"/suite.sqlite"_s;
    {
        // The inner block closes the file, and so writes it out, before the driver manager has to
        // read it.
        QFile ini(odbcFolder_.filePath(u"odbc.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(
            QFile::encodeName(u"[rv_test_source]\nDriver=SQLite3\nDatabase=%1\n"_s.arg(file)));
    }
    {
        // The block ends the life of db before removeDatabase(), which expects no QSqlDatabase
        // object to be using the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QODBC"_s, u"odbc_handle"_s);
        db.setDatabaseName(qtDatabaseName.arg(file));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        gHdbc = HandleOf(db);
        QVERIFY(gHdbc);
        SetCommandArgText(u"S01 u1 conn desc name secret"_s);
        const theApplication app;
        QCOMPARE(app.rptRmtConn(), u"DSN=%1;DSQ=%2;UID=u1;PWD=secret;"_s.arg(dataSource, file));
        // Cleared before close(), since the handle ends with the connection.
        gHdbc = nullptr;
        db.close();
    }
    QSqlDatabase::removeDatabase(u"odbc_handle"_s);
}

QTEST_GUILESS_MAIN(TestTheApplication)
#include "tst_the_application.moc"
