/*
 * Sends single keys to a window started by ScreenHarness and checks where the focus lands, what
 * the status line shows and what the text boxes hold. Two data tables feed keyMovesFocus and
 * monthBoxChecksItsText, and each row builds its own harness and window, so no row depends on
 * another. Rows name widgets by object name, and FocusName turns the focused widget back into such
 * a name for comparison. The window has to be activated before any focus check, because Qt reports
 * no focus widget for an application without an active window.
 */
#include "tests/screen/screen_harness.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives "(none)" when nothing has the focus, so a failed comparison prints a readable name and no
// null pointer is followed. A focused widget without a parent passes through unchanged, since
// qobject_cast of null is null.
QString FocusName() {
    QWidget *focus = QApplication::focusWidget();
    // An editable combo box's edit field stands for its box.
    if (focus && qobject_cast<QComboBox *>(focus->parentWidget()))
        focus = focus->parentWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

} // namespace

// The criteria boxes from the keyboard alone: the whole text selected on entry, the status line
// cleared by every key, Up, Down and Enter moving through the window's tab order after the key's
// handling has ended, and the month boxes' check when they lose the focus.
class TestCriteriaKeys : public QObject {
    Q_OBJECT
private slots:
    void keyMovesFocus_data() {
        QTest::addColumn<bool>("pickerOpen");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        // Key and modifiers travel as plain int and are cast back to their Qt types just before
        // the key is sent.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        // Empty where the key clears the status line, "kept" where it leaves alone the text that
        // keyMovesFocus reports beforehand.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text"); // of the box the key went to

        // Declared int to match the "modifiers" column: QtTest checks the type of each streamed
        // value against its column at run time.
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
        const QString kept = u"kept"_s;
        QTest::newRow("Enter in the name") << false << u"txtNAME_CHI"_s << int(Qt::Key_Return)
                                           << none << u"txtSTUD_NO"_s << QString() << u"王小"_s;
        QTest::newRow("keypad Enter in the name")
            << false << u"txtNAME_CHI"_s << int(Qt::Key_Enter) << none << u"txtSTUD_NO"_s
            << QString() << u"王小"_s;
        QTest::newRow("Enter in the student number")
            << false << u"txtSTUD_NO"_s << int(Qt::Key_Return) << none << u"cmdSELECT"_s
            << QString() << u"B100001"_s;
        QTest::newRow("Down in the name") << false << u"txtNAME_CHI"_s << int(Qt::Key_Down) << none
                                          << u"txtSTUD_NO"_s << QString() << u"王小"_s;
        QTest::newRow("Down in the student number")
            << false << u"txtSTUD_NO"_s << int(Qt::Key_Down) << none << u"cmdSELECT"_s << QString()
            << u"B100001"_s;
        QTest::newRow("Up in the student number")
            << false << u"txtSTUD_NO"_s << int(Qt::Key_Up) << none << u"txtNAME_CHI"_s << QString()
            << u"B100001"_s;
        QTest::newRow("Up in the name wraps to the last control")
            << false << u"txtNAME_CHI"_s << int(Qt::Key_Up) << none << u"chkUnPayOnly"_s
            << QString() << u"王小"_s;
        QTest::newRow("Shift+Up is Up all the same")
            << false << u"txtSTUD_NO"_s << int(Qt::Key_Up) << shift << u"txtNAME_CHI"_s << QString()
            << u"B100001"_s;
        // Entering the box selected "B100001", so the typed letter takes the place of all of it
        // and "a" is left. With no selection the letter would have been added to the old text.
        QTest::newRow("a letter replaces the selected text")
            << false << u"txtSTUD_NO"_s << int(Qt::Key_A) << none << u"txtSTUD_NO"_s << QString()
            << u"a"_s;
        QTest::newRow("Delete clears the selected text")
            << false << u"txtNAME_CHI"_s << int(Qt::Key_Delete) << none << u"txtNAME_CHI"_s
            << QString() << QString();
        QTest::newRow("Shift alone clears the status line")
            << false << u"txtNAME_CHI"_s << int(Qt::Key_Shift) << none << u"txtNAME_CHI"_s
            << QString() << u"王小"_s;
        QTest::newRow("Tab moves on before the box sees it")
            << false << u"txtNAME_CHI"_s << int(Qt::Key_Tab) << none << u"txtSTUD_NO"_s << kept
            << u"王小"_s;
        QTest::newRow("Tab on the last control wraps to the first")
            << false << u"chkUnPayOnly"_s << int(Qt::Key_Tab) << none << u"txtNAME_CHI"_s << kept
            << QString();
        // Shift is a key of its own: pressed in the box, it clears the status line.
        QTest::newRow("Shift+Tab on the first wraps to the last")
            << false << u"txtNAME_CHI"_s << int(Qt::Key_Backtab) << shift << u"chkUnPayOnly"_s
            << QString() << u"王小"_s;
        QTest::newRow("the result grid is no tab stop")
            << false << u"cmdSELECT"_s << int(Qt::Key_Tab) << none << u"cmdQuery"_s << kept
            << QString();
        QTest::newRow("the locked class names take the focus")
            << false << u"cmdQuery"_s << int(Qt::Key_Tab) << none << u"txtCLASS_NAME_CHI"_s << kept
            << QString();
        QTest::newRow("the closed picker and the hidden boxes are passed over")
            << false << u"txtCLASS_NAME_CHI"_s << int(Qt::Key_Tab) << none << u"optTYPE_1"_s << kept
            << QString();
        // Needs optTYPE_2 to be the chosen option, which keyMovesFocus arranges with a click
        // before the focus is set.
        QTest::newRow("the unchosen option is passed over")
            << false << u"optTYPE_2"_s << int(Qt::Key_Tab) << none << u"cboFEE_YM_ST"_s << kept
            << QString();
        QTest::newRow("the month lists in order")
            << false << u"cboFEE_YM_ST"_s << int(Qt::Key_Tab) << none << u"cboFEE_YM_END"_s << kept
            << QString();
        QTest::newRow("Enter on the ... button opens the picker")
            << false << u"cmdSELECT"_s << int(Qt::Key_Return) << none << u"grdBrn"_s << kept
            << QString();
        QTest::newRow("the open picker: its buttons in order")
            << true << u"cmdCANCEL"_s << int(Qt::Key_Tab) << none << u"cmdOk"_s << kept
            << QString();
        QTest::newRow("the open picker: from its grid back to its first button")
            << true << u"grdBrn"_s << int(Qt::Key_Tab) << none << u"cmdCANCEL"_s << kept
            << QString();
        // QTest presses Shift before the Backtab here too, but a button receives it and not a text
        // box, so the status line keeps its text.
        QTest::newRow("the open picker: back from its first button to its grid")
            << true << u"cmdCANCEL"_s << int(Qt::Key_Backtab) << shift << u"grdBrn"_s << kept
            << QString();
    }
    // Runs one row: fill the boxes, open the picker or choose the option if the row needs it,
    // focus the source, set the status text, send the key, then wait for the expected focus. The
    // order matters, since the clicks move the focus themselves and must come before the source is
    // entered.
    void keyMovesFocus() {
        QFETCH(bool, pickerOpen);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QFETCH(QString, status);
        QFETCH(QString, text);
        // Declared before the window, so it is destroyed after it.
        ScreenHarness harness;
        harness.addSchoolRows();
        const auto window = harness.start();
        QVERIFY(window);
        QVERIFY(ActivateWindow(window.get()));
        // The rows expect these two texts back unless their key edits the box.
        Control<QLineEdit>(window.get(), "txtNAME_CHI")->setText(u"王小"_s);
        Control<QLineEdit>(window.get(), "txtSTUD_NO")->setText(u"B100001"_s);
        if (pickerOpen)
            QTest::mouseClick(Control<QPushButton>(window.get(), "cmdSELECT"), Qt::LeftButton);
        if (from == u"optTYPE_2"_s)
            QTest::mouseClick(Control<QWidget>(window.get(), "optTYPE_2"), Qt::LeftButton);
        auto *source = window->findChild<QWidget *>(from);
        QVERIFY(source);
        // Entered afresh, from a control that is in none of the rows.
        Control<QWidget>(window.get(), "grdRV40613")->setFocus(Qt::OtherFocusReason);
        // QLineEdit selects its text by itself when entered by Tab, but not for OtherFocusReason,
        // so the selection checked below has to come from the window's own handling.
        source->setFocus(Qt::OtherFocusReason);
        QCOMPARE(FocusName(), from);
        auto *box = qobject_cast<QLineEdit *>(source);
        if (box)
            QCOMPARE(box->selectedText(), box->text()); // selected on entry, however entered
        // Reported once the focus has settled, so a status line found empty later was cleared by
        // the key and not by entering the control.
        window->Host().ReportStatus(u"kept"_s);

        // The widget that really holds the focus gets the key. For a combo box that can be its
        // inner edit field, while FocusName gives the name of the box.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Keys whose move is put off until their handling is over. Tab and Backtab are left out
        // because they have already moved the focus when keyClick returns. Enter on a button is
        // excluded by the test on box.
        const bool moved = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return ||
                           key == Qt::Key_Enter;
        if (box && moved) {
            // The move waits until the key has been handled; the caret stays where it was.
            QCOMPARE(FocusName(), from);
            QCOMPARE(box->selectedText(), box->text());
        }
        // Keeps running the event loop until the name matches or the time runs out, which gives
        // the postponed move its chance to happen.
        QTRY_COMPARE(FocusName(), to);
        QCOMPARE(window->Host().StatusText(), status);
        if (box)
            QCOMPARE(box->text(), text);
        // Looks at the selection only if the key led into another text box. In rows that stay put,
        // such as the typed letter, the selection has been used up.
        auto *entered = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (entered && to != from)
            QCOMPARE(entered->selectedText(), entered->text());
    }

