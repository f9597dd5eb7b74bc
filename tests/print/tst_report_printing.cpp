#include "data_access/receivables/result_grid_layout.h"
#include "platform/desktop_db/database.h"
#include "report_output/print_work_table.h"
#include "tests/print/print_checks.h"
#include "tests/screen/screen_harness.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace ResultGridLayout;

namespace {

const QString kDatabase = u"C:\\raredirez\\Data.Mdb"_s;
const QString kTable = u"WK_RV40613_1"_s;

FlexGrid *Grid(frmRV40613_1 *window) {
    return Control<FlexGrid>(window, "grdRV40613");
}

// Months 113/02 to 113/03 hold every fee line of the school rows.
void Query(frmRV40613_1 *window, bool byStudent) {
    if (byStudent)
        QTest::mouseClick(Control<QRadioButton>(window, "optTYPE_2"), Qt::LeftButton);
    Control<QComboBox>(window, "cboFEE_YM_ST")->setEditText(u"113/02"_s);
    Control<QComboBox>(window, "cboFEE_YM_END")->setEditText(u"113/03"_s);
    QTest::mouseClick(Control<QPushButton>(window, "cmdQuery"), Qt::LeftButton);
}

void PrintFromToolbar(frmRV40613_1 *window) {
    ClickToolbar(window, "Toolbar1", "Print");
}

void PrintFromMenu(frmRV40613_1 *window) {
    Control<QAction>(window->menuBar(), "mnuPrint")->trigger();
}

// Grid data rows from "column=text" lists; the other cells stay empty.
void FillGrid(frmRV40613_1 *window, const QList<QStringList> &rows) {
    FlexGrid *grid = Grid(window);
    grid->SetRows(int(rows.size()) + 1);
    for (int row = 0; row < rows.size(); ++row) {
        for (int col = 0; col < ColumnCount; ++col)
            grid->SetTextMatrix(row + 1, col, QString());
        for (const QString &cell : rows[row]) {
            const qsizetype equals = cell.indexOf(u'=');
            grid->SetTextMatrix(row + 1, cell.left(equals).toInt(), cell.mid(equals + 1));
        }
    }
}

QStringList Rows() {
    return WorkTableRows(kDatabase, kTable);
}

// A record as WorkTableRows gives it: the named fields, the others as an empty grid cell leaves
// them (texts empty, amounts 0, the two unwritten fields Null, SORT_NO and TOT_CNT 1).
QString Record(const QMap<QString, QString> &fields) {
    QStringList values;
    for (const PrintWorkField &field : kPrintWorkFields) {
        const QString name = QString::fromUtf16(field.name);
        QString value = field.type == 10 ? QString() : u"0"_s;
        if (name == u"GIVE_DATE"_s || name == u"STUD_CNT"_s)
            value = u"<null>"_s;
        if (name == u"SORT_NO"_s || name == u"TOT_CNT"_s)
            value = u"1"_s;
        values << fields.value(name, value);
    }
    return values.join(u'|');
}

void VerifyRestored(frmRV40613_1 *window) {
    QVERIFY(window->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(window->Host().StatusText(), QString());
}

const QString kRange = u"本校 113/02~113/03"_s;

} // namespace

// The print command: the grid's rows into the print work table, then the report of the
// grouping written to a PDF file (the harness's non-interactive report setting).
class TestReportPrinting : public QObject {
    Q_OBJECT
private slots:
    // Fields: SORT_NO|BRANCH_DESC|CLASS_NO|CLASS_NAME_CHI|GIVE_DATE|CLASS_YEAR|CLASS_TERM|
    // CLASS_KIND|PAY_YM|FEE_WAY|STUD_NO|NAME_CHI|PAY_DATE|AMT_1|AMT_2|AMT_3|STUD_CNT|TOT_CNT
    void printsTheQueriedGrid_data() {
        QTest::addColumn<bool>("byStudent");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("report"); // the PDF's lines, blanks squashed
        QTest::newRow("by class, toolbar")
            << false
            << QStringList{u"1|%1|C1|甲班|<null>|113|上學期|才藝|113/02|期收|B100001|王小明||300|0|0|<null>|3"_s
                               .arg(kRange),
                           u"2|%1|C1|甲班|<null>|113|上學期|才藝|113/03|期收|B100001|王小明|113/03/10|800|0|800|<null>|3"_s
                               .arg(kRange),
                           u"3|%1|C1|甲班|<null>|113|上學期|才藝|113/03|期收|B100002|李小華||1000|-100|0|<null>|3"_s
                               .arg(kRange),
                           u"4|%1|C2|乙班|<null>|113|下學期|才藝|113/03|月收|B100001|王小明||500|0|0|<null>|1"_s
                               .arg(kRange)}
            << QStringList{
                   u"學生費用表-依班級"_s,
                   kRange,
                   u"月份 期/月收 學生編號 學生姓名 繳費日期 原應收款 折讓 應收款 實收款 欠款"_s,
                   u"班級：甲班 113 上學期 才藝"_s,
                   u"113/02 期收 B100001 王小明 300 0 300 0 300"_s,
                   u"113/03 期收 B100001 王小明 113/03/10 800 0 800 800 0"_s,
                   u"113/03 期收 B100002 李小華 1,000 -100 900 0 900"_s,
                   u"小計：甲班 共 3 筆 2,100 -100 2,000 800 1,200"_s,
                   u"班級：乙班 113 下學期 才藝"_s,
                   u"113/03 月收 B100001 王小明 500 0 500 0 500"_s,
                   u"小計：乙班 共 1 筆 500 0 500 0 500"_s,
                   u"總計：共 4 筆 2,600 -100 2,500 800 1,700"_s,
                   u"第 1 頁 / 共 1 頁"_s};
        QTest::newRow("by student, menu")
            << true
            << QStringList{u"1|%1|C1|甲班|<null>|113|上學期|才藝|113/02|期收|B100001|王小明||300|0|0|<null>|3"_s
                               .arg(kRange),
                           u"2|%1|C1|甲班|<null>|113|上學期|才藝|113/03|期收|B100001|王小明|113/03/10|800|0|800|<null>|3"_s
                               .arg(kRange),
                           u"3|%1|C2|乙班|<null>|113|下學期|才藝|113/03|月收|B100001|王小明||500|0|0|<null>|3"_s
                               .arg(kRange),
                           u"4|%1|C1|甲班|<null>|113|上學期|才藝|113/03|期收|B100002|李小華||1000|-100|0|<null>|1"_s
                               .arg(kRange)}
            << QStringList{u"學生費用表-依學生"_s,
                           kRange,
                           u"月份 期/月收 班級 繳費日期 原應收款 折讓 應收款 實收款 欠款"_s,
                           u"學生：B100001 王小明"_s,
                           u"113/02 期收 甲班 300 0 300 0 300"_s,
                           u"113/03 期收 甲班 113/03/10 800 0 800 800 0"_s,
                           u"113/03 月收 乙班 500 0 500 0 500"_s,
                           u"小計：王小明 共 3 筆 1,600 0 1,600 800 800"_s,
                           u"學生：B100002 李小華"_s,
                           u"113/03 期收 甲班 1,000 -100 900 0 900"_s,
                           u"小計：李小華 共 1 筆 1,000 -100 900 0 900"_s,
                           u"總計：共 4 筆 2,600 -100 2,500 800 1,700"_s,
                           u"第 1 頁 / 共 1 頁"_s};
    }
    void printsTheQueriedGrid() {
        QFETCH(bool, byStudent);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, report);
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        Query(window.get(), byStudent);
        QCOMPARE(Grid(window.get())->Rows(), 5);
        if (byStudent)
            PrintFromMenu(window.get());
        else
            PrintFromToolbar(window.get());
        QCOMPARE(harness.recorder.shown.size(), 0);
        QCOMPARE(Rows(), rows);
        VerifyRestored(window.get());
        const QString text = PdfText(harness.reportPdf);
        if (text.isNull())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QCOMPARE(SquashedLines(text), report);
    }

