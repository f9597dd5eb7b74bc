/*
 * Runs the generated receivables SQL on small seeded SQLite and PostgreSQL databases, and checks
 * parts of that SQL as plain text. The fixtures are built once, before the first test, and shared
 * by the tests that execute SQL. These skip their data row when the engine is not ready, then turn
 * the result into lists of texts through run() and compare it whole, order included. The remaining
 * tests compare only the text of the filter or the statement, so they need no engine. Expected
 * values follow from the seeded rows, so a change there must be carried into both data tables.
 */
#include "data_access/receivables/receivables_statement.h"
#include "tests/support/suite_fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Branch B1 with one class of its own (C1); C3 is a class of branch B2 only. Student B100001 of
// B2 is another child than B100001 of B1. Payments of B2 and of another collection way share keys
// with B1's groups and must never count.
const QStringList kSuiteRows = {
    u"INSERT INTO RVC02 VALUES ('K1', '本科')"_s,
    u"INSERT INTO RVM02 VALUES ('B1', 'C1', 'C1', '一年甲班', '2023', '1', 'K1', '1')"_s,
    u"INSERT INTO RVM02 VALUES ('B2', 'C3', 'C3', '別校班', '2023', '1', 'K1', '1')"_s,
    u"INSERT INTO RVM01 VALUES ('B1', '42', '李四', 'Lee Sze')"_s,
    u"INSERT INTO RVM01 VALUES ('B1', 'B100042', '陳大文', 'Chan Tai Man')"_s,
    u"INSERT INTO RVM01 VALUES ('B1', 'B100001', '王小明', 'O''Neil Wong')"_s,
    u"INSERT INTO RVM01 VALUES ('B1', 'B100000', '趙零', 'Chiu Ling')"_s,
    u"INSERT INTO RVM01 VALUES ('B2', 'B100001', '張小華', 'Cheung Siu Wah')"_s,
    u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100042', '202301', '1', 'F1', 1000, -100)"_s,
    u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100042', '202301', '1', 'F2', 500, 0)"_s,
    u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100042', '202302', '2', 'F1', 1000, 0)"_s,
    u"INSERT INTO RVT08 VALUES ('B1', 'C1', '42', '202301', '1', 'F1', 800, 0)"_s,
    u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100001', '202302', '', 'F1', 200, 0)"_s,
    u"INSERT INTO RVT08 VALUES ('B1', 'C3', 'B100001', '202303', '1', 'F1', 300, 0)"_s,
    u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100000', '202304', '1', 'F1', 50, 0)"_s,
    u"INSERT INTO RVT08 VALUES ('B2', 'C1', 'B100042', '202301', '1', 'F1', 999, 0)"_s,
    u"INSERT INTO RVT09 VALUES ('B1', 'B100042', 'C1', '202301', '1', '20230105', 600)"_s,
    u"INSERT INTO RVT09 VALUES ('B1', 'B100042', 'C1', '202301', '1', '20230120', 400)"_s,
    u"INSERT INTO RVT09 VALUES ('B2', 'B100042', 'C1', '202301', '1', '20231231', 5000)"_s,
    u"INSERT INTO RVT09 VALUES ('B1', 'B100042', 'C1', '202302', '1', '20230301', 10)"_s,
    u"INSERT INTO RVM05 VALUES ('B1', 'B100042', 'C1', '202301', '1', 600)"_s,
    u"INSERT INTO RVM05 VALUES ('B1', 'B100042', 'C1', '202301', '1', 400)"_s,
    u"INSERT INTO RVM05 VALUES ('B2', 'B100042', 'C1', '202301', '1', 5000)"_s,
    u"INSERT INTO RVM05 VALUES ('B1', 'B100042', 'C1', '202302', '1', 10)"_s,
};

// The amounts come back as integers, doubles or numeric texts depending on the engine.
constexpr int kAmountColumns[] = {6, 7, 8, 10, 11};

// Brings one value to a text that is equal on both engines. Amount columns go through double, so
// 1500, 1500.0 and the text 1500.00 all become 1500. QString::number() keeps six significant
// digits by default, so a seeded sum of 1000000 would read 1e+06.
QString Shown(const QVariant &value, int column) {
    if (value.isNull())
        return u"NULL"_s;
    for (int amount : kAmountColumns) {
        if (column == amount)
            return QString::number(value.toDouble());
    }
    return value.toString();
}