    // Sets no focus itself: activating the fresh window must be enough to put it in the name box.
    void focusStartsInTheFirstBox() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        QVERIFY(ActivateWindow(window.get()));
        QCOMPARE(FocusName(), u"txtNAME_CHI"_s);
    }

    void monthBoxChecksItsText_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // The text after the box has been left: rewritten with a slash if accepted, exactly as
        // typed if refused.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << u"txtFEE_YM_ST"_s << QString() << QString() << false;
        // The last two digits are the month and those before them the year, so "11303" becomes
        // "113/03" and "9912" in the next row "99/12".
        QTest::newRow("digits") << u"txtFEE_YM_ST"_s << u"11303"_s << u"113/03"_s << false;
        QTest::newRow("two-digit year") << u"txtFEE_YM_END"_s << u"9912"_s << u"99/12"_s << false;
        QTest::newRow("display form") << u"txtFEE_YM_END"_s << u"113/03"_s << u"113/03"_s << false;
        QTest::newRow("month 13") << u"txtFEE_YM_ST"_s << u"11313"_s << u"11313"_s << true;
        // The month 05 is valid here, so the refusal can only come from the year.
        QTest::newRow("year 0") << u"txtFEE_YM_END"_s << u"0/05"_s << u"0/05"_s << true;
        QTest::newRow("letters") << u"txtFEE_YM_ST"_s << u"abc"_s << u"abc"_s << true;
    }
    // Types into the box and leaves it with Tab, which sets off the check. A refused text must
    // bring one message and the focus back to the same box; an accepted one lets the focus go on
    // without a message.
    void monthBoxChecksItsText() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        QVERIFY(ActivateWindow(window.get()));
        // Hidden in the design; shown here to reach their handlers.
        auto *month = window->findChild<QLineEdit *>(box);
        QVERIFY(month);
        month->setGeometry(0, 0, 80, 20);
        month->show();
        month->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(month, typed);
        QTest::keyClick(month, Qt::Key_Tab);
        if (refused) {
            // The message is read from the harness's recorder, so no dialog has to be answered.
            // Waiting allows for a check that runs after the key has been handled.
            QTRY_COMPARE(harness.recorder.shown.size(), 1);
            QCOMPARE(harness.recorder.shown[0].text, u"月份起錯誤,請更正"_s);
            QCOMPARE(harness.recorder.shown[0].caption, u"注意"_s);
            QCOMPARE(harness.recorder.shown[0].style, int(seam::OkOnly));
            QTRY_COMPARE(FocusName(), box);
            QCOMPARE(month->selectedText(), typed); // entered again, its text selected
        } else {
            // Wait for the focus to leave first, then run what is still queued, so that a late
            // message would be recorded before the list is checked.
            QTRY_VERIFY(FocusName() != box);
            QCoreApplication::processEvents();
            QVERIFY(harness.recorder.shown.isEmpty());
        }
        QCOMPARE(month->text(), shown);
    }

    // Another window taking the focus leaves the month box as it is: no check, no message.
    void monthBoxKeepsItsTextWhenTheWindowIsLeft() {
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        QVERIFY(ActivateWindow(window.get()));
        auto *month = Control<QLineEdit>(window.get(), "txtFEE_YM_ST");
        month->setGeometry(0, 0, 80, 20);
        month->show();
        month->setFocus(Qt::OtherFocusReason);
        // A text that monthBoxChecksItsText shows being refused, so a missing message means the
        // check did not run, not that it passed.
        QTest::keyClicks(month, u"abc"_s);
        QWidget other;
        other.show();
        // The box loses the focus because its window is no longer active, not because another
        // control of that window was entered.
        QVERIFY(ActivateWindow(&other));
        QCoreApplication::processEvents();
        QVERIFY(harness.recorder.shown.isEmpty());
        QCOMPARE(month->text(), u"abc"_s);
    }
};

QTEST_MAIN(TestCriteriaKeys)
#include "tst_criteria_keys.moc"
