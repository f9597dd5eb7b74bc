/*
 * Shows a seam message as a modal Qt message box and translates the pressed button back into the
 * seam's answer values. The style number is read as two separate bit groups, one for the icon and
 * one for the buttons.
 */
#include "platform/widgets/message_boxes.h"

#include <QMessageBox>

namespace {

using namespace seam;

class MessageBoxes : public Backend {
public:
    int show(const ShownMessage &message) override {
        QMessageBox box;
        box.setWindowTitle(message.caption);
        box.setText(message.text);
        // Bits 4 to 6 hold the icon and bits 0 to 2 the buttons: style 36 gives 32 here (question)
        // and 4 below (Yes and No).
        switch (message.style & 0x70) {
        case IconCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case IconQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case IconExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case IconInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        switch (message.style & 0x7) {
        case OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Cancel:
            return AnswerCancel;
        case QMessageBox::Yes:
            return AnswerYes;
        case QMessageBox::No:
            return AnswerNo;
        // Ok, and every result not named above, counts as OK.
        default:
            return AnswerOk;
        }
    }
};

} // namespace

seam::Backend &MessageBoxBackend() {
    static MessageBoxes backend;
    return backend;
}
