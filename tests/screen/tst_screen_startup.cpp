/*
 * Drives the screen program from launch to exit and checks what a user would meet on the way. A
 * test or data row builds its own ScreenHarness, calls start(), looks up controls by name and
 * reads harness.recorder, which tells what messages were shown and whether the program ended. The
 * window from start() is null when start-up ends early, so it is verified before use. Changes to
 * the surroundings, such as removing the connection file or setting the date, come between
 * building the harness and start().
 */
#include "tests/screen/screen_harness.h"

#include "data_access/launch.h"
#include "platform/widgets/twips.h"
#include "query_screen/screen_clock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace {

// Goes through the application's own list of top-level widgets, so it also finds a window that
// start() did not hand back. Hidden widgets are in that list too, hence the visibility test.
bool anyWindowShown() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            return true;
    }
    return false;
}

// A null gConnection counts as closed, so callers can ask at any stage, before start-up has
// connected or after the program has ended.
bool directConnectionOpen() {
    return gConnection && gConnection->IsOpen();
}

} // namespace

// Start-up, the idle screen, the status line, the busy indicator's timer and the commands that
// need no query.
class TestScreenStartup : public QObject {
    Q_OBJECT
private slots:
    // An empty message means that nothing may be shown; the style of such a row is then never
    // compared. Row by row, start-up gets one step further before it ends.
    void startupEndings_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("connectFile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        // Without a user ID nothing else runs: not even the missing connection file is noticed.
        QTest::newRow("no arguments") << QString() << false << QString() << 0;
        // The leading blank makes the first token empty although later tokens follow. The
        // connection file is present here, so only the missing user ID can be what ends the
        // program.
        QTest::newRow("empty first token") << u" u1 x B1"_s << true << QString() << 0;
        QTest::newRow("no connection file")
            << u"u1 x B1"_s << false << u"連線失敗！"_s << int(seam::IconInformation);
        QTest::newRow("no right") << u"u2 x B1"_s << true << u"您沒有使用本程式的權限！"_s
                                  << int(seam::IconCritical);
    }
    void startupEndings() {
        QFETCH(QString, commandLine);
        QFETCH(bool, connectFile);
        QFETCH(QString, message);
        QFETCH(int, style);
        ScreenHarness harness;
        // The file has to go before start(), because start-up is what notices its absence.
        if (!connectFile)
            harness.removeConnectFile();
        const auto window = harness.start(commandLine);
        QVERIFY(!window);
        QVERIFY(harness.recorder.ended);
        QVERIFY(!anyWindowShown());
        if (message.isEmpty()) {
            QVERIFY(harness.recorder.shown.isEmpty());
        } else {
            // A failed QCOMPARE leaves the test function, so shown[0] is read only when exactly
            // one message exists.
            QCOMPARE(harness.recorder.shown.size(), 1);
            // Only the beginning is compared, so the message may carry further details after it.
            QVERIFY(harness.recorder.shown[0].text.startsWith(message));
            QCOMPARE(harness.recorder.shown[0].caption, u"檢查"_s);
            // The mask keeps bits 4 to 6, which hold the icon; other style bits, such as the
            // choice of buttons, may differ without failing the row.
            QCOMPARE(harness.recorder.shown[0].style & 0x70, style);
        }
        // Every row but the failed connection must end with the connection closed; for that row
        // either state passes.
        QVERIFY(!directConnectionOpen() || message == u"連線失敗！"_s);
    }

    void idleScreenAfterStartup() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        QVERIFY(!harness.recorder.ended);
        QVERIFY(harness.recorder.shown.isEmpty());
        // The isVisible() checks further down depend on this: in a hidden window every child
        // reports itself invisible, and they would pass without proving anything.
        QVERIFY(window->isVisible());
        QCOMPARE(window->objectName(), u"frmRV40613_1"_s);
        QCOMPARE(window->windowTitle(), u"Wendrel"_s);
        // The design size is in twips, 1440 to the inch. At 96 dpi that is 15 per pixel, giving
        // 710 by 561 pixels.
        QCOMPARE(window->centralWidget()->size(),
                 QSize(twips::ToPixelsX(10650), twips::ToPixelsY(8415)));

