#include "platform/db_client/static_row_set.h"
#include "query_screen/receivables/result_grid_layout.h"
#include "query_screen/receivables/result_rows.h"
#include "tests/support/row_sets.h"

#include <QDate>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

const QVariant kNull;

// One statement row: class, name or class text, month, student, class text or name, collection
// way, fee, discount, 0, pay date, paid, 0.
QVariantList StatementRow(const QString &month, const QString &classText, const QVariant &fee,
                          const QVariant &discount, const QString &payDate, const QVariant &paid) {
    return {u"C1"_s, classText, month,    u"S1"_s, u"王"_s,
            u"1"_s,  fee,       discount, 0,       payDate.isEmpty() ? kNull : QVariant(payDate),
            paid,    0};
}

StaticRowSet Rows(const QList<QVariantList> &rows) {
    QVector<QVariant> values;
    for (const QVariantList &row : rows)
        values += QVector<QVariant>(row.begin(), row.end());
    return RowSetOfValues(12, values);
}

} // namespace

// The formatter of a whole result: every row as the row alone gives it, whatever came before,
// and amounts of every kind shown from the text the database value reads as.
class TestResultRowFormatter : public QObject {
    Q_OBJECT
private slots:
    void amountShownFromItsText_data() {
        QTest::addColumn<QVariant>("fee");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QVariant(qlonglong(1650)) << u"1,650"_s;
        QTest::newRow("int") << QVariant(-100) << u"-100"_s;
        QTest::newRow("whole double") << QVariant(3200.0) << u"3,200"_s;
        QTest::newRow("half cent amount rounds away from zero") << QVariant(628.5) << u"629"_s;
        QTest::newRow("negative half") << QVariant(-0.5) << u"-1"_s;
        QTest::newRow("negative zero") << QVariant(-0.0) << u"0"_s;
        QTest::newRow("cents") << QVariant(1200.4) << u"1,200"_s;
        // Its fifteen digits read 2.5, which rounds up although the double lies below one half.
        QTest::newRow("just below a half, shown from its text")
            << QVariant(2.4999999999999996) << u"3"_s;
        QTest::newRow("sum of binary fractions") << QVariant(0.1 + 0.2) << u"0"_s;
        QTest::newRow("a third") << QVariant(1.0 / 3.0) << u"0"_s;
        QTest::newRow("fifteen digits and a half")
            << QVariant(999999999999999.5) << u"1,000,000,000,000,000"_s;
        QTest::newRow("sixteen digits")
            << QVariant(12345678901234567.0) << u"12,345,678,901,234,600"_s;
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
            classTexts << (k % 50 ? u"班%1;2023;%2;K"_s.arg(k).arg(k % 3) : u"丙;;"_s);
            dates << (k % 40 ? QDate(1950, 1, 1).addDays(k).toString(u"yyyyMMdd"_s) : QString());
            const QVariantList kinds = {qlonglong(k), k * 0.5,           -k,
                                        k + 0.3,      u"%1.25"_s.arg(k), kNull};
            amounts << kinds[k % kinds.size()];
        }
        QList<QVariantList> rows;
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
            formatter.Fill(walk, cells);
            const QStringList alone = ResultRowCells(Rows({rows[i]}), ReportKind(kind));
            QVERIFY2(cells == alone, qPrintable(u"row %1"_s.arg(i)));
        }
    }

    // Cells taken by the grid (moved out) are filled afresh by the next row.
    void refillsTakenCells() {
        StaticRowSet walk =
            Rows({StatementRow(u"202301"_s, u"甲;1;1;K"_s, 100, 0, QString(), kNull),
                  StatementRow(u"202301"_s, u"甲;1;1;K"_s, 100, 0, QString(), kNull)});
        ResultRowFormatter formatter(ReportByClass);
        QStringList cells;
        formatter.Fill(walk, cells);
        const QStringList first = cells;
        for (QString &cell : cells)
            QString taken = std::move(cell);
        walk.MoveNext();
        formatter.Fill(walk, cells);
        QCOMPARE(cells, first);
    }
};

QTEST_GUILESS_MAIN(TestResultRowFormatter)
#include "tst_result_row_formatter.moc"
