#include "query_screen/receivables/receivables_statement.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The condition text built from the criteria: its exact form for a few cases, and the statement
// around it for the suite database's "+" operator.
class TestReceivablesFilter : public QObject {
    Q_OBJECT
private slots:
    void filterText_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("classKeys");
        QTest::addColumn<QString>("studentNo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString branch = u"RVT08.BRANCH = 'B1'"_s;
        QTest::newRow("branch alone") << u""_s << u""_s << u""_s << u""_s << u""_s << branch;
        QTest::newRow("every criterion, in order")
            << u"112/01"_s << u"112/03"_s << u"C1,C3"_s << u"42"_s << u"陳"_s
            << branch + u" AND RVT08.FEE_YM >= '202301' AND RVT08.FEE_YM <= '202303'"
                        " AND RVT08.CLASS_NO IN ('C1', 'C3')"
                        " AND (RVT08.STUD_NO = '42' OR RVT08.STUD_NO = 'B100042')"
                        " AND RVT08.STUD_NO IN (SELECT RVM01.STUD_NO FROM RVM01"
                        " WHERE RVM01.BRANCH = 'B1'"
                        " AND (RVM01.NAME_CHI LIKE '%陳%' OR RVM01.NAME_ENG LIKE '%陳%'))"_s;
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
        criteria.nameChi = u"x"_s;
        const QString sql = ReceivablesStatement(criteria, ReportByClass, u"B'1"_s, u"||"_s);
        QCOMPARE(sql.count(u"'B''1'"_s), 6);
        QCOMPARE(sql.count(u"'B'1"_s), 0);
    }

    // The suite database joins texts with "+": the class text uses the given operator alone.
    void concatOperatorOfTheDatabase() {
        const QString sql = ReceivablesStatement({}, ReportByStudent, u"B1"_s, u"+"_s);
        QVERIFY(sql.contains(u"RVM02.CLASS_NAME_CHI + ';' + RVM02.CLASS_YEAR + ';' +"
                             " RVM02.CLASS_TERM + ';' + (SELECT RVC02.CLASS_KIND_DESC"_s));
        QVERIFY(!sql.contains(u"||"_s));
        QVERIFY(sql.endsWith(u" WHERE RVT08.BRANCH = 'B1' GROUP BY RVT08.BRANCH, RVT08.STUD_NO,"
                             " RVT08.FEE_YM, RVT08.CLASS_NO, RVT08.FEE_WAY ORDER BY RVT08.BRANCH,"
                             " RVT08.STUD_NO, RVT08.FEE_YM, RVT08.CLASS_NO, RVT08.FEE_WAY"_s));
    }
};

QTEST_GUILESS_MAIN(TestReceivablesFilter)
#include "tst_receivables_filter.moc"