        for (const char *name : {"cboFEE_YM_ST", "cboFEE_YM_END"}) {
            auto *list = Control<QComboBox>(window.get(), name);
            QVERIFY(list->isEditable());
            QCOMPARE(list->count(), 15);
            // Index 7 is the middle of 15 entries: seven months before the current one and seven
            // after. From 113/03, seven back crosses the year to 112/08 and seven ahead is 113/10.
            QCOMPARE(list->currentIndex(), 7);
            QCOMPARE(list->currentText(), u"113/03"_s);
            QCOMPARE(list->itemText(0), u"112/08"_s);
            QCOMPARE(list->itemText(14), u"113/10"_s);
        }
        QCOMPARE(window->Host().StatusText(), u"請先輸入條件."_s);
        auto *status = Control<QStatusBar>(window.get(), "stbStatus");
        QCOMPARE(Control<QLabel>(status, "stbStatus_Panel2")->text(), u"CAPS"_s);
        QCOMPARE(Control<QLabel>(status, "stbStatus_Panel3")->text(), u"NUM"_s);
        QVERIFY(!Control<QFrame>(window.get(), "fraProg")->isVisible());
        QVERIFY(!Control<QFrame>(window.get(), "picBrn")->isVisible());
        QVERIFY(!Control<QProgressBar>(window.get(), "ProgressBar1")->isVisible());
        QVERIFY(!Control<QTimer>(window.get(), "Timer1")->isActive());
        QVERIFY(Control<QRadioButton>(window.get(), "optTYPE_1")->isChecked());
        QVERIFY(!Control<QCheckBox>(window.get(), "chkUnPayOnly")->isChecked());
        for (const char *name : {"txtSTUD_NO", "txtNAME_CHI"}) {
            QVERIFY(Control<QLineEdit>(window.get(), name)->text().isEmpty());
            QCOMPARE(Control<QLineEdit>(window.get(), name)->maxLength(), 20);
        }
        for (const char *name : {"txtCLASS_KEY", "txtFEE_YM_ST", "txtFEE_YM_END", "Text2"})
            QVERIFY(!Control<QLineEdit>(window.get(), name)->isVisible());
        for (const char *name : {"cmdSel_All", "cmdSel_None", "chkON_DUTY", "chkOFF_DUTY"})
            QVERIFY(!Control<QWidget>(window.get(), name)->isVisible());
        QVERIFY(Control<QPlainTextEdit>(window.get(), "txtCLASS_NAME_CHI")->isReadOnly());

