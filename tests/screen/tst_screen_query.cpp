/*
 * Tests the query window from the user's side: the criteria, the two groupings, the figures in the
 * rows, Clear, and what is left after a failure. A test puts rows into a small database, starts
 * the window through the harness, sets the controls, clicks, and reads the grid as text, while
 * message boxes land in the harness's recorder. Most of them end by checking that the window is
 * idle again. A query without result leaves a header and one blank row, which the helpers treat as
 * the sign of an empty grid.
 */
#include "tests/screen/grid_checks.h"
#include "tests/screen/screen_harness.h"

#include "data_access/receivables/result_grid_layout.h"
#include "data_access/receivables/result_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

FlexGrid *Grid(frmRV40613_1 *window) {
    return Control<FlexGrid>(window, "grdRV40613");
}

void ClickQuery(frmRV40613_1 *window) {
    QTest::mouseClick(Control<QPushButton>(window, "cmdQuery"), Qt::LeftButton);
}

// The whole range of months in the fixture.
void OpenMonthRange(frmRV40613_1 *window) {
    // Empty boxes set no limit. The months the window starts with leave out the 113/02 row, so
    // tests that need it call this first.
    Control<QComboBox>(window, "cboFEE_YM_ST")->setEditText(QString());
    Control<QComboBox>(window, "cboFEE_YM_END")->setEditText(QString());
}

// Tells whether the grid looks as it does without a result: two rows counting the header, and no
// text in the second. One value in any column is enough to say no.
bool OneBlankRow(const FlexGrid *grid) {
    if (grid->Rows() != 2)
        return false;
    for (int col = 0; col < grid->Cols(); ++col) {
        if (!grid->TextMatrix(1, col).isEmpty())
            return false;
    }
    return true;
}

// Checks that a query has cleaned up after itself: progress frame gone, no wait cursor left on the
// stack, grid in view, status text empty. Failing here marks the test failed but returns to the
// caller, which goes on.
void VerifyIdle(frmRV40613_1 *window) {
    QVERIFY(!Control<QFrame>(window, "fraProg")->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(Grid(window)->isVisible());
    QCOMPARE(window->Host().StatusText(), QString());
}

} // namespace

