/*
 * Drives the class picker through real mouse events and checks what it leaves in the window. Each
 * test builds its own ScreenHarness, puts class rows into RVM02, starts the window and opens the
 * picker with cmdSELECT. Act then marks rows, and cmdOk or cmdCANCEL closes the picker. The
 * confirmed choice lives in two boxes of the window, keys and names, which the tests both preset
 * and read back; the marks at the next opening come from the keys box. Rows must be in the table
 * before the picker opens, since the list is read at that moment.
 */
#include "tests/screen/screen_harness.h"

#include "data_access/connection_state.h"
#include "tests/remote/remote_test_support.h"
#include "tests/screen/grid_checks.h"
#include "tests/support/service_process.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Filled by position in the tests: branch, key, number, name, year, status. Status 1 is a class in
// use; one with 0 is not listed.
struct ClassRow {
    QString branch, key, no, name, year, status;
};

// Classes of RVM02; a name of "NULL" is stored as Null.
void AddClasses(SuiteFixture &fixture, const QList<ClassRow> &rows) {
    for (const ClassRow &row : rows) {
        // The quotes are added here and not in the statement, so that NULL can stand there bare.
        // Values go into the SQL as they are and must hold no single quote.
        const QString name = row.name == u"NULL"_s ? row.name : u"'%1'"_s.arg(row.name);
        fixture.exec(
            u"INSERT INTO RVM02 VALUES ('%1', '%2', '%3', %4, '%5', 'A', 'K1', '%6')"_s.arg(
                row.branch, row.key, row.no, name, row.year, row.status));
    }
}

// Six classes of one year in CLASS_NO order, the fourth without a key.
void AddSixClasses(SuiteFixture &fixture) {
    QList<ClassRow> rows;
    // Single digits keep text order and number order the same; a class "10" would sort before "2"
    // as text.
    for (int i = 1; i <= 6; ++i) {
        const QString key = i == 4 ? QString() : u"K%1"_s.arg(i);
        rows << ClassRow{u"B1"_s, key, QString::number(i), u"N%1"_s.arg(i), u"113"_s, u"1"_s};
    }
    AddClasses(fixture, rows);
}

// The grid exists before the picker is first opened, but its rows are those of the latest opening.
FlexGrid *Picker(QObject *window) {
    return Control<FlexGrid>(window, "grdBrn");
}

void Click(QObject *window, const char *button) {
    QTest::mouseClick(Control<QPushButton>(window, button), Qt::LeftButton);
}

// Grid rows count the header as row 0 and the model does not, so grid row 1 is model row 0. The
// point is in viewport coordinates, and the row must be in view to be hit.
QPoint RowCentre(FlexGrid *grid, int row) {
    return grid->visualRect(grid->GridModel()->index(row - 1, 1)).center();
}

// The pointer jumps from the first row straight to the last, so the rows between get no event of
// their own; the grid has to work out the range from its two ends.
void Drag(FlexGrid *grid, int fromRow, int toRow) {
    const QPoint from = RowCentre(grid, fromRow), to = RowCentre(grid, toRow);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    // Built by hand to say that the left button is held during the move: no button changed, left
    // button down. Without that it would be a plain hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, to, grid->viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
}

// One mouse or button action on the open picker: "click N", "double N", "drag N M", "header",
// "beside", "all", "none".
void Act(QObject *window, const QString &action) {
    // Rows in an action are grid rows, from 1. An unknown verb ends the run, so a misspelt action
    // cannot pass as one that changes nothing.
    FlexGrid *grid = Picker(window);
    const QStringList words = action.split(u' ');
    const QString verb = words[0];
    // The header has a viewport of its own, so "header" clicks there, just inside column 1.
    // "beside" aims 3 pixels above the bottom edge and relies on the rows not reaching that far
    // down.
    if (verb == u"click"_s)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, words[1].toInt()));
    else if (verb == u"double"_s)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, words[1].toInt()));
    else if (verb == u"drag"_s)
        Drag(grid, words[1].toInt(), words[2].toInt());
    else if (verb == u"header"_s)
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->columnViewportPosition(1) + 5, 5));
    else if (verb == u"beside"_s) // below the last row
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(20, grid->viewport()->height() - 3));
    else if (verb == u"all"_s)
        Click(window, "cmdAll");
    else if (verb == u"none"_s)
        Click(window, "cmdNo");
    else
        qFatal("unknown action %s", qPrintable(action));
}