        // The grid's design state: the design header, one blank row, the hidden columns.
        auto *grid = Control<FlexGrid>(window.get(), "grdRV40613");
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->Cols(), 17);
        // Column 5 has width 0, as the loop below checks, yet its header text must still be there.
        QCOMPARE(grid->TextMatrix(0, 5), u"期/月收"_s);
        for (int col = 0; col < 17; ++col) {
            const bool hidden = QList<int>{0, 1, 2, 5, 14, 15, 16}.contains(col);
            // A hidden column is one of width 0. Comparing both ways also catches a column that
            // should show but has no width.
            QCOMPARE(grid->ColWidth(col) == 0, hidden);
            QVERIFY(grid->TextMatrix(1, col).isEmpty());
        }
    }

    // Years count from 1911, so 2024 is 113. Each row puts a year change inside the fifteen
    // months: January 113/01 reaches back to 112/06, and December 112/12 runs on to 113/07.
    void monthListsAroundTheYearEnd_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("last");
        // Day 31 matters as well: seven months back is June, which has only 30 days, and the entry
        // must not slip into July.
        QTest::newRow("January") << QDate(2024, 1, 31) << u"112/06"_s << u"113/01"_s << u"113/08"_s;
        QTest::newRow("December") << QDate(2023, 12, 1) << u"112/05"_s << u"112/12"_s
                                  << u"113/07"_s;
        // The year grows from two digits to three within the list, 99/09 plus seven months being
        // 100/04, and 99 gets no leading zero.
        QTest::newRow("two-digit years")
            << QDate(2010, 9, 10) << u"99/02"_s << u"99/09"_s << u"100/04"_s;
    }
    void monthListsAroundTheYearEnd() {
        QFETCH(QDate, today);
        QFETCH(QString, first);
        QFETCH(QString, current);
        QFETCH(QString, last);
        ScreenHarness harness;
        // The date is set before start(), since the lists are expected to be filled by the time
        // the window is returned.
        SetScreenToday(today);
        const auto window = harness.start();
        QVERIFY(window);
        auto *list = Control<QComboBox>(window.get(), "cboFEE_YM_END");
        QCOMPARE(list->itemText(0), first);
        QCOMPARE(list->currentText(), current);
        QCOMPARE(list->itemText(14), last);
    }

    void menusAndToolbars() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        const auto entry = [&](const char *name) {
            return Control<QAction>(window->menuBar(), name);
        };
        QVERIFY(!entry("mnuQuery")->isVisible());
        QVERIFY(entry("mnuHome")->isVisible());
        QVERIFY(entry("mnuPrint")->isVisible());
        QVERIFY(!entry("mnuHelpx_entry")->isVisible());
        QVERIFY(!entry("mnuHelpx_entry")->isEnabled());
        QCOMPARE(Control<QMenu>(window->menuBar(), "mnuData")->title(), u"資料(&D)"_s);

        const QStringList keys1 = {u"Home"_s,  u"Clear"_s,   u"Query"_s,
                                   u"Print"_s, u"ToExcel"_s, u"ToExcelDetail"_s};
        const QStringList captions1 = {u"回前頁"_s, u"清畫面"_s,  u"查詢"_s,
                                       u"列印"_s,   u"轉Excel"_s, u"含明細"_s};
        const QList<QAction *> buttons1 = Control<QToolBar>(window.get(), "Toolbar1")->actions();
        // The count is checked first so that the loop's indexes stay within the list.
        QCOMPARE(buttons1.size(), 6);
        for (int i = 0; i < 6; ++i) {
            // An action's data holds the command key and its text the caption, so the two lists
            // above must keep the same order.
            QCOMPARE(buttons1[i]->data().toString(), keys1[i]);
            QCOMPARE(buttons1[i]->text(), captions1[i]);
            QVERIFY(!buttons1[i]->icon().isNull());
        }
        const QList<QAction *> buttons2 = Control<QToolBar>(window.get(), "Toolbar2")->actions();
        QCOMPARE(buttons2.size(), 3);
        QCOMPARE(buttons2[2]->data().toString(), u"End"_s);
        QCOMPARE(buttons2[2]->text(), u"離開"_s);
    }

    void reportStatus() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        window->Host().ReportStatus(u"甲班  王小明"_s);
        QCOMPARE(window->Host().StatusText(), u"甲班  王小明"_s);
        // Reporting the same text twice must leave it standing, and the empty text below must
        // clear the line, not bring back the opening prompt.
        window->Host().ReportStatus(u"甲班  王小明"_s);
        QCOMPARE(window->Host().StatusText(), u"甲班  王小明"_s);
        window->Host().ReportStatus(QString());
        QCOMPARE(window->Host().StatusText(), QString());
    }

    void timerTickAdvancesAndWraps() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        auto *bar = Control<QProgressBar>(window.get(), "ProgressBar1");
        QCOMPARE(Control<QTimer>(window.get(), "Timer1")->interval(), 100);
        bar->setValue(0);
        // Calls the tick by its name, without waiting for the timer. invokeMethod returns false if
        // no such slot exists, and within one thread it runs the slot before returning.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "Timer1_Timer"));
        QCOMPARE(bar->value(), 1);
        bar->setValue(bar->maximum());
        QVERIFY(QMetaObject::invokeMethod(window.get(), "Timer1_Timer"));
        // A tick on a full bar gives 1, not 0, the same value as the first tick from an empty one.
        QCOMPARE(bar->value(), 1);
    }

    void busyIndicatorShowAndHide() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        window->Host().BusyIndicatorShow();
        QVERIFY(Control<QFrame>(window.get(), "fraProg")->isVisible());
        QVERIFY(Control<QTimer>(window.get(), "Timer1")->isActive());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        window->Host().BusyIndicatorHide();
        QVERIFY(!Control<QFrame>(window.get(), "fraProg")->isVisible());
        QVERIFY(!Control<QTimer>(window.get(), "Timer1")->isActive());
        // Qt stacks override cursors and returns null only when none is left, so hiding must undo
        // each cursor that showing has set.
        QVERIFY(!QApplication::overrideCursor());
    }

    // The value is a toolbar key, a menu action's name or the word for the close box; the test
    // picks the matching way to leave from it.
    void leavingEndsTheProgram_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("toolbar Home") << u"Home"_s;
        QTest::newRow("toolbar End") << u"End"_s;
        QTest::newRow("menu 首頁") << u"mnuHome"_s;
        QTest::newRow("menu 離開") << u"mnuEnd"_s;
        QTest::newRow("close box") << u"close"_s;
    }
    void leavingEndsTheProgram() {
        QFETCH(QString, way);
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        // Without an open connection at this point, finding it closed after leaving would prove
        // nothing.
        QVERIFY(directConnectionOpen());
        if (way == u"Home"_s)
            ClickToolbar(window.get(), "Toolbar1", "Home");
        else if (way == u"End"_s)
            ClickToolbar(window.get(), "Toolbar2", "End");
        else if (way == u"close"_s)
            window->close();
        else
            Control<QAction>(window->menuBar(), qPrintable(way))->trigger();
        QVERIFY(harness.recorder.ended);
        QVERIFY(!directConnectionOpen());
        QVERIFY(harness.recorder.shown.isEmpty());
    }

    void exampleDoesNothing() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        auto *grid = Control<FlexGrid>(window.get(), "grdRV40613");
        // Kept from before the click, so that any change to the grid's layout shows up in the
        // comparison below.
        const QString header = grid->FormatString();
        ClickToolbar(window.get(), "Toolbar2", "Example");
        QVERIFY(!harness.recorder.ended);
        QVERIFY(harness.recorder.shown.isEmpty());
        QCOMPARE(window->Host().StatusText(), u"請先輸入條件."_s);
        QCOMPARE(grid->FormatString(), header);
        QCOMPARE(grid->Rows(), 2);
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestScreenStartup)
#include "tst_screen_startup.moc"
