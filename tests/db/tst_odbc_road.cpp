#include "data_access/launch.h"
#include "data_access/query.h"
#include "data_access/tokenizer.h"
#include "platform/db_client/db_connection.h"
#include "tests/db/launch_fixture.h"
#include "tests/support/odbc_sources.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString DatabaseName(const QString &text) {
    static const QRegularExpression name(u"Database=([^;]*)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return name.match(text).captured(1);
}

// A statement that runs for minutes on each database.
QString SlowStatement(bool postgres) {
    return postgres ? u"select count(*) from generate_series(1, 2000000000)"_s
                    : u"with recursive r(i) as (select 1 union all select i + 1 from r"
                      " where i < 2000000000) select count(*) from r"_s;
}

} // namespace

// The program's direct road through Debian's SQLite and PostgreSQL ODBC drivers, by a driver's
// text and by a data source: the same launch, dialect and promises as the roads of their own.
class TestOdbcRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void launchesReadOnlyInTheDatabasesDialect();
    void statementStopsAtItsTimeLimit();

private:
    std::unique_ptr<LaunchFixture> fixture_;
    QString odbcText_;
    bool postgres_ = false;
};

void TestOdbcRoad::initTestCase_data() {
    odbctest::AddDriverRows();
}

void TestOdbcRoad::init() {
    QFETCH_GLOBAL(int, engine);
    QFETCH_GLOBAL(int, form);
    fixture_.reset();
    fixture_ = std::make_unique<LaunchFixture>(SuiteFixture::Engine(engine));
    if (!fixture_->isReady())
        QSKIP(qPrintable(fixture_->reason()));
    postgres_ = engine == int(SuiteFixture::Engine::PostgreSQL);
    odbcText_ = odbctest::OdbcText(fixture_->suite().connectionText(), odbctest::Form(form));
}

void TestOdbcRoad::cleanup() {
    fixture_.reset();
}

void TestOdbcRoad::launchesReadOnlyInTheDatabasesDialect() {
    SuiteFixture &suite = fixture_->suite();
    suite.exec(u"INSERT INTO RYM00 (BRANCH, BRANCH_DESC) VALUES ('B1', '本校')"_s);
    suite.grantRight(u"u1"_s);
    // Sessions must not take the database's own setting, under which a backslash ends a text.
    if (postgres_)
        suite.exec(u"ALTER DATABASE %1 SET standard_conforming_strings = off"_s.arg(
            DatabaseName(suite.connectionText())));
    fixture_->writeConnectFile(odbcText_ + u",direct"_s);
    SetCommandArgText(u"u1 x B1 本校"_s);
    GetCommandArgs();

    QVERIFY(OpenConnection());
    QVERIFY(CheckProgramPermission(u"RV40613_1"_s));
    QVERIFY(fixture_->messages.shown.isEmpty());
    QCOMPARE(gConnection->DbmsName(), postgres_ ? u"PostgreSQL"_s : u"SQLite"_s);
    QCOMPARE(CurrentConcatOperator(), u"||"_s);

    QString sql = u"select BRANCH_DESC "_s + CurrentConcatOperator() + u" "_s +
                  SqlLiteral(u"\\"_s) + u" from RYM00 where BRANCH = "_s + SqlLiteral(u"B1"_s);
    QCOMPARE(GetSqlValue(sql), u"本校\\"_s);
    QString write = u"delete from RYM00"_s;
    QVERIFY_THROWS_EXCEPTION(DbError, OpenQuery(write));
    ReleaseDataObjects();
    QCOMPARE(LookupValues(u"Count(*)"_s, u"RYM00"_s), u"1"_s);
    SetCommandArgText(QString());
}

// The SQLite driver takes a query timeout and ignores it: the road stops the statement itself.
void TestOdbcRoad::statementStopsAtItsTimeLimit() {
    DbConnection connection;
    DbConnection::Options options;
    options.readOnly = true;
    options.statementTimeoutMs = 300;
    connection.Open(odbcText_, QString(), options);
    QElapsedTimer clock;
    clock.start();
    try {
        connection.OpenStatic(SlowStatement(postgres_));
        QFAIL("the statement must be stopped");
    } catch (const DbError &error) {
        QVERIFY2(error.text().contains(u"查詢超過時間限制"_s), qPrintable(error.text()));
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The connection goes on.
    QCOMPARE(connection.OpenStatic(u"select 7"_s)->Value(0).toLongLong(), 7LL);
}

QTEST_GUILESS_MAIN(TestOdbcRoad)
#include "tst_odbc_road.moc"
