/*
 * Fills databases with GenerateSample and reads them back to check what it promises. The tests
 * compare digests across runs, seeds and engines, run counting queries for cases that must or must
 * not occur, weigh payments against fees, and look at names and texts. The last two make
 * generation fail and check that no rows stay behind. SuiteFixture supplies the databases with
 * their tables, samplechecks the digests and group states, and count the single numbers. Tests
 * that use PostgreSQL are skipped when its fixture is not ready.
 */
#include "tests/sample_db/sample_checks.h"
#include "tests/support/suite_fixture.h"

#include "platform/db_client/db_error.h"
#include "platform/system/code_page.h"
#include "tools/sample_db/sample_generator.h"
#include "tools/sample_db/sample_names.h"
#include "tools/sample_db/suite_schema.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace samplechecks;

namespace {

// The SQL in the tests repeats this day as text, as '202411' and '20241115', so a change here has
// to be made there as well.
const QDate kToday(2024, 11, 15);

// Scale 1 cut down to two branches. Equal seeds give equal options, which the repeatability tests
// rely on.
SampleOptions smallSample(quint64 seed = 7) {
    SampleOptions options = SampleOptionsForScale(1, seed, kToday);
    options.branches = 2;
    return options;
}

// One digest per suite table under the table's name, so comparing two results covers all suite
// tables at once.
QHash<QString, QByteArray> digests(QSqlDatabase &db) {
    QHash<QString, QByteArray> result;
    for (const QString &table : SuiteTableNames())
        result.insert(table, tableDigest(db, table));
    return result;
}

// For queries whose first row starts with a number. Failure is thrown and not checked with a QTest
// macro, since those leave by a plain return that does not fit a function with a result. The SQL
// serves as the error text and so names the query that failed.
qint64 count(QSqlDatabase &db, const QString &sql) {
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        throw DbError(sql);
    return query.value(0).toLongLong();
}

// The engine travels as an int, a type that QFETCH knows without registration; the tests cast it
// back.
void addEngineRows() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(SuiteFixture::Engine::SQLite);
    QTest::newRow("postgresql") << int(SuiteFixture::Engine::PostgreSQL);
}

} // namespace

// The generated sample: the same rows for the same options, and the cases that the screen's
// tests and the benchmarks look for.
class TestSampleGenerator : public QObject {
    Q_OBJECT
private slots:
    void sameOptionsSameRows_data() { addEngineRows(); }
    void sameOptionsSameRows();
    void bothEnginesHoldTheSameRows();
    void rowsCoverWhatTheProgramReads_data();
    void rowsCoverWhatTheProgramReads();
    void paymentsAgreeAndCoverEveryOutcome_data() { addEngineRows(); }
    void paymentsAgreeAndCoverEveryOutcome();
    void studentNumbersAndChineseTexts();
    void failureLeavesNothingWritten();
    void badOptionsAreRefused();
};

void TestSampleGenerator::sameOptionsSameRows() {
    QFETCH(int, engine);
    SuiteFixture first{SuiteFixture::Engine(engine)};
    SuiteFixture second{SuiteFixture::Engine(engine)};
    SuiteFixture otherSeed{SuiteFixture::Engine(engine)};
    if (!first.isReady())
        QSKIP(qPrintable(first.reason()));
    const SampleCounts counts = GenerateSample(first.database(), smallSample());
    // Compares only how many tables were reported. The digests below compare the rows themselves.
    QCOMPARE(GenerateSample(second.database(), smallSample()).size(), counts.size());
    GenerateSample(otherSeed.database(), smallSample(8));

    const QHash<QString, QByteArray> expected = digests(first.database());
    QCOMPARE(digests(second.database()), expected);
    const QHash<QString, QByteArray> other = digests(otherSeed.database());
    // Without a difference here, a generator that ignored its seed would pass the comparison
    // above.
    QVERIFY(other[u"RVT08"_s] != expected[u"RVT08"_s]);
    QVERIFY(other[u"RVM01"_s] != expected[u"RVM01"_s]);
    // The reference rows do not depend on the seed.
    QCOMPARE(other[u"PMT01"_s], expected[u"PMT01"_s]);
    QCOMPARE(other[u"RYM00"_s], expected[u"RYM00"_s]);
    // The reported counts must match what the tables really hold.
    for (const TableCount &table : counts)
        QCOMPARE(table.rows, count(first.database(), u"SELECT COUNT(*) FROM "_s + table.table));
}

