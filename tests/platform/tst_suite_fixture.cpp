/*
 * Builds the suite's fixture once per database engine and shows that a row put into its schema can
 * be read back unchanged, Chinese text included.
 */
#include "tests/support/suite_fixture.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The fixture itself: the schema exists and takes rows on both engines.
class TestSuiteFixture : public QObject {
    Q_OBJECT
private slots:
    void schemaTakesRows_data() {
        QTest::addColumn<int>("engine");
        QTest::newRow("sqlite") << int(SuiteFixture::Engine::SQLite);
        QTest::newRow("postgresql") << int(SuiteFixture::Engine::PostgreSQL);
    }
    void schemaTakesRows() {
        QFETCH(int, engine);
        SuiteFixture fixture{SuiteFixture::Engine(engine)};
        // An engine that cannot be reached skips its row with the fixture's reason, so the other
        // engine's row still counts.
        if (!fixture.isReady())
            QSKIP(qPrintable(fixture.reason()));
        fixture.grantRight(u"u1"_s);
        fixture.exec(
            u"INSERT INTO RVM01 (BRANCH, STUD_NO, NAME_CHI) VALUES ('AA', '1', '王小明')"_s);
        QSqlQuery query(fixture.database());
        QVERIFY(query.exec(u"SELECT NAME_CHI FROM RVM01"_s));
        // value(0) is readable only once next() has stepped onto the row.
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), u"王小明"_s);
    }
};

QTEST_GUILESS_MAIN(TestSuiteFixture)
#include "tst_suite_fixture.moc"
