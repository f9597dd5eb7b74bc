/*
 * Checks how one twelve-value statement row becomes the 17 texts of a grid row, which rows count
 * as owing nothing, and the header texts of the grid, without a database. Rows are built in memory
 * as StaticRowSet objects and go through ResultRowCells(), whose cells are compared directly.
 * ResultRowFormatter, which fills the same list row after row, is held against ResultRowCells() on
 * a one-row set, so the single-row tests are the ground for the walk. OwesNothing() is asked on
 * the finished cells, after rounding and grouping of digits.
 */
#include "data_access/receivables/result_grid_layout.h"
#include "data_access/receivables/result_rows.h"
#include "platform/db_client/static_row_set.h"
#include "tests/support/row_sets.h"

#include <QDate>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// One statement row of twelve values; an invalid QVariant is a database null.
StaticRowSet OneRow(const QVariantList &values) {
    return RowSetOfValues(int(values.size()), QVector<QVariant>(values.begin(), values.end()));
}

const QVariant kNull;

// Cuts the header at its bars and drops the first character of each field, the alignment mark.
// Trimming removes the blanks that set the width, so widths are not compared through this helper.
QStringList Titles(const QString &format) {
    QStringList titles;
    for (const QString &field : format.split(u'|'))
        titles << field.mid(1).trimmed();
    return titles;
}

QString Alignments(const QString &format) {
    QString alignments;
    for (const QString &field : format.split(u'|'))
        alignments += field.left(1);
    return alignments;
}

// One statement row: class, name or class text, month, student, class text or name, collection
// way, fee, discount, 0, pay date, paid, 0.
QVariantList StatementRow(const QString &month, const QString &classText, const QVariant &fee,
                          const QVariant &discount, const QString &payDate, const QVariant &paid) {
    // An empty payDate becomes a null, while the amounts are passed on as they are, so a caller
    // picks integer, double, text or null for each.
    return {u"C1"_s, classText, month,    u"S1"_s, u"王"_s,
            u"1"_s,  fee,       discount, 0,       payDate.isEmpty() ? kNull : QVariant(payDate),
            paid,    0};
}

// Lays the rows end to end and cuts them again every 12 values, so a row of another length would
// shift all rows after it.
StaticRowSet Rows(const QList<QVariantList> &rows) {
    QVector<QVariant> values;
    for (const QVariantList &row : rows)
        values += QVector<QVariant>(row.begin(), row.end());
    return RowSetOfValues(12, values);
}

} // namespace