// The order of the five texts is the contract with ToCriteria(), which reads them back by index;
// {} in a call leaves that criterion empty.
QStringList Criteria(const QString &start, const QString &end, const QString &classKeys,
                     const QString &studentNo, const QString &name) {
    return {start, end, classKeys, studentNo, name};
}

// value() returns an empty text past the end of the list, so the empty list of the case without
// criteria leaves all five texts empty.
QueryCriteria ToCriteria(const QStringList &texts) {
    QueryCriteria criteria;
    criteria.feeYmStart = texts.value(0);
    criteria.feeYmEnd = texts.value(1);
    criteria.classKeys = texts.value(2);
    criteria.studentNo = texts.value(3);
    criteria.nameChi = texts.value(4);
    return criteria;
}

// Class C1 as the statement joins it: name, year, term and the description looked up in RVC02, so
// the last piece is 本科 and not the key K1.
const QString kClassText = u"一年甲班;2023;1;本科"_s;

} // namespace

// The receivables statement run on the suite database: what each grouping returns, in which order,
// and which groups each criterion keeps.
class TestReceivablesStatement : public QObject {
    Q_OBJECT

    std::map<int, std::unique_ptr<SuiteFixture>> fixtures_;

    // Every row of the statement, one text per column ("NULL" for a null value).
    QList<QStringList> run(int engine, const QueryCriteria &criteria, ReportKind kind) {
        // at() throws for an engine without an entry, so initTestCase() must have run. Callers
        // test isReady() before they call this.
        SuiteFixture &fixture = *fixtures_.at(engine);
        QSqlQuery query(fixture.database());
        // Has to be set before exec(). The rows are read once from first to last, so the result
        // need not be cached for moving back.
        query.setForwardOnly(true);
        const QString sql = ReceivablesStatement(criteria, kind, u"B1"_s, u"||"_s);
        QList<QStringList> rows;
        if (!query.exec(sql)) // shows the database's text in the failed comparison
            rows << QStringList{query.lastError().text(), sql};
        while (query.next()) {
            QStringList row;
            for (int column = 0; column < query.record().count(); ++column)
                row << Shown(query.value(column), column);
            rows << row;
        }
        return rows;
    }

private slots:
    void initTestCase() {
        for (auto engine : {SuiteFixture::Engine::SQLite, SuiteFixture::Engine::PostgreSQL}) {
            auto fixture = std::make_unique<SuiteFixture>(engine);
            // A fixture that is not ready gets no rows but is still stored, because the tests look
            // it up to read its reason() for the skip.
            if (fixture->isReady())
                fixture->exec(kSuiteRows);
            fixtures_[int(engine)] = std::move(fixture);
        }
    }
    void cleanupTestCase() { fixtures_.clear(); }

