#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QRadioButton;
class QWidget;

// Puts the controls into the window's tab order one after the other; the order is a ring, so Tab
// on the last reaches the first again. Tab passes over the hidden and disabled ones and those
// that take no focus by Tab.
void SetTabOrder(const std::vector<QWidget *> &controls);

// Of a group of option buttons only the chosen one is reached by Tab, whichever it is.
void TabToChosenOption(const std::vector<QRadioButton *> &options);

// The keyboard handling of the criteria text boxes, so they can be filled in from the keyboard
// alone. Each box attached here gets the handlers the boxes share (txtNAME_CHI_GotFocus,
// txtNAME_CHI_KeyDown, txtNAME_CHI_KeyPress and the same for the other boxes): its whole text is
// selected when it receives the focus, every key clears the status line, Up moves to the previous
// control and Down and Enter to the next one, as Shift+Tab and Tab would. A month box also checks
// its text when it loses the focus (txtFEE_YM_ST_LostFocus, txtFEE_YM_END_LostFocus).
class CriteriaKeys : public QObject {
    Q_OBJECT
public:
    using StatusWriter = std::function<void(const QString &)>;
    // reportStatus writes the status line.
    explicit CriteriaKeys(StatusWriter reportStatus, QObject *parent = nullptr);

    void AttachTextBox(QLineEdit *box);
    void AttachMonthBox(QLineEdit *box);

    // The shared handlers. keyCode is a Qt key, charCode a character code; a handler sets either
    // to 0 to swallow it.
    static void GotFocus(QLineEdit *box);
    void KeyDown(int &keyCode, Qt::KeyboardModifiers shift);
    static void KeyPress(int &charCode);
    // An empty month passes; a valid one is shown in its display form; any other keeps its text,
    // shows "月份起錯誤,請更正" and takes the focus back.
    static void MonthBox_LostFocus(QLineEdit *box);

    // Queues a Tab (or Shift+Tab) to the focused control of the box's window: it is handled after
    // the present event, exactly as if the user had pressed it.
    static void SendTab(QWidget *from, bool backwards);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(class QKeyEvent *event);

    StatusWriter reportStatus_;
    std::vector<QLineEdit *> monthBoxes_;
};