void TestSampleGenerator::bothEnginesHoldTheSameRows() {
    SuiteFixture sqlite;
    SuiteFixture postgres{SuiteFixture::Engine::PostgreSQL};
    if (!postgres.isReady())
        QSKIP(qPrintable(postgres.reason()));
    GenerateSample(sqlite.database(), smallSample());
    GenerateSample(postgres.database(), smallSample());
    // This can hold only because the digests write amounts with two decimals and sort the rows,
    // which evens out how the engines differ.
    QCOMPARE(digests(postgres.database()), digests(sqlite.database()));
}

void TestSampleGenerator::rowsCoverWhatTheProgramReads_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("expectRows");
    // With expectRows false a query states a rule: it counts the rows that break it and must find
    // none. With true it names a case that the sample has to contain.
    const auto row = [](const char *name, const QString &sql, bool expectRows) {
        QTest::newRow(name) << sql << expectRows;
    };
    row("per-term fee lines", u"SELECT COUNT(*) FROM RVT08 WHERE FEE_WAY = '1'"_s, true);
    row("monthly fee lines", u"SELECT COUNT(*) FROM RVT08 WHERE FEE_WAY = '2'"_s, true);
    row("no other way", u"SELECT COUNT(*) FROM RVT08 WHERE FEE_WAY NOT IN ('1', '2')"_s, false);
    row("negative discounts", u"SELECT COUNT(*) FROM RVT08 WHERE DISC_AMT < 0"_s, true);
    row("no positive discount", u"SELECT COUNT(*) FROM RVT08 WHERE DISC_AMT > 0"_s, false);
    row("no fee of 0 or less", u"SELECT COUNT(*) FROM RVT08 WHERE NOT FEE_AMT > 0"_s, false);
    // ROUND without a second argument drops the cents, so 82.50 differs from its rounded value and
    // is counted, while 12000 is not.
    row("fees with cents", u"SELECT COUNT(*) FROM RVT08 WHERE FEE_AMT <> ROUND(FEE_AMT)"_s, true);
    row("discounts with cents", u"SELECT COUNT(*) FROM RVT08 WHERE DISC_AMT <> ROUND(DISC_AMT)"_s,
        true);
    // Months are compared as texts. That follows the calendar because the year comes first and all
    // have six characters, which a row below checks.
    row("months before today", u"SELECT COUNT(*) FROM RVT08 WHERE FEE_YM < '202411'"_s, true);
    row("months after today", u"SELECT COUNT(*) FROM RVT08 WHERE FEE_YM > '202411'"_s, true);
    row("months are YYYYMM", u"SELECT COUNT(*) FROM RVT08 WHERE LENGTH(FEE_YM) <> 6"_s, false);
    row("fee lines of unknown classes",
        u"SELECT COUNT(*) FROM RVT08 F WHERE NOT EXISTS (SELECT 1 FROM RVM02 C"
        " WHERE C.BRANCH = F.BRANCH AND C.CLASS_KEY = F.CLASS_NO)"_s,
        false);
    row("fee lines of unknown students",
        u"SELECT COUNT(*) FROM RVT08 F WHERE NOT EXISTS (SELECT 1 FROM RVM01 S"
        " WHERE S.BRANCH = F.BRANCH AND S.STUD_NO = F.STUD_NO)"_s,
        false);
    row("fee kinds without description",
        u"SELECT COUNT(*) FROM RVT08 F WHERE NOT EXISTS (SELECT 1 FROM RVC05 K"
        " WHERE K.BRANCH = F.BRANCH AND K.FEE_KIND = F.FEE_KIND)"_s,
        false);
    row("classes of unknown kinds",
        u"SELECT COUNT(*) FROM RVM02 C WHERE NOT EXISTS (SELECT 1 FROM RVC02 K"
        " WHERE K.CLASS_KIND = C.CLASS_KIND)"_s,
        false);
    row("open classes", u"SELECT COUNT(*) FROM RVM02 WHERE STATUS_CODE = '1'"_s, true);
    row("closed classes", u"SELECT COUNT(*) FROM RVM02 WHERE STATUS_CODE = '0'"_s, true);
    // The outer SELECT on branch AA only carries the comparison and yields something just when it
    // holds. Of 100 classes 25 may be closed, as 4 * 25 is not above 100; 26 would give 104 and
    // fail.
    row("more than a quarter closed",
        u"SELECT COUNT(*) FROM RYM00 WHERE BRANCH = 'AA' AND 4 * (SELECT COUNT(*) FROM RVM02"
        " WHERE STATUS_CODE = '0') > (SELECT COUNT(*) FROM RVM02)"_s,
        false);
    // One distinct term gives 0 and two give 1, so the usual test for more than 0 asks for at
    // least two terms.
    row("both terms", u"SELECT COUNT(DISTINCT CLASS_TERM) - 1 FROM RVM02"_s, true);
    // ROC years count from 1911, so 112 and 113 are 2023 and 2024.
    row("ROC years", u"SELECT COUNT(*) FROM RVM02 WHERE CLASS_YEAR NOT IN ('112', '113')"_s, false);
    row("branch AA", u"SELECT COUNT(*) FROM RYM00 WHERE BRANCH = 'AA' AND BRANCH_DESC <> ''"_s,
        true);
    row("connection test of a direct connection", u"SELECT COUNT(*) FROM RYM00"_s, true);
    row("connection test of a remote connection", u"SELECT COUNT(*) FROM FNC01"_s, true);
    // The placeholder takes a quoted user name. Admin and guest run the same text, so only the
    // rows in the tables can make the results differ.
    const QString permission = u"Select COUNT(*) FROM PMC01 A ,PMT03 B ,PMT01 C WHERE"
                               " A.USER_ID=%1 AND A.USER_ID=B.USER_ID AND"
                               " B.GROUP_ID=C.GROUP_ID AND PROG_ID='RV40613_1'"_s;
    row("admin may run the program", permission.arg(u"'admin'"_s), true);
    row("guest may not", permission.arg(u"'guest'"_s), false);
    row("admin's rights strings",
        u"SELECT COUNT(*) FROM PMT05 WHERE PROG_ID = 'RV40613_1' AND GP_ID IN"
        " (SELECT GP_ID FROM PMT04 WHERE USER_ID = 'admin')"_s,
        true);
    // Taking out each Y and N must leave an empty text: 'YYN' becomes '', while 'Y N' keeps its
    // blank and would be counted.
    row("rights strings of Y and N only",
        u"SELECT COUNT(*) FROM PMT05 WHERE REPLACE(REPLACE(AUTHORITY, 'Y', ''), 'N', '') <> ''"_s,
        false);
}

