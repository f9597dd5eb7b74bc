/*
 * Calls RunSampleDb inside the test process and judges it by its exit code and its captured
 * output. runTool hands it a fixed date and two streams that write into strings. The cases expect
 * 2 for wrong arguments, 1 for a run that fails and 0 for success, and they search the output for
 * passwords that were part of the input. SQLite samples go into temporary directories, while the
 * PostgreSQL case takes its database from SuiteFixture and is skipped when that is not ready.
 */
#include "tests/sample_db/sample_checks.h"
#include "tests/support/suite_fixture.h"

#include "tools/sample_db/sample_db_command.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed day in place of the clock, so that the result of a run does not depend on when the tests
// run.
const QDate kToday(2024, 11, 15);

struct ToolRun {
    int exitCode = 0;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &arguments) {
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.exitCode = RunSampleDb(arguments, kToday, out, err);
    // Flushed before run is returned, so that both strings are complete whatever the streams may
    // still hold back.
    out.flush();
    err.flush();
    return run;
}

} // namespace

// rv_sample_db: its arguments, its one transaction, and the secrets it must not print.
class TestSampleDbTool : public QObject {
    Q_OBJECT
private slots:
    void badArgumentsGiveUsage_data();
    void badArgumentsGiveUsage();
    void writesSqliteOnceUnlessReplaced();
    void sameArgumentsSameFile();
    void failedConnectionPrintsNoPassword();
    void writesPostgres();
};

// The reason column is a fragment that the error output must contain, not the whole message.
void TestSampleDbTool::badArgumentsGiveUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing") << QStringList() << u"name exactly one database"_s;
    QTest::newRow("two databases")
        << QStringList{u"--sqlite"_s, u"a"_s, u"--connection"_s, u"Provider=SQLite"_s}
        << u"name exactly one database"_s;
    QTest::newRow("missing value") << QStringList{u"--sqlite"_s} << u"--sqlite needs a value"_s;
    QTest::newRow("scale 0") << QStringList{u"--sqlite"_s, u"a"_s, u"--scale"_s, u"0"_s}
                             << u"--scale takes a whole number from 1 to 3333"_s;
    QTest::newRow("scale text") << QStringList{u"--sqlite"_s, u"a"_s, u"--scale"_s, u"x"_s}
                                << u"--scale takes a whole number"_s;
    QTest::newRow("negative seed") << QStringList{u"--sqlite"_s, u"a"_s, u"--seed"_s, u"-1"_s}
                                   << u"--seed takes a whole number"_s;
    // November has 30 days: eight digits are not enough, the date must exist.
    QTest::newRow("bad date") << QStringList{u"--sqlite"_s, u"a"_s, u"--date"_s, u"20241131"_s}
                              << u"--date takes a date YYYYMMDD"_s;
    QTest::newRow("unknown option")
        << QStringList{u"--sqlite"_s, u"a"_s, u"--fast"_s} << u"unknown option --fast"_s;
    // A stray argument may be a piece of a connection text, so the message has to report it
    // without repeating it. The search for topsecret in the test is there for this row.
    QTest::newRow("stray secret") << QStringList{u"--sqlite"_s, u"a"_s, u"Password=topsecret"_s}
                                  << u"unexpected argument"_s;
}

void TestSampleDbTool::badArgumentsGiveUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY(run.err.contains(u"usage: rv_sample_db"_s));
    QVERIFY(!run.err.contains(u"topsecret"_s));
    QVERIFY(run.out.isEmpty());
    // Rows that name an SQLite file call it "a". Its absence from the working directory shows that
    // wrong arguments are refused before a file is made; an "a" lying there beforehand would fail
    // the test too.
    QVERIFY(!QFile::exists(u"a"_s));
}