// The Query command over small suite databases, the widths of the filled grid, the Clear command
// and the failures of a query.
class TestScreenQuery : public QObject {
    Q_OBJECT
private slots:
    // The same three fees in both orders. By class they run C1, C1, C2; by student both rows of
    // B100001 come before that of B100002. Columns 3 and 6 trade places between class name and
    // student name, and so do their titles. A key is class, student and month joined by bars.
    void groupings_data() {
        QTest::addColumn<bool>("byStudent");
        QTest::addColumn<QString>("title3");
        QTest::addColumn<QString>("title6");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("column3");
        QTest::addColumn<QStringList>("column6");
        QTest::newRow("by class") << false << u"班級"_s << u"學生姓名"_s
                                  << QStringList{u"C1|B100001|113/03"_s, u"C1|B100002|113/03"_s,
                                                 u"C2|B100001|113/03"_s}
                                  << QStringList{u"甲班"_s, u"甲班"_s, u"乙班"_s}
                                  << QStringList{u"王小明"_s, u"李小華"_s, u"王小明"_s};
        QTest::newRow("by student")
            << true << u"學生姓名"_s << u"班級"_s
            << QStringList{u"C1|B100001|113/03"_s, u"C2|B100001|113/03"_s, u"C1|B100002|113/03"_s}
            << QStringList{u"王小明"_s, u"王小明"_s, u"李小華"_s}
            << QStringList{u"甲班"_s, u"乙班"_s, u"甲班"_s};
    }
    void groupings() {
        QFETCH(bool, byStudent);
        QFETCH(QString, title3);
        QFETCH(QString, title6);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, column3);
        QFETCH(QStringList, column6);
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        if (byStudent)
            QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        ClickQuery(window.get());
        QVERIFY(harness.recorder.shown.isEmpty());
        FlexGrid *grid = Grid(window.get());
        const ReportKind kind = byStudent ? ReportByStudent : ReportByClass;
        QCOMPARE(grid->FormatString(), ResultGridFormat(kind));
        // The title is trimmed because only its words matter here; the format string as a whole
        // has been compared just above.
        QCOMPARE(grid->TextMatrix(0, 3).trimmed(), title3);
        QCOMPARE(grid->TextMatrix(0, 6).trimmed(), title6);
        // The start months are untouched, so the fee of 113/02 stays out and three rows remain of
        // the four in the data.
        QCOMPARE(GridKeys(grid), keys);
        QCOMPARE(GridColumn(grid, 3), column3);
        QCOMPARE(GridColumn(grid, 6), column6);
        // Hidden columns have width 0 and must stay so after the columns have been fitted to the
        // texts.
        for (int col : kHiddenResultColumns)
            QCOMPARE(grid->ColWidth(col), 0);
        QCOMPARE(GridColumn(grid, 14), QStringList(3, u"113"_s));
        QCOMPARE(GridColumn(grid, 16), QStringList(3, u"才藝"_s));
        // The mark column in the window background, row 1 current.
        for (int row = 1; row < grid->Rows(); ++row)
            QCOMPARE(grid->GridModel()->CellBackColor(row, 1),
                     grid->palette().color(QPalette::Base));
        // A filled grid must not leave its last row current; the first data row is chosen whatever
        // the row count.
        QCOMPARE(grid->Row(), 1);
        VerifyIdle(window.get());
    }

    void rowFigures() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        ClickQuery(window.get());
        FlexGrid *grid = Grid(window.get());
        QCOMPARE(grid->Rows(), 4);
        // Columns 7 to 13 hold the collection way, fee, discount, amount due, date paid, amount
        // paid and amount owing, in that order.
        const auto cells = [grid](int row) {
            QStringList texts;
            for (int col = 7; col <= 13; ++col)
                texts << grid->TextMatrix(row, col);
            return texts;
        };
        // Paid in full; discount added to the fee; a collection way other than "1".
        QCOMPARE(cells(1), (QStringList{u"期收"_s, u"800"_s, u"0"_s, u"800"_s, u"113/03/10"_s,
                                        u"800"_s, u"0"_s}));
        // The discount is stored as a negative number, so adding it gives 1000 + -100 = 900.
        // Without a payment the date is empty, paid is 0 and the full 900 is owing.
        QCOMPARE(cells(2), (QStringList{u"期收"_s, u"1,000"_s, u"-100"_s, u"900"_s, QString(),
                                        u"0"_s, u"900"_s}));
        QCOMPARE(cells(3),
                 (QStringList{u"月收"_s, u"500"_s, u"0"_s, u"500"_s, QString(), u"0"_s, u"500"_s}));
    }

    // One control is filled per row and the rest stay empty, so a wrong result points at that
    // criterion. An empty key list stands for a grid with one blank row.
    void criteria_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        const QString c1s1 = u"C1|B100001|113/03"_s, c1s2 = u"C1|B100002|113/03"_s,
                      c2s1 = u"C2|B100001|113/03"_s, early = u"C1|B100001|113/02"_s;
        QTest::newRow("branch only: every month")
            << QString() << QString() << QStringList{early, c1s1, c1s2, c2s1};
        QTest::newRow("one class") << u"txtCLASS_KEY"_s << u"C2"_s << QStringList{c2s1};
        // Keys are separated by a comma. Their order does not decide the order of the rows, as C1
        // still comes before C2.
        QTest::newRow("two classes")
            << u"txtCLASS_KEY"_s << u"C2,C1"_s << QStringList{early, c1s1, c1s2, c2s1};
        // The blanks around the number do not keep it from being found.
        QTest::newRow("student number as typed")
            << u"txtSTUD_NO"_s << u" B100002 "_s << QStringList{c1s2};
        // A short number is completed with the branch code and zeros: for branch B1, 1 finds
        // B100001.
        QTest::newRow("student number after the branch code")
            << u"txtSTUD_NO"_s << u"1"_s << QStringList{early, c1s1, c2s1};
        QTest::newRow("Chinese name") << u"txtNAME_CHI"_s << u"小華"_s << QStringList{c1s2};
        // The Chinese and the English name are both searched from the same box, and a part of the
        // name is enough.
        QTest::newRow("English name")
            << u"txtNAME_CHI"_s << u"Ming"_s << QStringList{early, c1s1, c2s1};
        // The branch still limits the result when a name is given, so a student of another branch
        // does not turn up.
        QTest::newRow("another branch's name") << u"txtNAME_CHI"_s << u"大同"_s << QStringList();
        // A quote must reach the database as part of the text. If it ended the SQL string early,
        // the statement would fail and a message box would be recorded.
        QTest::newRow("a quote in the name") << u"txtNAME_CHI"_s << u"O'Hua"_s << QStringList();
        // Both month limits include their own month: 113/03 as start keeps the rows of 113/03, and
        // 113/02 as end keeps the row of 113/02.
        QTest::newRow("start month")
            << u"cboFEE_YM_ST"_s << u"113/03"_s << QStringList{c1s1, c1s2, c2s1};
        QTest::newRow("end month") << u"cboFEE_YM_END"_s << u"113/02"_s << QStringList{early};
        QTest::newRow("start after every month")
            << u"cboFEE_YM_ST"_s << u"113/04"_s << QStringList();
    }
    void criteria() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        // Has to come before the criterion is typed, since a month criterion is written into one
        // of the boxes that this empties.
        OpenMonthRange(window.get());
        // The name's prefix decides how the control is looked up, as findChild gives null when the
        // type does not fit. An empty name leaves the branch as the sole criterion.
        if (control.startsWith(u"cbo"_s))
            window->findChild<QComboBox *>(control)->setEditText(text);
        else if (!control.isEmpty())
            window->findChild<QLineEdit *>(control)->setText(text);
        ClickQuery(window.get());
        QVERIFY(harness.recorder.shown.isEmpty());
        FlexGrid *grid = Grid(window.get());
        if (keys.isEmpty())
            QVERIFY(OneBlankRow(grid));
        else
            QCOMPARE(GridKeys(grid), keys);
        VerifyIdle(window.get());
    }

    void unpaidOnly() {
        ScreenHarness harness;
        harness.addSchoolRows();
        // Rounded figures decide: 100.4 due with 100 paid shows 0 owing and is left out.
        harness.fixture.exec(QStringList{
            u"INSERT INTO RVT08 VALUES ('B1', 'C2', 'B100002', '202403', '1', 'F1', 100.4, 0)"_s,
            u"INSERT INTO RVM05 VALUES ('B1', 'B100002', 'C2', '202403', '1', 100)"_s});
        const auto window = harness.start();
        QVERIFY(window);
        QTest::mouseClick(Control<QCheckBox>(window.get(), "chkUnPayOnly"), Qt::LeftButton);
        ClickQuery(window.get());
        // Owing before rounding is 100.4 - 100 = 0.4, so a test on the raw figure would have let
        // the row in as a third key. The other two owe 900 and 500; the fee of 800 paid in full is
        // gone.
        QCOMPARE(GridKeys(Grid(window.get())),
                 (QStringList{u"C1|B100002|113/03"_s, u"C2|B100001|113/03"_s}));
        VerifyIdle(window.get());
    }

    void everyRowPaidLeavesOneBlankRow() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        // Class and student together leave a single fee in the starting months, the one of 800
        // that is paid in full.
        Control<QLineEdit>(window.get(), "txtCLASS_KEY")->setText(u"C1"_s);
        Control<QLineEdit>(window.get(), "txtSTUD_NO")->setText(u"B100001"_s);
        QTest::mouseClick(Control<QCheckBox>(window.get(), "chkUnPayOnly"), Qt::LeftButton);
        ClickQuery(window.get());
        // A fee matches the criteria but owes 0, and the grid must look just as it does when no
        // fee matches.
        QVERIFY(OneBlankRow(Grid(window.get())));
        VerifyIdle(window.get());
    }

    void nullValues() {
        ScreenHarness harness;
        // No class row, no student row, no payment, no amounts, no collection way.
        harness.fixture.exec(
            u"INSERT INTO RVT08 VALUES ('B1', 'C9', 'S9', '202403', NULL, 'F1', NULL, NULL)"_s);
        const auto window = harness.start();
        QVERIFY(window);
        ClickQuery(window.get());
        FlexGrid *grid = Grid(window.get());
        // The fee must still be listed although its class, student and payment rows are missing,
        // so those lookups may not drop it.
        QCOMPARE(grid->Rows(), 2);
        QStringList cells;
        for (int col = 2; col <= 16; ++col)
            cells << grid->TextMatrix(1, col);
        // The null amounts show as 0 and not as empty cells, while a missing name, date or class
        // detail is empty. A null collection way reads the same as any way other than "1".
        QCOMPARE(cells, (QStringList{u"C9"_s, QString(), u"113/03"_s, u"S9"_s, QString(), u"月收"_s,
                                     u"0"_s, u"0"_s, u"0"_s, QString(), u"0"_s, u"0"_s, QString(),
                                     QString(), QString()}));
        VerifyIdle(window.get());
    }

    void emptyResultShowsHeaderAndOneBlankRow() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        Control<QLineEdit>(window.get(), "txtSTUD_NO")->setText(u"NOBODY"_s);
        ClickQuery(window.get());
        QVERIFY(harness.recorder.shown.isEmpty());
        FlexGrid *grid = Grid(window.get());
        // The header follows the chosen grouping even when no row comes back, so the titles match
        // the option on screen.
        QCOMPARE(grid->FormatString(), ResultGridFormat(ReportByStudent));
        QVERIFY(OneBlankRow(grid));
        VerifyIdle(window.get());
    }

    // With no branch code and no criterion the query is refused before it touches anything: one
    // message, and the grid and its header as they were.
    void guardWithoutAnyCriterion() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start(u"u1 x"_s); // no branch code
        QVERIFY(window);
        FlexGrid *grid = Grid(window.get());
        // A mark in the first data row. If the grid had been cleared or refilled, this text would
        // be lost.
        grid->SetTextMatrix(1, 3, u"earlier row"_s);
        ClickQuery(window.get());
        QCOMPARE(harness.recorder.shown.size(), 1);
        QCOMPARE(harness.recorder.shown[0].text, u"請先輸入查詢條件！"_s);
        QCOMPARE(harness.recorder.shown[0].style, 48);
        QCOMPARE(harness.recorder.shown[0].caption, u"Wendrel"_s);
        QCOMPARE(grid->TextMatrix(1, 3), u"earlier row"_s);
        // The design format shows that the refused query did not even set a header for its
        // grouping.
        QCOMPARE(grid->FormatString(), DesignGridFormat());
        QCOMPARE(window->Host().StatusText(), u"請先輸入條件."_s);
        // The month lists and the unpaid box do not count; a student number does.
        Control<QLineEdit>(window.get(), "txtSTUD_NO")->setText(u"1"_s);
        ClickQuery(window.get());
        // Still one message, so the second query was let through. It finds nothing, and now the
        // mark from above is gone.
        QCOMPARE(harness.recorder.shown.size(), 1);
        QVERIFY(OneBlankRow(grid));
    }

    // Clear empties the text boxes and the grid's rows, and leaves alone the months, the unpaid
    // box, the grouping, the status text and the header.
    void clearKeepsMonthsGroupingAndHeader() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        ClickQuery(window.get());
        QCOMPARE(Grid(window.get())->Rows(), 4);
        auto *start = Control<QComboBox>(window.get(), "cboFEE_YM_ST");
        start->setCurrentIndex(2);
        QTest::mouseClick(Control<QCheckBox>(window.get(), "chkUnPayOnly"), Qt::LeftButton);
        // The option goes back to by class without a query, so option and grid header disagree
        // from here on. That lets the checks tell which of the two Clear goes by.
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_1"), Qt::LeftButton);
        for (const char *name : {"txtSTUD_NO", "txtNAME_CHI", "txtCLASS_KEY", "Text2"})
            Control<QLineEdit>(window.get(), name)->setText(u"x"_s);
        Control<QPlainTextEdit>(window.get(), "txtCLASS_NAME_CHI")->setPlainText(u"甲班"_s);
        // A status text that no query would leave, so that finding it again proves Clear did not
        // write there.
        window->Host().ReportStatus(u"kept"_s);

        ClickToolbar(window.get(), "Toolbar1", "Clear");

        for (const char *name : {"txtSTUD_NO", "txtNAME_CHI", "txtCLASS_KEY", "Text2"})
            QVERIFY(Control<QLineEdit>(window.get(), name)->text().isEmpty());
        QVERIFY(
            Control<QPlainTextEdit>(window.get(), "txtCLASS_NAME_CHI")->toPlainText().isEmpty());
        QCOMPARE(start->currentIndex(), 2);
        QVERIFY(Control<QCheckBox>(window.get(), "chkUnPayOnly")->isChecked());
        QVERIFY(Control<QRadioButton>(window.get(), "optTYPE_1")->isChecked());
        QCOMPARE(window->Host().StatusText(), u"kept"_s);
        FlexGrid *grid = Grid(window.get());
        // The header is still the one by student, from the last query, although the option now
        // says by class.
        QCOMPARE(grid->FormatString(), ResultGridFormat(ReportByStudent));
        // Emptying the rows must not reset the widths, or the hidden column 5 would come into
        // view.
        QCOMPARE(grid->ColWidth(5), 0);
        QVERIFY(OneBlankRow(grid));
        QVERIFY(!QApplication::overrideCursor());
    }

    void toolbarQueryRunsTheQuery() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        ClickToolbar(window.get(), "Toolbar1", "Query");
        // The toolbar button gives the same three rows that cmdQuery gives for the starting
        // months.
        QCOMPARE(GridKeys(Grid(window.get())).size(), 3);
        VerifyIdle(window.get());
    }

    // Breaks the database between two queries of the same window, and then repairs it, to show
    // that one failure does not end the window's use.
    void failingStatementLeavesTheScreenIdle() {
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        ClickQuery(window.get());
        QCOMPARE(Grid(window.get())->Rows(), 4);
        // Dropped after a good query, so the failure meets a window that is connected and a grid
        // that holds rows.
        harness.fixture.exec(u"DROP TABLE RVM05"_s);
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        ClickQuery(window.get());
        QCOMPARE(harness.recorder.shown.size(), 1);
        QVERIFY(harness.recorder.shown[0].text.startsWith(u"查詢失敗！\n"_s));
        // The fixed beginning is 6 characters long with its line break, so a longer text means
        // that some detail follows it.
        QVERIFY(harness.recorder.shown[0].text.size() > 6);
        QCOMPARE(harness.recorder.shown[0].caption, u"Wendrel"_s);
        // A failed query is reported but must not end the program.
        QVERIFY(!harness.recorder.ended);
        FlexGrid *grid = Grid(window.get());
        // The new grouping was chosen before the failing query, and its header is in place
        // although no rows arrived.
        QCOMPARE(grid->FormatString(), ResultGridFormat(ReportByStudent));
        // The rows of the earlier query must be gone; otherwise they would stand under a header
        // that does not belong to them.
        QVERIFY(OneBlankRow(grid));
        VerifyIdle(window.get());
        // The road is free again for the next query.
        harness.fixture.exec(u"CREATE TABLE RVM05 (BRANCH VARCHAR(10), STUD_NO VARCHAR(20),"
                             " CLASS_NO VARCHAR(20), FEE_YM VARCHAR(6), FEE_WAY VARCHAR(1),"
                             " PAY_AMT NUMERIC(12,2))"_s);
        ClickQuery(window.get());
        // The new payment table is empty, yet the three fees are listed, since a fee needs no
        // payment to be shown.
        QCOMPARE(GridKeys(grid).size(), 3);
    }

    // No value is shown cut: columns whose texts are wider than their headers grow to fit them
    // after the fill, the others keep their header widths; a name read with a line break shows
    // on one line.
    void resultGridShowsWideValuesWhole_data() {
        QTest::addColumn<bool>("byStudent");
        QTest::newRow("by class") << false;
        QTest::newRow("by student") << true;
    }
    void resultGridShowsWideValuesWhole() {
        QFETCH(bool, byStudent);
        ScreenHarness harness;
        // The data brings one fee of seven digits, short ones beside it, and a name with a
        // carriage return and a line feed, so that wide and narrow columns occur in one fill.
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
        // The fees are from 2023, so the month limits are emptied rather than left as they start.
        Control<QComboBox>(window.get(), "cboFEE_YM_ST")->setEditText(QString());
        Control<QComboBox>(window.get(), "cboFEE_YM_END")->setEditText(QString());
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdQuery"), Qt::LeftButton);
        QVERIFY(harness.recorder.shown.isEmpty());
        auto *grid = Control<FlexGrid>(window.get(), "grdRV40613");
        QCOMPARE(GridColumn(grid, ResultGridLayout::FeeYm),
                 (QStringList{u"112/01"_s, u"112/12"_s, u"112/12"_s}));
        QVERIFY(GridColumn(grid, ResultGridLayout::FeeAmt).contains(u"1,234,567"_s));
        // Fee 1234567, discount -1000 and payment 12345 leave 1221222 owing.
        QVERIFY(GridColumn(grid, ResultGridLayout::OwingAmt).contains(u"1,221,222"_s));
        const QString cut = FirstCutCell(grid);
        // The text returned for a cut cell becomes the failure message; an empty one means that
        // nothing is cut.
        QVERIFY2(cut.isEmpty(), qPrintable(cut));

        // Columns whose texts are narrower than their headers keep the header widths.
        const QList<int> header =
            HeaderWidths(grid, ResultGridFormat(byStudent ? ReportByStudent : ReportByClass));
        // FeeWay stands for the columns that must not change and FeeAmt for those that must grow,
        // so neither a fixed width nor a general widening passes.
        QCOMPARE(grid->ColWidth(ResultGridLayout::FeeWay), header[ResultGridLayout::FeeWay]);
        QVERIFY(grid->ColWidth(ResultGridLayout::FeeAmt) > header[ResultGridLayout::FeeAmt]);
        for (int col : kHiddenResultColumns)
            QCOMPARE(grid->ColWidth(col), 0);

        // The name read with a line break: one line on screen, the cell as read.
        const int nameCol = byStudent ? ResultGridLayout::GroupName : ResultGridLayout::OtherName;
        // The list begins with grid row 1, so 1 is added to the position. A missing name gives 0,
        // the header's row, and is caught by the next check.
        const int row = GridColumn(grid, nameCol).indexOf(u"李\r\n小華"_s) + 1;
        QVERIFY(row > 0);
        // Shown text and cell text differ on purpose: the model gives one space for the line
        // break, while the search above found the cell with the break intact.
        QCOMPARE(grid->GridModel()->index(row - 1, nameCol).data().toString(), u"李 小華"_s);
    }

    // Renders the window to PNG files for a person to look at, when asked for: idle, busy, and
    // after queries with wide values and with the class picker open.
    void renderForInspection() {
        // The folder comes from the environment. When it is unset the slot is skipped, so ordinary
        // runs neither draw nor write.
        const QString folder = qEnvironmentVariable("RV40613_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("RV40613_SCREENSHOTS names no folder");
        QDir().mkpath(folder);
        ScreenHarness harness;
        harness.addSchoolRows();
        // Adds a class with a long name and a fee of seven digits, so that the pictures show
        // columns wider than their headers.
        harness.fixture.exec(QStringList{
            u"INSERT INTO RVM02 VALUES ('B1', 'C3', 'C3', '一年級英語會話進階班（週六）', '112',"
            " 'A', 'K1', '1')"_s,
            u"INSERT INTO RVT08 VALUES ('B1', 'C3', 'B100002', '202301', '1', 'F1', 1234567, 0)"_s});
        const auto window = harness.start();
        QVERIFY(window);
        QVERIFY(window->grab().save(folder + u"/screen_idle.png"_s));
        // The added fee is from January 2023 and would not be in the picture with the months the
        // window starts with.
        OpenMonthRange(window.get());
        ClickQuery(window.get());
        QVERIFY(window->grab().save(folder + u"/screen_by_class.png"_s));
        // Show and hide must stay paired around the picture, or the indicator would be in the
        // later ones too.
        window->Host().BusyIndicatorShow();
        QVERIFY(window->grab().save(folder + u"/screen_busy.png"_s));
        window->Host().BusyIndicatorHide();
        QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        ClickQuery(window.get());
        QVERIFY(window->grab().save(folder + u"/screen_by_student.png"_s));
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdSELECT"), Qt::LeftButton);
        auto *picker = Control<FlexGrid>(window.get(), "grdBrn");
        // The click goes to the viewport because visualRect counts from its corner. It picks the
        // second class in the list, so the picture has a chosen row.
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
                          picker->visualRect(picker->GridModel()->index(1, 1)).center());
        QVERIFY(window->grab().save(folder + u"/screen_picker_open.png"_s));
        // Taken after cmdAll and then cmdOk, so this last picture shows the window as the picker
        // leaves it.
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdAll"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdOk"), Qt::LeftButton);
        QVERIFY(window->grab().save(folder + u"/screen_picker_confirmed.png"_s));
    }
};

QTEST_MAIN(TestScreenQuery)
#include "tst_screen_query.moc"
