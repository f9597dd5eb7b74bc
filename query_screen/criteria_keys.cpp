#include "query_screen/criteria_keys.h"

#include "data_access/conversions.h"
#include "platform/system/message_seam.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kEnter = 13;
// Selecting this many characters from the start selects every text a criteria box can hold.
constexpr int kWholeText = 255;

bool isNavigationKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

void SetTabOrder(const std::vector<QWidget *> &controls) {
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void TabToChosenOption(const std::vector<QRadioButton *> &options) {
    for (QRadioButton *option : options) {
        const auto follow = [option](bool chosen) {
            option->setFocusPolicy(chosen ? Qt::StrongFocus : Qt::ClickFocus);
        };
        follow(option->isChecked());
        QObject::connect(option, &QRadioButton::toggled, option, follow);
    }
}

CriteriaKeys::CriteriaKeys(StatusWriter reportStatus, QObject *parent)
    : QObject(parent), reportStatus_(std::move(reportStatus)) {}

void CriteriaKeys::AttachTextBox(QLineEdit *box) {
    box->installEventFilter(this);
}

void CriteriaKeys::AttachMonthBox(QLineEdit *box) {
    AttachTextBox(box);
    monthBoxes_.push_back(box);
}

void CriteriaKeys::GotFocus(QLineEdit *box) {
    box->setSelection(0, kWholeText);
}

void CriteriaKeys::KeyDown(int &keyCode, Qt::KeyboardModifiers) {
    reportStatus_(QString());
    if (keyCode == Qt::Key_Up) {
        SendTab(QApplication::focusWidget(), true);
        keyCode = 0;
    } else if (keyCode == Qt::Key_Down) {
        SendTab(QApplication::focusWidget(), false);
        keyCode = 0;
    }
}

void CriteriaKeys::KeyPress(int &charCode) {
    if (charCode == kEnter) {
        SendTab(QApplication::focusWidget(), false);
        charCode = 0;
    }
}

void CriteriaKeys::MonthBox_LostFocus(QLineEdit *box) {
    const QString text = box->text();
    if (text.isEmpty())
        return;
    if (IsValidYearMonth(text)) {
        box->setText(FormatRocYearMonth(text));
        return;
    }
    seam::ShowMessage(u"月份起錯誤,請更正"_s, seam::OkOnly, u"注意"_s);
    box->setFocus(Qt::OtherFocusReason);
}

void CriteriaKeys::SendTab(QWidget *from, bool backwards) {
    QWidget *window = from ? from->window() : QApplication::activeWindow();
    if (!window)
        return;
    QMetaObject::invokeMethod(
        window,
        [window, backwards] {
            QWidget *target = QApplication::focusWidget();
            if (!target || target->window() != window)
                target = window;
            const int key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
            const Qt::KeyboardModifiers shift = backwards ? Qt::ShiftModifier : Qt::NoModifier;
            QKeyEvent press(QEvent::KeyPress, key, shift);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, shift);
            QApplication::sendEvent(
                QApplication::focusWidget() ? QApplication::focusWidget() : window, &release);
        },
        Qt::QueuedConnection);
}

bool CriteriaKeys::eventFilter(QObject *watched, QEvent *event) {
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        GotFocus(box);
        return false;
    case QEvent::FocusOut: {
        // Another window taking the focus (a message box, another program) leaves the box the
        // window's focused control: only a move inside the window is a lost focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool isMonthBox =
            std::find(monthBoxes_.begin(), monthBoxes_.end(), box) != monthBoxes_.end();
        if (isMonthBox && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Checked once the focus has settled on its new control, so the message box and the
            // focus given back do not run inside the focus change.
            QPointer<QLineEdit> guarded(box);
            QMetaObject::invokeMethod(
                box,
                [guarded] {
                    if (guarded)
                        MonthBox_LostFocus(guarded);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

// KeyDown for the key, then KeyPress for the character it types; either may swallow the key.
// Tab and Shift+Tab move the focus before a box sees them.
bool CriteriaKeys::keyPressed(QKeyEvent *event) {
    if (isNavigationKey(event->key()))
        return false;
    int keyCode = event->key();
    KeyDown(keyCode, event->modifiers());
    if (keyCode == 0)
        return true;
    if (!event->text().isEmpty()) {
        int charCode = event->text().front().unicode();
        KeyPress(charCode);
        if (charCode == 0)
            return true;
    }
    return false;
}