    // cells: one grid row as "column=text"; record: what the table holds for it.
    void mapsEveryCell_data() {
        QTest::addColumn<bool>("byStudent");
        QTest::addColumn<QString>("branchDesc");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("record");
        const QString desc = u"本校 113/03~113/03"_s;
        QTest::newRow("negative amounts with separators")
            << false << u"本校"_s
            << QStringList{u"2=C9"_s, u"8=-1,234"_s, u"9=-12,345,678"_s, u"12=1,000"_s}
            << Record({{u"BRANCH_DESC"_s, desc},
                       {u"CLASS_NO"_s, u"C9"_s},
                       {u"AMT_1"_s, u"-1234"_s},
                       {u"AMT_2"_s, u"-12345678"_s},
                       {u"AMT_3"_s, u"1000"_s}});
        QTest::newRow("empty amounts are 0")
            << false << u"本校"_s << QStringList{u"8="_s, u"12= "_s}
            << Record({{u"BRANCH_DESC"_s, desc}});
        QTest::newRow("other class term as it is")
            << false << u"本校"_s << QStringList{u"15=C"_s}
            << Record({{u"BRANCH_DESC"_s, desc}, {u"CLASS_TERM"_s, u"C"_s}});
        QTest::newRow("by student swaps the names")
            << true << u"本校"_s
            << QStringList{u"3=王小明"_s, u"6=甲班"_s, u"5=B100001"_s, u"15=B"_s}
            << Record({{u"BRANCH_DESC"_s, desc},
                       {u"CLASS_NAME_CHI"_s, u"甲班"_s},
                       {u"CLASS_TERM"_s, u"下學期"_s},
                       {u"STUD_NO"_s, u"B100001"_s},
                       {u"NAME_CHI"_s, u"王小明"_s}});
        // A branch description of 40 characters leaves room for "113/03~11" of the months.
        QTest::newRow("texts cut to their fields")
            << false << QString(40, u'校')
            << QStringList{u"3="_s + QString(31, u'班'), u"6="_s + QString(21, u'名'),
                           u"7=期收期收期收"_s}
            << Record({{u"BRANCH_DESC"_s, QString(40, u'校') + u" 113/03~11"_s},
                       {u"CLASS_NAME_CHI"_s, QString(30, u'班')},
                       {u"FEE_WAY"_s, u"期收期收"_s},
                       {u"NAME_CHI"_s, QString(20, u'名')}});
    }
    void mapsEveryCell() {
        QFETCH(bool, byStudent);
        QFETCH(QString, branchDesc);
        QFETCH(QStringList, cells);
        QFETCH(QString, record);
        ScreenHarness harness;
        const auto window = harness.start(u"u1 x B1 "_s + branchDesc);
        QVERIFY(window);
        if (byStudent)
            QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        FillGrid(window.get(), {cells});
        PrintFromToolbar(window.get());
        QCOMPARE(harness.recorder.shown.size(), 0);
        QCOMPARE(Rows(), QStringList{record});
    }