// Keys are joined by a bare comma, and a row without a key leaves an empty piece: rows 3, 4 and 5
// of the six classes give "K3,,K5".
QString ChosenKeys(QObject *window) {
    return Control<QLineEdit>(window, "txtCLASS_KEY")->text();
}

// Names are joined by " , ", with a blank on both sides, unlike the keys.
QString ChosenNames(QObject *window) {
    return Control<QPlainTextEdit>(window, "txtCLASS_NAME_CHI")->toPlainText();
}

// Stands in for an earlier confirmed choice. Only the keys decide which rows are marked at the
// next opening; the names are just replaced on confirming.
void SetChoice(QObject *window, const QString &keys, const QString &names) {
    Control<QLineEdit>(window, "txtCLASS_KEY")->setText(keys);
    Control<QPlainTextEdit>(window, "txtCLASS_NAME_CHI")->setPlainText(names);
}

// Open means the picker shows and the frame behind it is locked. PickerClosed is not its negation:
// if only one of the two changed, both answer false, so a half-done switch fails either check.
bool PickerOpen(QObject *window) {
    return Control<QFrame>(window, "picBrn")->isVisible() &&
           !Control<QFrame>(window, "Frame1")->isEnabled();
}

bool PickerClosed(QObject *window) {
    return !Control<QFrame>(window, "picBrn")->isVisible() &&
           Control<QFrame>(window, "Frame1")->isEnabled();
}