void TestSampleDbTool::writesSqliteOnceUnlessReplaced() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"sample.sqlite"_s);
    const QStringList arguments = {u"--sqlite"_s, file, u"--branches"_s, u"1"_s};
    ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(u"PMC01 5, "_s) && run.out.count(u'\n') == 1, qPrintable(run.out));
    // RYM00 holds one row more than the branches asked for: 2 for one branch here, 3 for two
    // branches below.
    QVERIFY(run.out.contains(u"RYM00 2, "_s));

    // The same arguments again: without --replace the existing tables make the run fail.
    run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"already holds the suite tables PMC01"_s), qPrintable(run.err));
    QVERIFY(QFile::exists(file)); // a file the run did not create stays

    // The list now names --branches twice, first 1 and then 2. The count of 3 below shows that the
    // later value wins.
    run = runTool(arguments + QStringList{u"--replace"_s, u"--branches"_s, u"2"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(u"RYM00 3, "_s), qPrintable(run.out));
}

void TestSampleDbTool::sameArgumentsSameFile() {
    QTemporaryDir dir;
    QByteArray digest[2];
    for (int i = 0; i < 2; ++i) {
        const QString file = dir.filePath(u"s%1.sqlite"_s.arg(i));
        QCOMPARE(runTool({u"--sqlite"_s, file, u"--seed"_s, u"42"_s}).exitCode, 0);
        const QString name = u"digest%1"_s.arg(i);
        {
            // The inner block ends the life of db before removeDatabase, which needs every handle
            // on the connection to be gone. Each round also has its own connection name.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            digest[i] = samplechecks::tableDigest(db, u"RVT08"_s) +
                        samplechecks::tableDigest(db, u"RVT09"_s);
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Table contents are compared and not the bytes of the two files.
    QCOMPARE(digest[1], digest[0]);
}

void TestSampleDbTool::failedConnectionPrintsNoPassword() {
    // Port 1 on loopback: nothing listens, the connection is refused at once.
    const ToolRun run =
        runTool({u"--connection"_s, u"Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=x;"
                                    "User ID=u;Password=hunter2pw"_s});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"cannot connect to PostgreSQL"_s), qPrintable(run.err));
    QVERIFY(!run.err.contains(u"hunter2pw"_s));
    QVERIFY(!run.out.contains(u"hunter2pw"_s));

    // This text has no Provider and spells the key PWD, so keeping the password out of the output
    // must not depend on the spelling used above.
    const ToolRun odbc = runTool({u"--connection"_s, u"DSN=suite;PWD=hunter2pw"_s});
    QCOMPARE(odbc.exitCode, 1);
    QVERIFY(!odbc.err.contains(u"hunter2pw"_s));
}

void TestSampleDbTool::writesPostgres() {
    SuiteFixture fixture{SuiteFixture::Engine::PostgreSQL};
    if (!fixture.isReady())
        QSKIP(qPrintable(fixture.reason()));
    // Takes what lies between "Password=" and the next semicolon.
    const QString password =
        fixture.connectionText().section(u"Password="_s, 1).section(u';', 0, 0);
    // The fixture has made the tables already.
    ToolRun run = runTool({u"--connection"_s, fixture.connectionText()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"already holds the suite tables"_s), qPrintable(run.err));
    run = runTool({u"--connection"_s, fixture.connectionText(), u"--replace"_s});
    QCOMPARE(run.exitCode, 0);
    // An empty password would make the two searches meaningless, so the test first insists on
    // having one.
    QVERIFY(!password.isEmpty() && !run.out.contains(password) && !run.err.contains(password));
    QSqlQuery query(fixture.database());
    QVERIFY(query.exec(u"SELECT COUNT(*) FROM RVT08"_s) && query.next());
    // The count comes from the fixture's connection, not from the tool's report. The comma after
    // the number keeps 12 from matching 120.
    QVERIFY2(run.out.contains(u"RVT08 %1,"_s.arg(query.value(0).toLongLong())),
             qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestSampleDbTool)
#include "tst_sample_db_tool.moc"