    void columnsAndOrder_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QStringList>>("expected");
        // Six groups in the order class, month, student, way. For B100042 in 202301 the fees 1000
        // and 500 give 1500, the payments 600 and 400 give 1000, and the later of the two dates is
        // shown. Its 202302 group has way 2, so the payment of 10 under way 1 stays out and date
        // and paid sum are null. C3 has no class row in B1, hence its null class text.
        const QList<QStringList> byClass = {
            {u"C1"_s, kClassText, u"202301"_s, u"42"_s, u"李四"_s, u"1"_s, u"800"_s, u"0"_s, u"0"_s,
             u"NULL"_s, u"NULL"_s, u"0"_s},
            {u"C1"_s, kClassText, u"202301"_s, u"B100042"_s, u"陳大文"_s, u"1"_s, u"1500"_s,
             u"-100"_s, u"0"_s, u"20230120"_s, u"1000"_s, u"0"_s},
            {u"C1"_s, kClassText, u"202302"_s, u"B100001"_s, u"王小明"_s, u""_s, u"200"_s, u"0"_s,
             u"0"_s, u"NULL"_s, u"NULL"_s, u"0"_s},
            {u"C1"_s, kClassText, u"202302"_s, u"B100042"_s, u"陳大文"_s, u"2"_s, u"1000"_s, u"0"_s,
             u"0"_s, u"NULL"_s, u"NULL"_s, u"0"_s},
            {u"C1"_s, kClassText, u"202304"_s, u"B100000"_s, u"趙零"_s, u"1"_s, u"50"_s, u"0"_s,
             u"0"_s, u"NULL"_s, u"NULL"_s, u"0"_s},
            {u"C3"_s, u"NULL"_s, u"202303"_s, u"B100001"_s, u"王小明"_s, u"1"_s, u"300"_s, u"0"_s,
             u"0"_s, u"NULL"_s, u"NULL"_s, u"0"_s},
        };
        // By student: the name and the class text change places, the rows their order.
        QList<QStringList> byStudent;
        // Indexes into byClass, sorted by student, month, class and way: 42 first, then B100000,
        // then B100001 with 202302 before 202303, then B100042 with 202301 before 202302.
        for (int i : {0, 4, 2, 5, 1, 3}) {
            QStringList row = byClass[i];
            row.swapItemsAt(1, 4);
            byStudent << row;
        }
        for (auto engine : {SuiteFixture::Engine::SQLite, SuiteFixture::Engine::PostgreSQL}) {
            const char *name = engine == SuiteFixture::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s by class", name) << int(engine) << int(ReportByClass) << byClass;
            QTest::addRow("%s by student", name)
                << int(engine) << int(ReportByStudent) << byStudent;
        }
    }
    void columnsAndOrder() {
        QFETCH(int, engine);
        QFETCH(int, kind);
        QFETCH(QList<QStringList>, expected);
        if (!fixtures_.at(engine)->isReady())
            QSKIP(qPrintable(fixtures_.at(engine)->reason()));
        QCOMPARE(run(engine, {}, ReportKind(kind)), expected);
    }

    void criteriaKeepGroups_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QStringList>("expected");
        // Groups by class as CLASS_NO/FEE_YM/STUD_NO/FEE_WAY.
        const QString c42 = u"C1/202301/42/1"_s, c42a = u"C1/202301/B100042/1"_s,
                      c1b = u"C1/202302/B100001/"_s, c42b = u"C1/202302/B100042/2"_s,
                      c0 = u"C1/202304/B100000/1"_s, c3 = u"C3/202303/B100001/1"_s;
        const QStringList all = {c42, c42a, c1b, c42b, c0, c3};
        struct Case {
            const char *name;
            QStringList criteria;
            QStringList expected;
        };
        // 1911 is added to the typed year, so 112/02 becomes 202302. A text that converts to
        // nothing still sets an empty bound, which as start keeps every month and as end keeps
        // none. The student number matches as typed or as the code made from its leading number:
        // 42 finds 42 and B100042, while B100042 and O'Brien have no leading number, count as 0
        // and so also ask for B100000. Names are looked up within B1 only. Lee is typed as stored,
        // since LIKE ignores ASCII case in SQLite but not in PostgreSQL.
        const QList<Case> cases = {
            {"no criteria", {}, all},
            {"start month", Criteria(u"112/02"_s, {}, {}, {}, {}), {c1b, c42b, c0, c3}},
            {"end month", Criteria({}, u"112/01"_s, {}, {}, {}), {c42, c42a}},
            {"month range", Criteria(u"112/02"_s, u"112/03"_s, {}, {}, {}), {c1b, c42b, c3}},
            {"start after end", Criteria(u"112/03"_s, u"112/01"_s, {}, {}, {}), {}},
            {"start that converts to nothing", Criteria(u"11"_s, {}, {}, {}, {}), all},
            {"end that converts to nothing", Criteria({}, u"11"_s, {}, {}, {}), {}},
            {"one class key", Criteria({}, {}, u"C3"_s, {}, {}), {c3}},
            {"class keys with an unknown and an empty one",
             Criteria({}, {}, u",C9,C3"_s, {}, {}),
             {c3}},
            {"class key with a quote", Criteria({}, {}, u"C'1"_s, {}, {}), {}},
            {"student number 42", Criteria({}, {}, {}, u"42"_s, {}), {c42, c42a, c42b}},
            {"student number with blanks", Criteria({}, {}, {}, u" 42 "_s, {}), {c42, c42a, c42b}},
            {"whole student number", Criteria({}, {}, {}, u"B100042"_s, {}), {c42a, c42b, c0}},
            {"student number with a quote", Criteria({}, {}, {}, u"O'Brien"_s, {}), {c0}},
            {"Chinese name", Criteria({}, {}, {}, {}, u"陳"_s), {c42a, c42b}},
            {"English name", Criteria({}, {}, {}, {}, u"Lee"_s), {c42}},
            {"name with a wildcard", Criteria({}, {}, {}, {}, u"陳%文"_s), {c42a, c42b}},
            {"name with a quote", Criteria({}, {}, {}, {}, u"O'Neil"_s), {c1b, c3}},
            {"name of another branch's student", Criteria({}, {}, {}, {}, u"小華"_s), {}},
            {"every criterion",
             Criteria(u"112/01"_s, u"112/02"_s, u"C1"_s, u"42"_s, u"陳"_s),
             {c42a, c42b}},
        };
        for (auto engine : {SuiteFixture::Engine::SQLite, SuiteFixture::Engine::PostgreSQL}) {
            const char *prefix = engine == SuiteFixture::Engine::SQLite ? "sqlite" : "postgresql";
            for (const Case &c : cases)
                QTest::addRow("%s %s", prefix, c.name) << int(engine) << c.criteria << c.expected;
        }
    }
    void criteriaKeepGroups() {
        QFETCH(int, engine);
        QFETCH(QStringList, criteria);
        QFETCH(QStringList, expected);
        if (!fixtures_.at(engine)->isReady())
            QSKIP(qPrintable(fixtures_.at(engine)->reason()));
        QStringList groups;
        // Columns 0, 2, 3 and 5 name the group: class, month, student, way. An empty way leaves a
        // trailing slash, as in C1/202302/B100001/. The amounts are left to columnsAndOrder().
        for (const QStringList &row : run(engine, ToCriteria(criteria), ReportByClass))
            groups << QStringList{row[0], row[2], row[3], row[5]}.join(u'/');
        QCOMPARE(groups, expected);
    }

    // The condition text built from the criteria: its exact form for a few cases, and the statement
    // around it for the suite database's "+" operator.
    void filterText_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("classKeys");
        QTest::addColumn<QString>("studentNo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString branch = u"RVT08.BRANCH = 'B1'"_s;
        QTest::newRow("branch alone") << u""_s << u""_s << u""_s << u""_s << u""_s << branch;
        // The parts follow a fixed order: start month, end month, class keys, student number,
        // name. One name pattern is tried on both the Chinese and the English name.
        QTest::newRow("every criterion, in order")
            << u"112/01"_s << u"112/03"_s << u"C1,C3"_s << u"42"_s << u"陳"_s
            << branch + u" AND RVT08.FEE_YM >= '202301' AND RVT08.FEE_YM <= '202303'"
                        " AND RVT08.CLASS_NO IN ('C1', 'C3')"
                        " AND (RVT08.STUD_NO = '42' OR RVT08.STUD_NO = 'B100042')"
                        " AND RVT08.STUD_NO IN (SELECT RVM01.STUD_NO FROM RVM01"
                        " WHERE RVM01.BRANCH = 'B1'"
                        " AND (RVM01.NAME_CHI LIKE '%陳%' OR RVM01.NAME_ENG LIKE '%陳%'))"_s;
        // An empty start leaves the condition out, as in the cases before, but a text such as 11
        // that yields no month leaves >= '' behind.
        QTest::newRow("a month that converts to nothing is still a bound")
            << u"11"_s << u""_s << u""_s << u""_s << u""_s << branch + u" AND RVT08.FEE_YM >= ''"_s;
        QTest::newRow("end month alone") << u""_s << u"99/12"_s << u""_s << u""_s << u""_s
                                         << branch + u" AND RVT08.FEE_YM <= '201012'"_s;
        QTest::newRow("empty class keys between commas count, a trailing comma adds none")
            << u""_s << u""_s << u",C1,,C2,"_s << u""_s << u""_s
            << branch + u" AND RVT08.CLASS_NO IN ('', 'C1', '', 'C2')"_s;
        QTest::newRow("typed student number trimmed, its number padded")
            << u""_s << u""_s << u""_s << u" 7 "_s << u""_s
            << branch + u" AND (RVT08.STUD_NO = '7' OR RVT08.STUD_NO = 'B100007')"_s;
        // No leading number counts as 0, so abc also asks for B100000, which is a student of the
        // suite rows.
        QTest::newRow("student number without a leading number")
            << u""_s << u""_s << u""_s << u"abc"_s << u""_s
            << branch + u" AND (RVT08.STUD_NO = 'abc' OR RVT08.STUD_NO = 'B100000')"_s;
        QTest::newRow("quotes doubled in every value")
            << u""_s << u""_s << u"C'1"_s << u"O'B"_s << u"O'Neil"_s
            << branch + u" AND RVT08.CLASS_NO IN ('C''1')"
                        " AND (RVT08.STUD_NO = 'O''B' OR RVT08.STUD_NO = 'B100000')"
                        " AND RVT08.STUD_NO IN (SELECT RVM01.STUD_NO FROM RVM01"
                        " WHERE RVM01.BRANCH = 'B1' AND (RVM01.NAME_CHI LIKE '%O''Neil%'"
                        " OR RVM01.NAME_ENG LIKE '%O''Neil%'))"_s;
        // Unlike the student number, the name is not trimmed, and its % and _ stay live in the
        // LIKE pattern, so a typed wildcard widens the match.
        QTest::newRow("name pattern keeps the typed text, blanks and wildcards included")
            << u""_s << u""_s << u""_s << u""_s << u" 陳%_ "_s
            << branch + u" AND RVT08.STUD_NO IN (SELECT RVM01.STUD_NO FROM RVM01"
                        " WHERE RVM01.BRANCH = 'B1' AND (RVM01.NAME_CHI LIKE '% 陳%_ %'"
                        " OR RVM01.NAME_ENG LIKE '% 陳%_ %'))"_s;
    }
    void filterText() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, classKeys);
        QFETCH(QString, studentNo);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QueryCriteria criteria;
        criteria.feeYmStart = start;
        criteria.feeYmEnd = end;
        criteria.classKeys = classKeys;
        criteria.studentNo = studentNo;
        criteria.nameChi = name;
        QCOMPARE(ReceivablesFilter(criteria, u"B1"_s), expected);
    }

    // A branch code holding a quote cannot leave its literal anywhere in the statement.
    void branchQuotedEverywhere() {
        QueryCriteria criteria;
        // The name criterion brings in the subselect on RVM01 with its own branch condition, so
        // the count of six below includes that one; a further condition on the branch has to raise
        // the count.
        criteria.nameChi = u"x"_s;
        const QString sql = ReceivablesStatement(criteria, ReportByClass, u"B'1"_s, u"||"_s);
        QCOMPARE(sql.count(u"'B''1'"_s), 6);
        // A literal with the quote doubled reads 'B''1' and does not contain 'B'1, so any hit here
        // is a place that skipped the doubling.
        QCOMPARE(sql.count(u"'B'1"_s), 0);
    }

    // The suite database joins texts with "+": the class text uses the given operator alone.
    void concatOperatorOfTheDatabase() {
        const QString sql = ReceivablesStatement({}, ReportByStudent, u"B1"_s, u"+"_s);
        QVERIFY(sql.contains(u"RVM02.CLASS_NAME_CHI + ';' + RVM02.CLASS_YEAR + ';' +"
                             " RVM02.CLASS_TERM + ';' + (SELECT RVC02.CLASS_KIND_DESC"_s));
        QVERIFY(!sql.contains(u"||"_s));
        // endsWith() also pins that nothing follows the ORDER BY, and that grouping and sorting by
        // student use the same five columns in the same order.
        QVERIFY(sql.endsWith(u" WHERE RVT08.BRANCH = 'B1' GROUP BY RVT08.BRANCH, RVT08.STUD_NO,"
                             " RVT08.FEE_YM, RVT08.CLASS_NO, RVT08.FEE_WAY ORDER BY RVT08.BRANCH,"
                             " RVT08.STUD_NO, RVT08.FEE_YM, RVT08.CLASS_NO, RVT08.FEE_WAY"_s));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestReceivablesStatement)
#include "tst_receivables_statement.moc"
