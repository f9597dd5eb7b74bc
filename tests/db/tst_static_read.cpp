/*
 * Checks how DbConnection delivers query results, with the whole set of tests run once over SQLite
 * and once over PostgreSQL. The global data row names the engine, init() builds a new database
 * fixture from it before each test, and each test opens its own connection on that fixture's
 * connection text. Cells are then read by column number from the current row, with MoveNext()
 * stepping on, so the order of the rows matters as much as their values.
 */
#include "platform/db_client/db_connection.h"
#include "tests/support/suite_fixture.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Reading a result through the database's own client library: values that repeat down a column
// are shared, and must still come out with their own kind and text whatever came before them.
class TestStaticRead : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void repeatedValuesKeepTheirKinds();
    void manyRowsReadInOrder();
    void statementWithoutRowsLeavesConnectionUsable();

private:
    std::unique_ptr<SuiteFixture> fixture_;
};

// Rows added here are global: Qt Test repeats all the tests for each of them. The engine travels
// as an int and is cast back to the enum in init().
void TestStaticRead::initTestCase_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(SuiteFixture::Engine::SQLite);
    QTest::newRow("postgresql") << int(SuiteFixture::Engine::PostgreSQL);
}

void TestStaticRead::init() {
    QFETCH_GLOBAL(int, engine);
    // The old fixture goes first. Assignment alone would build the new one while the old one still
    // lived.
    fixture_.reset();
    fixture_ = std::make_unique<SuiteFixture>(SuiteFixture::Engine(engine));
    if (!fixture_->isReady())
        QSKIP(qPrintable(fixture_->reason()));
}

void TestStaticRead::repeatedValuesKeepTheirKinds() {
    // Neighbouring rows differ on purpose: FEE_WAY runs '1', Null, '1', '', '1' and FEE_AMT runs
    // 100, 100, 100.5, Null, 100. A cell wrongly taken over from the row above shows up as a wrong
    // value or a wrong Null.
    fixture_->exec({
        u"INSERT INTO RVT08 (BRANCH, CLASS_NO, STUD_NO, FEE_YM, FEE_WAY, FEE_AMT) VALUES"
        " ('AA', 'C1', 'S1', '202401', '1', 100),"
        " ('AA', 'C1', 'S2', '202401', NULL, 100),"
        " ('AA', 'C1', 'S3', '202402', '1', 100.5),"
        " ('AA', '班級A', 'S4', '202401', '', NULL),"
        " ('AA', 'C1', 'S5', '202401', '1', 100)"_s,
    });
    DbConnection connection;
    connection.Open(fixture_->connectionText());
    auto rows = connection.OpenStatic(
        u"SELECT CLASS_NO, FEE_YM, FEE_WAY, FEE_AMT, CASE WHEN STUD_NO = 'S2' THEN 7 ELSE 8 END"
        " FROM RVT08 ORDER BY STUD_NO"_s);
    const QList<QVariantList> expected = {
        {u"C1"_s, u"202401"_s, u"1"_s, 100.0, 8LL},
        {u"C1"_s, u"202401"_s, QVariant(), 100.0, 7LL},
        {u"C1"_s, u"202402"_s, u"1"_s, 100.5, 8LL},
        {u"班級A"_s, u"202401"_s, u""_s, QVariant(), 8LL},
        {u"C1"_s, u"202401"_s, u"1"_s, 100.0, 8LL},
    };
    QCOMPARE(rows->RecordCount(), long(expected.size()));
    for (const QVariantList &row : expected) {
        for (int c = 0; c < row.size(); ++c) {
            const QVariant value = rows->Value(c);
            // An invalid QVariant stands for Null, while the empty text of row S4 must be valid.
            // Comparing texts alone would take the two for the same.
            QVERIFY2(value.isValid() == row[c].isValid(), qPrintable(row[c].toString()));
            if (!row[c].isValid())
                continue;
            // SQLite keeps a whole-valued amount as an integer; both are numbers to readers.
            if (row[c].typeId() == QMetaType::Double)
                QCOMPARE(value.toDouble(), row[c].toDouble());
            else
                QCOMPARE(value, row[c]);
        }
        rows->MoveNext();
    }
}

void TestStaticRead::manyRowsReadInOrder() {
    QFETCH_GLOBAL(int, engine);
    const QString series =
        engine == int(SuiteFixture::Engine::SQLite)
            ? u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
              " SELECT i, 'M' || (i % 3), CASE WHEN i % 5 = 0 THEN NULL ELSE 'X' END FROM n"_s
            : u"SELECT i, 'M' || (i % 3), CASE WHEN i % 5 = 0 THEN NULL ELSE 'X' END"
              " FROM generate_series(1, 20000) i ORDER BY i"_s;
    DbConnection connection;
    connection.Open(fixture_->connectionText());
    auto rows = connection.OpenStatic(series);
    QCOMPARE(rows->RecordCount(), 20000L);
    // The count checked above keeps this loop from passing on an empty result. Row 5, for example,
    // must read 5, "M2" and Null.
    for (qlonglong i = 1; !rows->Eof(); ++i, rows->MoveNext()) {
        QCOMPARE(rows->Value(0), QVariant(i));
        QCOMPARE(rows->Value(1).toString(), u"M%1"_s.arg(i % 3));
        QCOMPARE(rows->Value(2).isValid(), i % 5 != 0);
    }
}

void TestStaticRead::statementWithoutRowsLeavesConnectionUsable() {
    QFETCH_GLOBAL(int, engine);
    DbConnection connection;
    connection.Open(fixture_->connectionText());
    if (engine == int(SuiteFixture::Engine::PostgreSQL)) {
        // A copy to the client is no result set; it must fail, not leave the connection waiting.
        QVERIFY_THROWS_EXCEPTION(DbError, connection.OpenStatic(u"COPY RYM00 TO STDOUT"_s));
    }
    // A statement without a result set still returns an object, with no columns. The SELECT after
    // it uses the same connection, as does the DELETE after the failed COPY.
    QCOMPARE(connection.OpenStatic(u"DELETE FROM RYM00"_s)->ColumnCount(), 0);
    QCOMPARE(connection.OpenStatic(u"SELECT COUNT(*) FROM RYM00"_s)->Value(0), QVariant(0LL));
}

QTEST_GUILESS_MAIN(TestStaticRead)
#include "tst_static_read.moc"
