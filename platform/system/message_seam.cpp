#include "platform/system/message_seam.h"

#include <QCoreApplication>

#include <cstdio>

namespace seam {
namespace {

// Without a window toolkit (a program that installs none, a service): the text goes to the
// error output and every question is answered OK.
class HeadlessBackend : public Backend {
public:
    int show(const ShownMessage &message) override {
        std::fprintf(stderr, "%s: %s\n", message.caption.toUtf8().constData(),
                     message.text.toUtf8().constData());
        return AnswerOk;
    }
};

HeadlessBackend gHeadlessBackend;
Backend *gDefaultBackend = &gHeadlessBackend;
Backend *gBackend = gDefaultBackend;
bool gEnded = false;
int gExitCode = 0;
QString gTitle;

} // namespace

void Backend::endProgram(int exitCode) {
    // Before the event loop runs, main sees ProgramEnded() and returns; inside it, the loop
    // stops before the next event.
    if (QCoreApplication::instance())
        QCoreApplication::exit(exitCode);
}

int ShowMessage(const QString &text, int style, const QString &caption) {
    return gBackend->show({text, caption.isEmpty() ? ProgramTitle() : caption, style});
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
    return gTitle.isEmpty() ? QCoreApplication::applicationName() : gTitle;
}

void SetDefaultBackend(Backend *backend) {
    if (!backend)
        backend = &gHeadlessBackend;
    if (gBackend == gDefaultBackend)
        gBackend = backend;
    gDefaultBackend = backend;
}

void InstallBackend(Backend *backend) {
    gBackend = backend ? backend : gDefaultBackend;
    gEnded = false;
    gExitCode = 0;
}

} // namespace seam
