/*
 * Checks that the result grid and the class picker widen their columns until no text is cut, and
 * that columns which need no more room stay as their headers made them. Each test inserts its rows
 * before the window starts, clicks through the window as a user would, and compares the column
 * widths with those of a fresh grid given the same font and format string. Line breaks in names
 * are checked twice, as shown by the model and as kept in the cell. A last slot saves pictures on
 * request.
 */
#include "tests/screen/grid_checks.h"
#include "tests/screen/screen_harness.h"

#include "query_screen/receivables/result_grid_layout.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The widths a format string alone gives in the font of a grid.
QList<int> HeaderWidths(const FlexGrid *shown, const QString &format) {
    // A separate grid without rows is measured, because the shown one may have grown its columns
    // already. It takes the same font, since text widths depend on it.
    FlexGrid grid;
    grid.setFont(shown->font());
    grid.SetFormatString(format);
    QList<int> widths;
    for (int col = 0; col < grid.Cols(); ++col)
        widths << grid.ColWidth(col);
    return widths;
}

} // namespace

// No value is shown cut: after a fill the columns whose texts are wider than their headers grow
// to fit them, the others keep their header widths; a name read with a line break shows on one
// line.
class TestGridWidths : public QObject {
    Q_OBJECT
private slots:
    // The two groupings swap the columns for class and student names, so each has to show the wide
    // name in a different place.
    void resultGridShowsWideValuesWhole_data() {
        QTest::addColumn<bool>("byStudent");
        QTest::newRow("by class") << false;
        QTest::newRow("by student") << true;
    }
    void resultGridShowsWideValuesWhole() {
        QFETCH(bool, byStudent);
        ScreenHarness harness;
        // The first fee has seven digits to outgrow its header, with a discount of -1000 and a
        // payment of 12345. Student S2's name carries a carriage return and a line feed.
        harness.fixture.exec(QStringList{
            u"INSERT INTO RVC02 VALUES ('K1', '才藝')"_s,
            u"INSERT INTO RVM02 VALUES ('B1', 'C1', 'C1', '甲班', '112', 'A', 'K1', '1')"_s,
            u"INSERT INTO RVM01 VALUES ('B1', 'S1', '王小明', 'Ming')"_s,
            u"INSERT INTO RVM01 VALUES ('B1', 'S2', '李' || char(13) || char(10) || '小華', 'Hua')"_s,
            u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'S1', '202301', '1', 'F1', 1234567, -1000)"_s,
            u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'S1', '202312', '1', 'F1', 800, 0)"_s,
            u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'S2', '202312', '2', 'F1', 50, 0)"_s,
            u"INSERT INTO RVT09 VALUES ('B1', 'S1', 'C1', '202301', '1', '20230110', 12345)"_s,
            u"INSERT INTO RVM05 VALUES ('B1', 'S1', 'C1', '202301', '1', 12345)"_s,
        });
        const auto window = harness.start();
        QVERIFY(window);
        if (byStudent)
            QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        // Empty month boxes set no limit, so that both the first and the last month of 2023 are
        // found.
        Control<QComboBox>(window.get(), "cboFEE_YM_ST")->setEditText(QString());
        Control<QComboBox>(window.get(), "cboFEE_YM_END")->setEditText(QString());
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdQuery"), Qt::LeftButton);
        // A message box would mean that the query failed or was refused, and the checks below
        // would then look at an unfilled grid.
        QVERIFY(harness.recorder.shown.isEmpty());
        auto *grid = Control<FlexGrid>(window.get(), "grdRV40613");
        // Months are shown in years counted from 1911: 202301 becomes 112/01. Both groupings give
        // this order here.
        QCOMPARE(GridColumn(grid, ResultGridLayout::FeeYm),
                 (QStringList{u"112/01"_s, u"112/12"_s, u"112/12"_s}));
        QVERIFY(GridColumn(grid, ResultGridLayout::FeeAmt).contains(u"1,234,567"_s));
        // 1234567 - 1000 - 12345 = 1221222, shown with separators.
        QVERIFY(GridColumn(grid, ResultGridLayout::OwingAmt).contains(u"1,221,222"_s));
        // The helper returns a text for the first cut cell, so a failure names it; empty means
        // none.
        const QString cut = FirstCutCell(grid);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));

        // Columns whose texts are narrower than their headers keep the header widths.
        const QList<int> header =
            HeaderWidths(grid, ResultGridFormat(byStudent ? ReportByStudent : ReportByClass));
        // Checks both directions: FeeWay's short texts must not change the width, and FeeAmt's
        // long figure must enlarge it.
        QCOMPARE(grid->ColWidth(ResultGridLayout::FeeWay), header[ResultGridLayout::FeeWay]);
        QVERIFY(grid->ColWidth(ResultGridLayout::FeeAmt) > header[ResultGridLayout::FeeAmt]);
        // Fitting widths to texts must not bring back a hidden column, which has width 0.
        for (int col : kHiddenResultColumns)
            QCOMPARE(grid->ColWidth(col), 0);

        // The name read with a line break: one line on screen, the cell as read.
        const int nameCol = byStudent ? ResultGridLayout::GroupName : ResultGridLayout::OtherName;
        // GridColumn's list starts at grid row 1, so the position plus 1 is the grid row. A name
        // that is not found gives -1 + 1 = 0 and fails the next check.
        const int row = GridColumn(grid, nameCol).indexOf(u"李\r\n小華"_s) + 1;
        QVERIFY(row > 0);
        // The model shows the carriage return and line feed together as a single space, and its
        // row is one less than the grid's.
        QCOMPARE(grid->GridModel()->index(row - 1, nameCol).data().toString(), u"李 小華"_s);
    }

    void pickerShowsLongNamesWhole() {
        ScreenHarness harness;
        const QString longName = u"一二三四五六七八九十一二三四五六七八九十 (English name)"_s;
        // Three classes each test one thing: a name too long for its header, a name with a line
        // feed, and a key too long for its header.
        harness.fixture.exec(QStringList{
            u"INSERT INTO RVM02 VALUES ('B1', 'C1', 'C1', '%1', '113', 'A', 'K1', '1')"_s.arg(
                longName),
            u"INSERT INTO RVM02 VALUES ('B1', 'C2', 'C2', '乙' || char(10) || '班', '113', 'A',"
            " 'K1', '1')"_s,
            u"INSERT INTO RVM02 VALUES ('B1', 'A-VERY-LONG-CLASS-KEY', 'C3', '丙班', '113', 'A',"
            " 'K1', '1')"_s});
        const auto window = harness.start();
        QVERIFY(window);
        auto *picker = Control<FlexGrid>(window.get(), "grdBrn");
        // Taken from the picker's format string alone, so the widths do not depend on the rows
        // that cmdSELECT fills in.
        const QList<int> header = HeaderWidths(picker, picker->FormatString());
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdSELECT"), Qt::LeftButton);
        // value(0) gives an empty string for an empty list, so a picker without rows fails the
        // comparison and does not stop the program.
        QCOMPARE(GridColumn(picker, 2).value(0), longName);
        const QString cut = FirstCutCell(picker);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // Column 0 must keep its header width, while the long key widens column 1 and the long
        // name column 2.
        QCOMPARE(picker->ColWidth(0), header[0]);
        QVERIFY(picker->ColWidth(1) > header[1]);
        QVERIFY(picker->ColWidth(2) > header[2]);
        QCOMPARE(picker->GridModel()->index(1, 2).data().toString(), u"乙 班"_s);
        // The chosen name goes to the class box as read.
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
                          picker->visualRect(picker->GridModel()->index(1, 1)).center());
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdOk"), Qt::LeftButton);
        // The box gets the line feed itself and not the space shown in the picker, which shows
        // that the choice is read from the cell's text.
        QCOMPARE(Control<QPlainTextEdit>(window.get(), "txtCLASS_NAME_CHI")->toPlainText(),
                 u"乙\n班"_s);
    }

    // Renders the window with wide values and with the picker open to PNG files for a person to
    // look at, when asked for.
    void renderForInspection() {
        // Without the variable the slot is skipped, so normal runs write no files.
        const QString folder = qEnvironmentVariable("RV40613_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("RV40613_SCREENSHOTS names no folder");
        QDir().mkpath(folder);
        ScreenHarness harness;
        harness.addSchoolRows();
        harness.fixture.exec(QStringList{
            u"INSERT INTO RVM02 VALUES ('B1', 'C3', 'C3', '一年級英語會話進階班（週六）', '112',"
            " 'A', 'K1', '1')"_s,
            u"INSERT INTO RVT08 VALUES ('B1', 'C3', 'B100002', '202301', '1', 'F1', 1234567, 0)"_s});
        const auto window = harness.start();
        QVERIFY(window);
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        // The wide amount belongs to January 2023, so the month limits are emptied before
        // querying.
        Control<QComboBox>(window.get(), "cboFEE_YM_ST")->setEditText(QString());
        Control<QComboBox>(window.get(), "cboFEE_YM_END")->setEditText(QString());
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdQuery"), Qt::LeftButton);
        QVERIFY(window->grab().save(folder + u"/wide_by_student.png"_s));
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_1"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdQuery"), Qt::LeftButton);
        QVERIFY(window->grab().save(folder + u"/wide_by_class.png"_s));
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdSELECT"), Qt::LeftButton);
        auto *picker = Control<FlexGrid>(window.get(), "grdBrn");
        // Picks a class by a real click so that the picture shows the picker with a row chosen.
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
                          picker->visualRect(picker->GridModel()->index(1, 1)).center());
        QVERIFY(window->grab().save(folder + u"/picker_open.png"_s));
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdAll"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdOk"), Qt::LeftButton);
        QVERIFY(window->grab().save(folder + u"/picker_confirmed.png"_s));
    }
};

QTEST_MAIN(TestGridWidths)
#include "tst_grid_widths.moc"