void TestSampleGenerator::rowsCoverWhatTheProgramReads() {
    QFETCH(QString, sql);
    QFETCH(bool, expectRows);
    SuiteFixture fixture;
    // Each row of the table gets a fresh database with the full sample of scale 1, not the one cut
    // down by smallSample.
    GenerateSample(fixture.database(), SampleOptionsForScale(1, 1, kToday));
    QCOMPARE(count(fixture.database(), sql) > 0, expectRows);
}

void TestSampleGenerator::paymentsAgreeAndCoverEveryOutcome() {
    QFETCH(int, engine);
    SuiteFixture fixture{SuiteFixture::Engine(engine)};
    if (!fixture.isReady())
        QSKIP(qPrintable(fixture.reason()));
    // Even a tiny branch has every outcome.
    SampleOptions options = smallSample();
    options.branches = 1;
    options.studentsPerBranch = 2;
    GenerateSample(fixture.database(), options);

    QStringList orphans;
    const QHash<QString, GroupState> states = groupStates(fixture.database(), &orphans);
    // An orphan is a payment or payment record whose group has no fee lines.
    QVERIFY2(orphans.isEmpty(), qPrintable(orphans.join(u", "_s)));
    int missing = 0, partial = 0, full = 0, over = 0;
    for (auto it = states.begin(); it != states.end(); ++it) {
        const GroupState &group = it.value();
        // Discounts are negative and already part of due, so this also says that no discount uses
        // up the whole fee.
        QVERIFY2(group.due > 0, qPrintable(it.key()));
        // RVM05 and RVT09 describe the same payments: a group has rows in both or in neither, with
        // equal sums.
        QCOMPARE(group.hasPaid, group.hasRecords);
        QCOMPARE(group.paid, group.paymentRecords);
        // The flag decides, not a sum of 0. For a due of 10000 cents, 8250 paid counts as partial,
        // 10000 as full and 10050 as over.
        if (!group.hasPaid)
            ++missing;
        else if (group.paid < group.due)
            ++partial;
        else if (group.paid == group.due)
            ++full;
        else
            ++over;
    }
    QVERIFY(missing > 0);
    QVERIFY(partial > 0);
    QVERIFY(full > 0);
    QVERIFY(over > 0);
    // Dates are compared as texts, which works because the length check holds them to eight
    // characters. No payment may lie after kToday or be 0 or less.
    QCOMPARE(count(fixture.database(), u"SELECT COUNT(*) FROM RVT09 WHERE LENGTH(PAY_DATE) <> 8 OR"
                                       " PAY_DATE > '20241115' OR NOT PAY_AMT > 0"_s),
             0);
}