// One result row turned into the 17 grid cells, and the unpaid-only test on them.
class TestResultRows : public QObject {
    Q_OBJECT
private slots:
    void cells_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("owesNothing");
        // 202301 becomes 112/01 because 1911 is taken from the year. The fee 1500 and the discount
        // -100 are added to 1400, and the payment of 1000 leaves 400. The class text is cut at its
        // semicolons into cell 3 and the last three cells. The first two cells stay empty.
        QTest::newRow("by class, negative discount added to the fee")
            << int(ReportByClass) << QVariantList{u"C1"_s,     u"一年甲班;2023;1;本科"_s,
                                                  u"202301"_s, u"B100042"_s,
                                                  u"陳大文"_s, u"1"_s,
                                                  1500.0,      -100,
                                                  0,           u"20230120"_s,
                                                  1000,        0}
            << QStringList{u""_s,        u""_s,          u"C1"_s,    u"一年甲班"_s, u"112/01"_s,
                           u"B100042"_s, u"陳大文"_s,    u"期收"_s,  u"1,500"_s,    u"-100"_s,
                           u"1,400"_s,   u"112/01/20"_s, u"1,000"_s, u"400"_s,      u"2023"_s,
                           u"1"_s,       u"本科"_s}
            << false;
        // The year is not padded: 2010 gives 99 and 2011 gives 100. In this layout column 1 is the
        // name and column 4 the class text. 12345 - 345 = 12000, less 2000 leaves 10000.
        QTest::newRow("by student, class text cut in column 6")
            << int(ReportByStudent)
            << QVariantList{u"C1"_s,
                            u"陳大文"_s,
                            u"201012"_s,
                            u"B100042"_s,
                            u"一年甲班;2010;2;本科"_s,
                            u"2"_s,
                            u"12345"_s,
                            u"-345"_s,
                            0,
                            u"20110105"_s,
                            u"2000"_s,
                            0}
            << QStringList{u""_s,        u""_s,          u"C1"_s,    u"陳大文"_s, u"99/12"_s,
                           u"B100042"_s, u"一年甲班"_s,  u"月收"_s,  u"12,345"_s, u"-345"_s,
                           u"12,000"_s,  u"100/01/05"_s, u"2,000"_s, u"10,000"_s, u"2010"_s,
                           u"2"_s,       u"本科"_s}
            << false;
        // The fee 100.4 is rounded to 100 first and the payment taken from that, so the cell shows
        // 0 and the row counts as paid. Unrounded figures would leave 0.4 owing.
        QTest::newRow("owing from the rounded figures shown")
            << int(ReportByClass)
            << QVariantList{u"C1"_s, u"甲;1;1;K"_s, u"202301"_s, u"S1"_s,       u"王"_s, u"1"_s,
                            100.4,   kNull,         0,           u"20230105"_s, 100,     0}
            << QStringList{u""_s,    u""_s,     u"C1"_s,  u"甲"_s, u"112/01"_s, u"S1"_s,
                           u"王"_s,  u"期收"_s, u"100"_s, u"0"_s,  u"100"_s,    u"112/01/05"_s,
                           u"100"_s, u"0"_s,    u"1"_s,   u"1"_s,  u"K"_s}
            << true;
        // Way 1 reads 期收; 2, an empty text and a null all read 月收 in these cases. A missing
        // payment shows as 0 but a missing date as an empty cell.
        QTest::newRow("amounts as numeric texts, no payment, empty collection way")
            << int(ReportByClass)
            << QVariantList{u"C1"_s,      u"甲;1;1;K"_s, u"202301"_s, u"S1"_s, u"王"_s, u""_s,
                            u"1234.50"_s, u"0.00"_s,     0,           kNull,   kNull,   0}
            << QStringList{u""_s,   u""_s,      u"C1"_s,    u"甲"_s, u"112/01"_s, u"S1"_s,
                           u"王"_s, u"月收"_s,  u"1,235"_s, u"0"_s,  u"1,235"_s,  u""_s,
                           u"0"_s,  u"1,235"_s, u"1"_s,     u"1"_s,  u"K"_s}
            << false;
        // 100 - 150 = -50: a negative balance owes nothing. The null class text leaves the four
        // class cells empty.
        QTest::newRow("overpaid, collection way null, no class row")
            << int(ReportByClass)
            << QVariantList{u"C9"_s, kNull, u"202301"_s, u"S1"_s,       kNull, kNull,
                            100,     0,     0,           u"20230105"_s, 150,   0}
            << QStringList{u""_s,    u""_s,     u"C9"_s,  u""_s,  u"112/01"_s, u"S1"_s,
                           u""_s,    u"月收"_s, u"100"_s, u"0"_s, u"100"_s,    u"112/01/05"_s,
                           u"150"_s, u"-50"_s,  u""_s,    u""_s,  u""_s}
            << true;
        // The class text is trimmed as a whole before it is cut, so " 甲班 ; 2023 " gives "甲班 " and
        // " 2023" with the blanks at the cut kept.
        QTest::newRow("values trimmed, class pieces kept as they are, missing pieces empty")
            << int(ReportByStudent) << QVariantList{u" C1 "_s,
                                                    u" 王 "_s,
                                                    u"202301 "_s,
                                                    u"S1  "_s,
                                                    u" 甲班 ; 2023 "_s,
                                                    u"1 "_s,
                                                    1,
                                                    0,
                                                    0,
                                                    kNull,
                                                    kNull,
                                                    0}
            << QStringList{u""_s,      u""_s,     u"C1"_s,    u"王"_s, u"112/01"_s, u"S1"_s,
                           u"甲班 "_s, u"期收"_s, u"1"_s,     u"0"_s,  u"1"_s,      u""_s,
                           u"0"_s,     u"1"_s,    u" 2023"_s, u""_s,   u""_s}
            << false;
        QTest::newRow("null month and fee")
            << int(ReportByClass) << QVariantList{u"C1"_s, u""_s, kNull, u"S1"_s, u""_s, u"1"_s,
                                                  kNull,   kNull, 0,     kNull,   kNull, 0}
            << QStringList{u""_s,  u""_s,     u"C1"_s, u""_s,  u""_s,  u"S1"_s,
                           u""_s,  u"期收"_s, u"0"_s,  u"0"_s, u"0"_s, u""_s,
                           u"0"_s, u"0"_s,    u""_s,   u""_s,  u""_s}
            << true;
    }
    void cells() {
        QFETCH(int, kind);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, expected);
        QFETCH(bool, owesNothing);
        const StaticRowSet row = OneRow(values);
        const QStringList cells = ResultRowCells(row, ReportKind(kind));
        QCOMPARE(cells, expected);
        QCOMPARE(OwesNothing(cells), owesNothing);
    }

    // Only the current row is read: a walk over several rows gives each one in turn.
    void readsTheCurrentRow() {
        // Streaming one QVariantList into another appends its elements, so values ends up with 24
        // plain values and not two nested lists.
        QVariantList values;
        for (const QString &student : {u"S1"_s, u"S2"_s})
            values << QVariantList{u"C1"_s, kNull, u"202301"_s, student, kNull, u"1"_s,
                                   1,       0,     0,           kNull,   kNull, 0};
        StaticRowSet rows = OneRow({});
        // 24 values at 12 to a row make two rows, and the set stands on the first before any
        // MoveNext().
        rows = RowSetOfValues(12, QVector<QVariant>(values.begin(), values.end()));
        QCOMPARE(ResultRowCells(rows, ReportByClass).at(ResultGridLayout::StudNo), u"S1"_s);
        rows.MoveNext();
        QCOMPARE(ResultRowCells(rows, ReportByClass).at(ResultGridLayout::StudNo), u"S2"_s);
    }

    void owingShown_data() {
        QTest::addColumn<QString>("owing");
        QTest::addColumn<bool>("owesNothing");
        // OwesNothing() has to judge the shown text, so the digit separators and the minus sign
        // are part of the input.
        QTest::newRow("zero") << u"0"_s << true;
        QTest::newRow("overpaid") << u"-1,234"_s << true;
        QTest::newRow("one unit") << u"1"_s << false;
        QTest::newRow("thousands") << u"1,234"_s << false;
    }
    void owingShown() {
        QFETCH(QString, owing);
        QFETCH(bool, owesNothing);
        QStringList cells(ResultGridLayout::ColumnCount);
        cells[ResultGridLayout::OwingAmt] = owing;
        QCOMPARE(OwesNothing(cells), owesNothing);
    }

    // The headers: 17 fields each, titles in the columns the grid's readers expect.
    void gridFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("alignments");
        QTest::addColumn<QStringList>("titles");
        // The three headers share three fields in front and nine behind; only the five between
        // them differ in order, which gives 3 + 5 + 9 = 17.
        const QStringList common = {u"序號"_s, u"選擇"_s, u"班級編號"_s};
        const QStringList tail = {u"原應收款"_s,   u"折讓"_s,       u"應收款"_s,
                                  u"繳費日期"_s,   u"實收款"_s,     u"欠款"_s,
                                  u"class_year"_s, u"class_term"_s, u"class_kind"_s};
        QTest::newRow("by class") << ResultGridFormat(ReportByClass) << u"^^<<<<<^>>>^>>>>>"_s
                                  << common +
                                         QStringList{u"班級"_s, u"月份"_s, u"學生編號"_s,
                                                     u"學生姓名"_s, u"期/月收"_s} +
                                         tail;
        QTest::newRow("by student")
            << ResultGridFormat(ReportByStudent) << u"^^<<<<<<>>>^>>>>>"_s
            << common +
                   QStringList{u"學生姓名"_s, u"月份"_s, u"學生編號"_s, u"班級"_s, u"期/月收"_s} +
                   tail;
        // Here 期/月收 comes before the student, in column 5, so the student number sits in column 6.
        // Result rows carry it in column 5, so they fit the two other headers and not this one.
        QTest::newRow("design") << DesignGridFormat() << u"^^<<<<<<>>>^>>>>>"_s
                                << common +
                                       QStringList{u"班級"_s, u"月份"_s, u"期/月收"_s,
                                                   u"學生編號"_s, u"學生姓名"_s} +
                                       tail;
    }
    void gridFormats() {
        QFETCH(QString, format);
        QFETCH(QString, alignments);
        QFETCH(QStringList, titles);
        QCOMPARE(Alignments(format), alignments);
        QCOMPARE(Titles(format), titles);
    }

    // Widths come from the blanks in the headers: the two layouts differ.
    void layoutsDifferInWidths() {
        // The bars on both sides pin the exact number of blanks, which Titles() trims away; a
        // changed width shows up only here.
        QVERIFY(ResultGridFormat(ReportByClass).contains(u"|<班級                 |"_s));
        QVERIFY(ResultGridFormat(ReportByStudent).contains(u"|<班級       |"_s));
        QVERIFY(DesignGridFormat().contains(u"|<班級編號               |"_s));
    }

    // The formatter of a whole result: every row as the row alone gives it, whatever came before,
    // and amounts of every kind shown from the text the database value reads as.
    void amountShownFromItsText_data() {
        QTest::addColumn<QVariant>("fee");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QVariant(qlonglong(1650)) << u"1,650"_s;
        QTest::newRow("int") << QVariant(-100) << u"-100"_s;
        QTest::newRow("whole double") << QVariant(3200.0) << u"3,200"_s;
        // Halves go away from zero, not to the even neighbour, which would be 628.
        QTest::newRow("half cent amount rounds away from zero") << QVariant(628.5) << u"629"_s;
        QTest::newRow("negative half") << QVariant(-0.5) << u"-1"_s;
        QTest::newRow("negative zero") << QVariant(-0.0) << u"0"_s;
        QTest::newRow("cents") << QVariant(1200.4) << u"1,200"_s;
        // Its fifteen digits read 2.5, which rounds up although the double lies below one half.
        QTest::newRow("just below a half, shown from its text")
            << QVariant(2.4999999999999996) << u"3"_s;
        QTest::newRow("sum of binary fractions") << QVariant(0.1 + 0.2) << u"0"_s;
        QTest::newRow("a third") << QVariant(1.0 / 3.0) << u"0"_s;
        // At fifteen significant digits the text already reads 1000000000000000, before any
        // rounding to whole units.
        QTest::newRow("fifteen digits and a half")
            << QVariant(999999999999999.5) << u"1,000,000,000,000,000"_s;
        QTest::newRow("sixteen digits")
            << QVariant(12345678901234567.0) << u"12,345,678,901,234,600"_s;
        // Integers pass through the fifteen digits too: 123456789012345678 keeps 123456789012346
        // and gets zeros for the last three places.
        QTest::newRow("large whole number")
            << QVariant(qlonglong(123456789012345678)) << u"123,456,789,012,346,000"_s;
        QTest::newRow("not a number")
            << QVariant(std::numeric_limits<double>::quiet_NaN()) << u"0"_s;
        QTest::newRow("numeric text") << QVariant(u" 1234.50 "_s) << u"1,235"_s;
        QTest::newRow("null") << kNull << u"0"_s;
    }
    void amountShownFromItsText() {
        QFETCH(QVariant, fee);
        QFETCH(QString, shown);
        // A null discount and a null payment count as 0, so fee, due and owing show the same
        // figure and one expected text serves three cells.
        const StaticRowSet row =
            Rows({StatementRow(u"202301"_s, u"甲;1;1;K"_s, fee, kNull, QString(), kNull)});
        const QStringList cells = ResultRowCells(row, ReportByClass);
        QCOMPARE(cells[ResultGridLayout::FeeAmt], shown);
        QCOMPARE(cells[ResultGridLayout::DueAmt], shown);
        QCOMPARE(cells[ResultGridLayout::OwingAmt], shown);
    }

    // Values come back after others, many more than the formatter's tables hold, so they meet in
    // its slots; each row must still be exactly the row alone.
    void walkGivesEachRowAsAlone_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("by class") << int(ReportByClass);
        QTest::newRow("by student") << int(ReportByStudent);
    }
    void walkGivesEachRowAsAlone() {
        QFETCH(int, kind);
        constexpr int kDistinct = 1500;
        QStringList months, classTexts, dates;
        QVariantList amounts;
        for (int k = 0; k < kDistinct; ++k) {
            months << u"%1%2"_s.arg(1900 + k / 12).arg(k % 12 + 1, 2, 10, QChar(u'0'));
            // Every fiftieth class text is 丙;; with year and term empty and the kind missing, so
            // cells filled by a fuller row before it must be emptied.
            classTexts << (k % 50 ? u"班%1;2023;%2;K"_s.arg(k).arg(k % 3) : u"丙;;"_s);
            // Every fortieth date is empty, which StatementRow() turns into a null.
            dates << (k % 40 ? QDate(1950, 1, 1).addDays(k).toString(u"yyyyMMdd"_s) : QString());
            // Cycles through six kinds of amount by k: 7 gives the double 3.5, 8 gives -8, 10 the
            // text 10.25 and 11 a null.
            const QVariantList kinds = {qlonglong(k), k * 0.5,           -k,
                                        k + 0.3,      u"%1.25"_s.arg(k), kNull};
            amounts << kinds[k % kinds.size()];
        }
        QList<QVariantList> rows;
        // Row 1500 + i repeats row i in every field, because 1500 times a stride is 0 modulo 1500:
        // rows 1 and 1501 both take month 7, which is 190008.
        for (int i = 0; i < 3000; ++i) {
            // Strides prime to the count: every value comes back, after many others.
            rows << StatementRow(months[(i * 7) % kDistinct], classTexts[(i * 13) % kDistinct],
                                 amounts[(i * 3) % kDistinct], amounts[(i * 11) % kDistinct],
                                 dates[(i * 17) % kDistinct], amounts[(i * 19) % kDistinct]);
        }
        StaticRowSet walk = Rows(rows);
        ResultRowFormatter formatter(ReportKind(kind), long(rows.size()));
        QStringList cells;
        for (int i = 0; i < int(rows.size()); ++i, walk.MoveNext()) {
            // One list is reused for the whole walk, so a cell the formatter fails to renew would
            // keep an earlier row's text and differ from the row alone.
            formatter.Fill(walk, cells);
            const QStringList alone = ResultRowCells(Rows({rows[i]}), ReportKind(kind));
            QVERIFY2(cells == alone, qPrintable(u"row %1"_s.arg(i)));
        }
    }

    // Cells taken by the grid (moved out) are filled afresh by the next row.
    void refillsTakenCells() {
        // Two equal rows: a formatter that left unchanged cells alone would pass over the second
        // one, although its cells have been taken.
        StaticRowSet walk =
            Rows({StatementRow(u"202301"_s, u"甲;1;1;K"_s, 100, 0, QString(), kNull),
                  StatementRow(u"202301"_s, u"甲;1;1;K"_s, 100, 0, QString(), kNull)});
        ResultRowFormatter formatter(ReportByClass);
        QStringList cells;
        formatter.Fill(walk, cells);
        // The copy has to be made before the cells are moved out; the loop below detaches cells
        // from it, so first keeps its texts.
        const QStringList first = cells;
        for (QString &cell : cells)
            QString taken = std::move(cell);
        walk.MoveNext();
        formatter.Fill(walk, cells);
        QCOMPARE(cells, first);
    }
};

QTEST_GUILESS_MAIN(TestResultRows)
#include "tst_result_rows.moc"