// The remote road to the fixture's database: the service running on it with the program's key.
bool StartRemote(ScreenHarness &harness, ServiceProcess &service) {
    // Call before harness.start, because the start-up reads the connection file. The program's key
    // file and the service's get the same line, and both must be there before the service starts.
    // False, with a warning, when the service does not start.
    const QDir root(harness.fixture.folder());
    root.mkpath(u"Report"_s);
    const QString keyLine = u"Key-Of-The-Picker-Test"_s;
    // The remote connection test counts the rows of FNC01.
    harness.fixture.exec(u"INSERT INTO FNC01 VALUES ('RV40613_1', '應收查詢')"_s);
    remotetest::WriteKeyFile(root.filePath(u"Report/Enc.rpt"_s), keyLine);
    remotetest::WriteKeyFile(root.filePath(u"service.rpt"_s), keyLine);
    QString error;
    if (!service.Start(harness.fixture.connectionText(), root.filePath(u"service.rpt"_s), {},
                       &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    // The address is known only once the service runs. This line replaces the direct connection
    // the harness wrote.
    harness.writeConnectFile(service.Address() + u",remote"_s);
    return true;
}

} // namespace

// The class picker on the real window: the list and its widths, its marks by mouse and buttons,
// confirming and cancelling, a failing class query, and the choice reaching the query.
class TestClassPicker : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheBranchClassesInUse() {
        ScreenHarness harness;
        // Inserted out of order, so insertion order cannot pass for sorting. X is out of use and Y
        // belongs to another branch, so both stay out; D has a Null name, shown empty; class C has
        // number C2, which tells the key column from the number.
        AddClasses(harness.fixture, {{u"B1"_s, u"A"_s, u"A"_s, u"甲班"_s, u"112"_s, u"1"_s},
                                     {u"B1"_s, u"C"_s, u"C2"_s, u" 丙班 "_s, u"113"_s, u"1"_s},
                                     {u"B1"_s, u"B"_s, u"B"_s, u"乙班"_s, u"113"_s, u"1"_s},
                                     {u"B1"_s, u"D"_s, u"D"_s, u"NULL"_s, u"111"_s, u"1"_s},
                                     {u"B1"_s, u"E "_s, u"E"_s, u"戊班"_s, u"110"_s, u"1"_s},
                                     {u"B1"_s, u"X"_s, u"X"_s, u"停用"_s, u"114"_s, u"0"_s},
                                     {u"B2"_s, u"Y"_s, u"Y"_s, u"他校"_s, u"114"_s, u"1"_s}});
        const auto window = harness.start();
        QVERIFY(window);
        // Qt reports a focus widget only while a window of the application is active, so the focus
        // checks below depend on this.
        QVERIFY(ActivateWindow(window.get()));
        Click(window.get(), "cmdSELECT");
        QVERIFY(harness.recorder.shown.isEmpty());
        QVERIFY(PickerOpen(window.get()));
        FlexGrid *grid = Picker(window.get());
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(!QApplication::overrideCursor());
        // The ideographic space is as wide as a Chinese character; the padding in the header texts
        // gives the columns their starting width.
        const QString ideographic(1, QChar(0x3000));
        QCOMPARE(grid->FormatString(), u"^  選擇  |<代碼"_s + ideographic.repeated(4) +
                                           u"|<說明"_s + ideographic.repeated(5) +
                                           QString(20, u' ') + ideographic);
        QCOMPARE(grid->Cols(), 3);
        QCOMPARE(grid->FixedCols(), 1);
        // Newest class year first, then by class number; keys and names trimmed.
        QCOMPARE(GridColumn(grid, 1), (QStringList{u"B"_s, u"C"_s, u"A"_s, u"D"_s, u"E"_s}));
        QCOMPARE(GridColumn(grid, 2),
                 (QStringList{u"乙班"_s, u"丙班"_s, u"甲班"_s, QString(), u"戊班"_s}));
        // QStringList(5) is five empty texts: with no choice confirmed, no row starts marked.
        QCOMPARE(GridColumn(grid, 0), QStringList(5));
        // The shared record set is already given up while the picker is still open.
        QVERIFY(gRecordset == nullptr);

        // Not modal: the toolbars and menus work while it is open.
        QVERIFY(Control<QWidget>(window.get(), "Toolbar1")->isEnabled());
        QVERIFY(window->findChild<QAction *>(u"mnuClear"_s)->isEnabled());
        Control<QLineEdit>(window.get(), "txtSTUD_NO")->setText(u"x"_s);
        // Clear empties the window's student number but neither closes the picker nor waits for
        // it.
        ClickToolbar(window.get(), "Toolbar1", "Clear");
        QVERIFY(Control<QLineEdit>(window.get(), "txtSTUD_NO")->text().isEmpty());
        QVERIFY(PickerOpen(window.get()));

        // The list is read anew at every opening.
        Click(window.get(), "cmdCANCEL");
        QVERIFY(PickerClosed(window.get()));
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(window.get(), "cmdSELECT"));
        // X is of year 114, newer than every other class of the branch, so once in use it must
        // come first.
        harness.fixture.exec(u"UPDATE RVM02 SET STATUS_CODE = '1' WHERE CLASS_KEY = 'X'"_s);
        Click(window.get(), "cmdSELECT");
        QCOMPARE(GridColumn(grid, 1).value(0), u"X"_s);
    }

    void marksTheConfirmedChoiceAgain_data() {
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("names");
        const QString v = u"v"_s, o;
        // The grid order is B, A, the class without a key, the second A, then C. "A,B" marks rows
        // 1 and 2 and comes back as "B,A": confirming writes grid order and not the order of the
        // old text.
        QTest::newRow("keys listed in another order")
            << u"A,B"_s << QStringList{v, v, o, o, o} << u"B,A"_s << u"乙班 , 甲班"_s;
        // The empty middle piece matches the row without a key. On confirming, that row's empty
        // key leaves the comma at the end of "B,A,".
        QTest::newRow("an empty piece between two commas")
            << u"A,,B"_s << QStringList{v, v, v, o, o} << u"B,A,"_s << u"乙班 , 甲班 , 無代碼"_s;
        QTest::newRow("a key listed twice marks its first row")
            << u"A"_s << QStringList{o, v, o, o, o} << u"A"_s << u"甲班"_s;
        // Z matches no row, so it disappears from the choice on confirming, without a message.
        QTest::newRow("a key no longer listed is dropped")
            << u"Z,C"_s << QStringList{o, o, o, o, v} << u"C"_s << u"丙班"_s;
        QTest::newRow("blanks around a piece")
            << u" C "_s << QStringList{o, o, o, o, v} << u"C"_s << u"丙班"_s;
        QTest::newRow("case counts") << u"b"_s << QStringList(5) << QString() << QString();
        // An empty text has to mean no choice. Taken as one empty piece, it would mark the row
        // without a key.
        QTest::newRow("no choice") << QString() << QStringList(5) << QString() << QString();
    }
    void marksTheConfirmedChoiceAgain() {
        QFETCH(QString, keyText);
        QFETCH(QStringList, marks);
        QFETCH(QString, keys);
        QFETCH(QString, names);
        ScreenHarness harness;
        // "A " is trimmed to a second A in row 4, which stays unmarked because a key marks the
        // first row that has it. C has number 1 but an older year, so it comes last.
        AddClasses(harness.fixture, {{u"B1"_s, u"B"_s, u"1"_s, u"乙班"_s, u"113"_s, u"1"_s},
                                     {u"B1"_s, u"A"_s, u"2"_s, u"甲班"_s, u"113"_s, u"1"_s},
                                     {u"B1"_s, QString(), u"3"_s, u"無代碼"_s, u"113"_s, u"1"_s},
                                     {u"B1"_s, u"A "_s, u"4"_s, u"甲班二"_s, u"113"_s, u"1"_s},
                                     {u"B1"_s, u"C"_s, u"1"_s, u"丙班"_s, u"112"_s, u"1"_s}});
        const auto window = harness.start();
        QVERIFY(window);
        SetChoice(window.get(), keyText, u"as confirmed"_s);
        Click(window.get(), "cmdSELECT");
        QCOMPARE(GridColumn(Picker(window.get()), 0), marks);
        Click(window.get(), "cmdOk");
        QVERIFY(PickerClosed(window.get()));
        QCOMPARE(ChosenKeys(window.get()), keys);
        QCOMPARE(ChosenNames(window.get()), names);
    }

    void marksByMouseAndButtons_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("names");
        const QString v = u"v"_s, o;
        // The expected marks are one text per row, top to bottom; "v" is a marked row and an empty
        // text an unmarked one.
        QTest::newRow("a click marks")
            << QStringList{u"click 2"_s} << QStringList{o, v, o, o, o, o} << u"K2"_s << u"N2"_s;
        QTest::newRow("a second click clears")
            << QStringList{u"click 2"_s, u"click 2"_s} << QStringList(6) << QString() << QString();
        // The first click marks the row and the second clears it again.
        QTest::newRow("a double click is two clicks")
            << QStringList{u"double 2"_s} << QStringList(6) << QString() << QString();
        // Clicking row 4 leaves it unmarked, as it was; a drag or the All button does mark it.
        QTest::newRow("a row without a key keeps its mark")
            << QStringList{u"click 4"_s} << QStringList(6) << QString() << QString();
        QTest::newRow("the header changes nothing")
            << QStringList{u"click 2"_s, u"header"_s} << QStringList{o, v, o, o, o, o} << u"K2"_s
            << u"N2"_s;
        QTest::newRow("a click beside the rows changes nothing")
            << QStringList{u"click 2"_s, u"beside"_s} << QStringList{o, v, o, o, o, o} << u"K2"_s
            << u"N2"_s;
        // The click marks row 6 and the drag marks rows 2 to 5, whichever end it starts from. Row
        // 4 has no key, hence the two commas in a row.
        QTest::newRow("a drag from row 5 up to row 2 marks them, others kept")
            << QStringList{u"click 6"_s, u"drag 5 2"_s} << QStringList{o, v, v, v, v, v}
            << u"K2,K3,,K5,K6"_s << u"N2 , N3 , N4 , N5 , N6"_s;
        // Row 3 is already marked when the drag crosses it. A range sets marks and does not toggle
        // them, or row 3 would end up empty.
        QTest::newRow("a drag never clears")
            << QStringList{u"click 3"_s, u"drag 2 3"_s} << QStringList{o, v, v, o, o, o}
            << u"K2,K3"_s << u"N2 , N3"_s;
        // The order of the clicks is not kept: 3, 1, 2 is confirmed as K1, K2, K3.
        QTest::newRow("three names in grid order")
            << QStringList{u"click 3"_s, u"click 1"_s, u"click 2"_s}
            << QStringList{v, v, v, o, o, o} << u"K1,K2,K3"_s << u"N1 , N2 , N3"_s;
        QTest::newRow("all") << QStringList{u"all"_s} << QStringList(6, v) << u"K1,K2,K3,,K5,K6"_s
                             << u"N1 , N2 , N3 , N4 , N5 , N6"_s;
        QTest::newRow("none after all")
            << QStringList{u"all"_s, u"none"_s} << QStringList(6) << QString() << QString();
    }
    void marksByMouseAndButtons() {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, marks);
        QFETCH(QString, keys);
        QFETCH(QString, names);
        ScreenHarness harness;
        AddSixClasses(harness.fixture);
        const auto window = harness.start();
        QVERIFY(window);
        // "earlier" is no class key, so no row starts marked, yet the boxes hold a text that would
        // show any write before confirming.
        SetChoice(window.get(), u"earlier"_s, u"earlier"_s);
        Click(window.get(), "cmdSELECT");
        for (const QString &action : actions)
            Act(window.get(), action);
        QCOMPARE(GridColumn(Picker(window.get()), 0), marks);
        QCOMPARE(ChosenKeys(window.get()), u"earlier"_s); // only confirming writes the choice
        Click(window.get(), "cmdOk");
        QVERIFY(PickerClosed(window.get()));
        QCOMPARE(ChosenKeys(window.get()), keys);
        QCOMPARE(ChosenNames(window.get()), names);
    }

    void cancelKeepsTheConfirmedChoice() {
        ScreenHarness harness;
        AddSixClasses(harness.fixture);
        const auto window = harness.start();
        QVERIFY(window);
        Click(window.get(), "cmdSELECT");
        Act(window.get(), u"click 2"_s);
        Click(window.get(), "cmdOk");
        Click(window.get(), "cmdSELECT");
        // Now row 5 is marked and row 2 cleared, so confirming would give K5. Cancelling has to
        // leave K2.
        Act(window.get(), u"click 5"_s);
        Act(window.get(), u"click 2"_s);
        Click(window.get(), "cmdCANCEL");
        QVERIFY(PickerClosed(window.get()));
        QCOMPARE(ChosenKeys(window.get()), u"K2"_s);
        QCOMPARE(ChosenNames(window.get()), u"N2"_s);
        Click(window.get(), "cmdSELECT");
        // The reopened picker takes its marks from the confirmed key, so nothing of the cancelled
        // clicks is left.
        QCOMPARE(GridColumn(Picker(window.get()), 0), (QStringList{{}, u"v"_s, {}, {}, {}, {}}));
    }

    void emptyListEmptiesTheChoice() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        // There are no classes in the table, so K1 matches nothing. Confirming an empty list still
        // writes, and the old choice goes.
        SetChoice(window.get(), u"K1"_s, u"N1"_s);
        Click(window.get(), "cmdSELECT");
        QVERIFY(PickerOpen(window.get()));
        FlexGrid *grid = Picker(window.get());
        // One row is the header alone. The clicks below must neither add a row nor put a mark into
        // the header text.
        QCOMPARE(grid->Rows(), 1);
        Act(window.get(), u"beside"_s);
        Act(window.get(), u"header"_s);
        QCOMPARE(grid->Rows(), 1);
        QCOMPARE(grid->TextMatrix(0, 0), u"  選擇  "_s);
        Click(window.get(), "cmdOk");
        QCOMPARE(ChosenKeys(window.get()), QString());
        QCOMPARE(ChosenNames(window.get()), QString());
    }

    // Keys and names wider than their headers widen their columns; a break shows as a blank.
    void pickerShowsLongNamesWhole() {
        ScreenHarness harness;
        const QString longName = u"一二三四五六七八九十一二三四五六七八九十 (English name)"_s;
        // Written out because AddClasses would quote the name, and the second one is an
        // expression. char(10) is SQLite's line feed, so this test stays on the default engine.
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
        // Measured on a separate grid in the same font, these are the widths the columns would
        // have without any rows.
        const QList<int> header = HeaderWidths(picker, picker->FormatString());
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdSELECT"), Qt::LeftButton);
        QCOMPARE(GridColumn(picker, 2).value(0), longName);
        const QString cut = FirstCutCell(picker);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The mark column has nothing wider than its header and must keep that width, while the
        // other two have to grow.
        QCOMPARE(picker->ColWidth(0), header[0]);
        QVERIFY(picker->ColWidth(1) > header[1]);
        QVERIFY(picker->ColWidth(2) > header[2]);
        // Model row 1 is grid row 2, class C2. Only the shown text turns the break into a blank;
        // the stored name keeps it, as the check of the class box below proves.
        QCOMPARE(picker->GridModel()->index(1, 2).data().toString(), u"乙 班"_s);
        // The chosen name goes to the class box as read.
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
                          picker->visualRect(picker->GridModel()->index(1, 1)).center());
        QTest::mouseClick(Control<QPushButton>(window.get(), "cmdOk"), Qt::LeftButton);
        QCOMPARE(Control<QPlainTextEdit>(window.get(), "txtCLASS_NAME_CHI")->toPlainText(),
                 u"乙\n班"_s);
    }

    // The rule for any grid and mark column: a single row toggles whether or not it has a key.
    void toggleGridMark_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("markCol");
        QTest::addColumn<QStringList>("column");
        const QString v = u"v"_s, o;
        // Row 1 is marked before each call, hence the leading "v" in column 0. Row 4 gets its mark
        // here though a mouse click on it does nothing, so the test for a key is not part of
        // ToggleGridMark.
        QTest::newRow("a row without a key") << 4 << 4 << 0 << QStringList{v, o, o, v, o, o};
        QTest::newRow("a marked row") << 1 << 1 << 0 << QStringList{o, o, o, o, o, o};
        QTest::newRow("the header row") << 0 << 0 << 0 << QStringList{v, o, o, o, o, o};
        // Rows 5 to 3 are marked in either direction, and row 1 keeps its mark.
        QTest::newRow("a range, bottom up") << 5 << 3 << 0 << QStringList{v, o, v, v, v, o};
        // Any text counts as a mark, so toggling row 2 in the name column clears N2; the range
        // below writes "v" over N2 and N3.
        QTest::newRow("a text in another column is a mark")
            << 2 << 2 << 2 << QStringList{u"N1"_s, o, u"N3"_s, u"N4"_s, u"N5"_s, u"N6"_s};
        QTest::newRow("a range in another column")
            << 3 << 2 << 2 << QStringList{u"N1"_s, v, v, u"N4"_s, u"N5"_s, u"N6"_s};
    }
    void toggleGridMark() {
        QFETCH(int, row);
        QFETCH(int, rowSel);
        QFETCH(int, markCol);
        QFETCH(QStringList, column);
        ScreenHarness harness;
        AddSixClasses(harness.fixture);
        const auto window = harness.start();
        QVERIFY(window);
        Click(window.get(), "cmdSELECT");
        Act(window.get(), u"click 1"_s);
        FlexGrid *grid = Picker(window.get());
        grid->SetRow(row);
        grid->SetRowSel(rowSel);
        qint16 col = qint16(markCol);
        window->ToggleGridMark(*grid, col);
        QCOMPARE(GridColumn(grid, markCol), column);
    }

    void failingClassQuery_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("statement refused") << u"refused"_s;
        QTest::newRow("connection lost") << u"lost"_s;
        QTest::newRow("remote service gone") << u"remote"_s;
    }
    void failingClassQuery() {
        QFETCH(QString, failure);
        // Cutting a connection from outside takes a database server, so this case needs
        // PostgreSQL; the other two run on SQLite.
        const bool postgres = failure == u"lost"_s;
        if (postgres && SuiteFixture::postgresConnectionText().isEmpty())
            QSKIP("RV40613_TEST_PG names no PostgreSQL test server");
        ScreenHarness harness(postgres ? SuiteFixture::Engine::PostgreSQL
                                       : SuiteFixture::Engine::SQLite);
        AddSixClasses(harness.fixture);
        ServiceProcess service;
        if (failure == u"remote"_s)
            QVERIFY(StartRemote(harness, service));
        const auto window = harness.start();
        QVERIFY(window);
        // The start-up must have been silent, so that the single message counted below can only
        // come from opening the picker.
        QVERIFY(harness.recorder.shown.isEmpty());
        // The break comes after the start-up, so only the class query meets it. The PostgreSQL
        // statement ends every other session on the database but spares the one that runs it.
        if (failure == u"refused"_s)
            harness.fixture.exec(u"DROP TABLE RVM02"_s);
        else if (failure == u"lost"_s)
            harness.fixture.exec(
                u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                " WHERE datname = current_database() AND pid <> pg_backend_pid()"_s);
        else
            service.Stop();
        // Unlike an empty list, a failed query must leave the earlier choice alone.
        SetChoice(window.get(), u"K1"_s, u"N1"_s);
        Click(window.get(), "cmdSELECT");
        QCOMPARE(harness.recorder.shown.size(), 1);
        const QString shown = harness.recorder.shown[0].text;
        // The fixed part is 6 characters long, counting the line break, so a longer text means
        // that a reason follows it.
        QVERIFY2(shown.startsWith(u"查詢失敗！\n"_s) && shown.size() > 6, qPrintable(shown));
        QCOMPARE(harness.recorder.shown[0].caption, u"Wendrel"_s);
        QVERIFY(!harness.recorder.ended);
        QVERIFY(PickerClosed(window.get()));
        QCOMPARE(ChosenKeys(window.get()), u"K1"_s);
        QCOMPARE(ChosenNames(window.get()), u"N1"_s);
        // After the failure no shared object and no wait cursor may be left behind for the next
        // query.
        QVERIFY(gRecordset == nullptr);
        QVERIFY(gRemoteObject == nullptr);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Classes picked with the mouse are the query's class condition, on both engines.
    void pickedClassesReachTheQuery_data() {
        QTest::addColumn<int>("engine");
        QTest::newRow("sqlite") << int(SuiteFixture::Engine::SQLite);
        QTest::newRow("postgresql") << int(SuiteFixture::Engine::PostgreSQL);
    }
    void pickedClassesReachTheQuery() {
        QFETCH(int, engine);
        if (engine == int(SuiteFixture::Engine::PostgreSQL) &&
            SuiteFixture::postgresConnectionText().isEmpty())
            QSKIP("RV40613_TEST_PG names no PostgreSQL test server");
        // The braces matter: with round brackets this line would declare a function with a
        // parameter named engine.
        ScreenHarness harness{SuiteFixture::Engine(engine)};
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        Click(window.get(), "cmdSELECT");
        QCOMPARE(GridColumn(Picker(window.get()), 1), (QStringList{u"C1"_s, u"C2"_s}));
        Act(window.get(), u"click 2"_s);
        Click(window.get(), "cmdOk");
        QCOMPARE(ChosenNames(window.get()), u"乙班"_s);
        Click(window.get(), "cmdQuery");
        QVERIFY(harness.recorder.shown.isEmpty());
        // Of the four fee lines only one is of class C2: student B100001, month 202403. The year
        // is shown as 2024 less 1911, so 113/03.
        QCOMPARE(GridKeys(Control<FlexGrid>(window.get(), "grdRV40613")),
                 QStringList{u"C2|B100001|113/03"_s});
    }
};

// Makes the QApplication that the widgets and the harness's dialog guard need, and runs every
// private slot that is a test.
QTEST_MAIN(TestClassPicker)
#include "tst_class_picker.moc"