void TestSampleGenerator::studentNumbersAndChineseTexts() {
    SuiteFixture fixture;
    GenerateSample(fixture.database(), SampleOptionsForScale(2, 3, kToday));
    QSqlQuery query(fixture.database());
    QVERIFY(query.exec(u"SELECT BRANCH, STUD_NO, NAME_CHI, NAME_ENG FROM RVM01"_s));
    // The hyphen stands last in the brackets and so means itself, not a range.
    const QRegularExpression ascii(u"^[A-Za-z' -]+$"_s);
    while (query.next()) {
        const QString branch = query.value(0).toString();
        const QString number = query.value(1).toString();
        // The branch code followed by exactly five digits, such as AA00001 for branch AA. The code
        // goes into the pattern unescaped, so it must hold no characters special to regular
        // expressions.
        QVERIFY2(QRegularExpression(u"^"_s + branch + u"\\d{5}$"_s).match(number).hasMatch(),
                 qPrintable(number));
        QVERIFY2(ascii.match(query.value(3).toString()).hasMatch(), qPrintable(number));
    }
    // Pairs of a table and its column of Chinese text, put into the query below as %2 and %1.
    const QString texts[][2] = {
        {u"RVM01"_s, u"NAME_CHI"_s},        {u"RVM02"_s, u"CLASS_NAME_CHI"_s},
        {u"RVC02"_s, u"CLASS_KIND_DESC"_s}, {u"RVC05"_s, u"FEE_KIND_DESC"_s},
        {u"RYM00"_s, u"BRANCH_DESC"_s},     {u"PMC01"_s, u"USER_NAME"_s},
        {u"FNC01"_s, u"FNC_DESC"_s}};
    for (const auto &text : texts) {
        QVERIFY(query.exec(u"SELECT %1 FROM %2"_s.arg(text[1], text[0])));
        while (query.next()) {
            const QString value = query.value(0).toString();
            QVERIFY2(!value.isEmpty() && !value.contains(u' '), qPrintable(text[0]));
            // A question mark in the encoded bytes is taken as the trace of a character that the
            // code page lacks.
            QVERIFY2(!codepage::Encode(value).contains('?'), qPrintable(value));
        }
    }
    // Also the characters this seed happened not to draw.
    const QString all = samplenames::AllNameCharacters();
    // The round trip also catches a character that is encoded without a question mark but decoded
    // as another one.
    QCOMPARE(codepage::Decode(codepage::Encode(all)), all);
}

void TestSampleGenerator::failureLeavesNothingWritten() {
    SuiteFixture fixture;
    // A user row that the sample writes too: the insert fails after many rows went in.
    fixture.exec(u"INSERT INTO PMC01 (USER_ID, USER_NAME) VALUES ('guest', 'x')"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, GenerateSample(fixture.database(), smallSample()));
    // PMC01 still holds the one row inserted beforehand. All other tables must be empty, so
    // whatever went in before the failure has been rolled back.
    for (const QString &table : SuiteTableNames())
        QCOMPARE(count(fixture.database(), u"SELECT COUNT(*) FROM "_s + table),
                 table == u"PMC01"_s ? 1 : 0);
}

void TestSampleGenerator::badOptionsAreRefused() {
    SuiteFixture fixture;
    SampleOptions options = smallSample();
    options.studentsPerBranch = 100000; // student numbers have five digits
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GenerateSample(fixture.database(), options));
    // Back to valid options, so that the null date alone can cause the second refusal.
    options = smallSample();
    options.today = QDate();
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GenerateSample(fixture.database(), options));
    // Neither refused call may have written its reference rows.
    QCOMPARE(count(fixture.database(), u"SELECT COUNT(*) FROM RYM00"_s), 0);
}

QTEST_GUILESS_MAIN(TestSampleGenerator)
#include "tst_sample_generator.moc"