    void emptyGridPrintsOneBlankRecord() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        QCOMPARE(Grid(window.get())->Rows(), 2); // before the first query
        PrintFromToolbar(window.get());
        QCOMPARE(harness.recorder.shown.size(), 0);
        QCOMPARE(Rows(), QStringList{Record({{u"BRANCH_DESC"_s, u"本校 113/03~113/03"_s}})});
        QVERIFY(QFileInfo::exists(harness.reportPdf));
    }

    void classAndStudentCounts() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        // Keys out of order: each row counts the rows of its key anywhere in the grid.
        FillGrid(window.get(), {{u"2=C1"_s, u"5=S1"_s},
                                {u"2=C2"_s, u"5=S1"_s},
                                {u"2=C1"_s, u"5=S2"_s},
                                {u"2=C1"_s, u"5=s1"_s}});
        auto totCnt = [] {
            QStringList counts;
            for (const QString &row : Rows())
                counts << row.section(u'|', 17);
            return counts;
        };
        PrintFromToolbar(window.get());
        QCOMPARE(totCnt(), (QStringList{u"3"_s, u"1"_s, u"3"_s, u"3"_s}));
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        PrintFromToolbar(window.get());
        QCOMPARE(totCnt(), (QStringList{u"2"_s, u"2"_s, u"1"_s, u"1"_s})); // case counts
    }

    void printingTwiceKeepsOnlyTheSecondPrint() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        Query(window.get(), false);
        PrintFromToolbar(window.get());
        QCOMPARE(Rows().size(), 4);
        FillGrid(window.get(), {{u"2=C7"_s}});
        PrintFromMenu(window.get());
        QCOMPARE(Rows(),
                 QStringList{Record({{u"BRANCH_DESC"_s, kRange}, {u"CLASS_NO"_s, u"C7"_s}})});
    }

    // A failure shows its text, restores the window and leaves the last print's rows (or, when
    // the report itself fails, the rows just written) and no report.
    void failingPrintRestoresTheWindow_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("tableFilled");
        const QString prefix = u"列印時發生錯誤：\r"_s;
        QTest::newRow("table missing")
            << u"table missing"_s << prefix + u"找不到輸入資料表或查詢 'WK_RV40613_1'。"_s << false;
        QTest::newRow("damaged work database")
            << u"damaged"_s << prefix + u"無法辨認的資料庫格式 'C:\\raredirez\\Data.Mdb'。"_s
            << false;
        QTest::newRow("amount too large for the table")
            << u"overflow"_s << prefix + u"數值欄位溢位（欄位 'AMT_1'）。"_s << false;
        QTest::newRow("more rows than one print takes")
            << u"rows"_s
            << u"列印資料共 32768 筆，超過一次可列印的 32767 筆；請縮小查詢範圍後再列印。"_s
            << false;
        QTest::newRow("template missing") << u"template"_s << prefix + u"找不到報表檔 "_s << true;
        QTest::newRow("template wrong") << u"template wrong"_s << prefix + u"報表檔 "_s << true;
    }
    void failingPrintRestoresTheWindow() {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(bool, tableFilled);
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        FillGrid(window.get(), {{u"2=C1"_s}});
        PrintFromToolbar(window.get());
        const QStringList before = Rows();
        QFile::remove(harness.reportPdf);
        const QString template1 = harness.fixture.folder() + u"/Report/RV40613_1.Rpt"_s;
        if (failure == u"table missing"_s)
            desktop_db::OpenDatabase(kDatabase).TableDefs().Delete(kTable);
        if (failure == u"template"_s)
            QVERIFY(QFile::remove(template1));
        if (failure == u"template wrong"_s) {
            QFile wrong(template1);
            QVERIFY(wrong.open(QIODevice::Append));
            wrong.write("\n[column]\ntitle = x\ntext = {NO_SUCH_FIELD}\n");
        }
        if (failure == u"overflow"_s)
            FillGrid(window.get(), {{u"2=C2"_s}, {u"2=C2"_s, u"8=2,147,483,648"_s}});
        else if (failure == u"rows"_s)
            Grid(window.get())->SetRows(kMaxRows + 1);
        else
            FillGrid(window.get(), {{u"2=C2"_s}});
        const QString damaged = harness.driveC + u"/raredirez/Data.Mdb"_s;
        if (failure == u"damaged"_s) {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("damaged");
        }

        PrintFromToolbar(window.get());
        QCOMPARE(harness.recorder.shown.size(), 1);
        QVERIFY2(harness.recorder.shown[0].text.startsWith(message),
                 qPrintable(harness.recorder.shown[0].text));
        VerifyRestored(window.get());
        QVERIFY(!QFileInfo::exists(harness.reportPdf));
        if (failure == u"table missing"_s || failure == u"damaged"_s)
            return;
        const QString written =
            Record({{u"BRANCH_DESC"_s, u"本校 113/03~113/03"_s}, {u"CLASS_NO"_s, u"C2"_s}});
        QCOMPARE(Rows(), tableFilled ? QStringList{written} : before);
    }

private:
    static constexpr int kMaxRows = 32768;
};

QTEST_MAIN(TestReportPrinting)
#include "tst_report_printing.moc"
