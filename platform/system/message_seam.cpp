#include "message_seam.h"

#include <QApplication>
#include <QMessageBox>

namespace seam {
namespace {

class QtBackend : public Backend {
public:
    int show(const ShownMessage &message) override {
        QMessageBox box;
        box.setWindowTitle(message.caption);
        box.setText(message.text);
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
        default:
            return AnswerOk;
        }
    }
    void endProgram(int exitCode) override {
        // Before the event loop runs, main sees ProgramEnded() and returns; inside it, the loop
        // stops before the next event.
        if (QCoreApplication::instance())
            QCoreApplication::exit(exitCode);
    }
};

QtBackend gQtBackend;
Backend *gBackend = &gQtBackend;
bool gEnded = false;
int gExitCode = 0;
QString gTitle = QStringLiteral("RV40613_1");

} // namespace

int ShowMessage(const QString &text, int style, const QString &caption) {
    return gBackend->show({text, caption.isEmpty() ? gTitle : caption, style});
}

void EndProgram(int exitCode) {
    gEnded = true;
    gExitCode = exitCode;
    gBackend->endProgram(exitCode);
}

bool ProgramEnded() {
    return gEnded;
}
int ExitCode() {
    return gExitCode;
}

void SetProgramTitle(const QString &title) {
    gTitle = title;
}
QString ProgramTitle() {
    return gTitle;
}

void InstallBackend(Backend *backend) {
    gBackend = backend ? backend : &gQtBackend;
    gEnded = false;
    gExitCode = 0;
}

RecordingBackend::RecordingBackend() {
    InstallBackend(this);
}
RecordingBackend::~RecordingBackend() {
    InstallBackend(nullptr);
}

int RecordingBackend::show(const ShownMessage &message) {
    shown.append(message);
    return answers.isEmpty() ? AnswerOk : answers.takeFirst();
}

void RecordingBackend::endProgram(int code) {
    ended = true;
    exitCode = code;
}

} // namespace seam
