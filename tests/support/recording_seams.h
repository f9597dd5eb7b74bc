#pragma once

#include "platform/system/busy_pointer.h"
#include "platform/system/desktop_launcher.h"
#include "platform/system/message_seam.h"

#include <QList>
#include <QString>

// The seams of what would block a test or leave the test run: message boxes, the program's end,
// the desktop's file opener, the screen's pointer. Each installs itself while it lives.
namespace seam {

// Records every message, answers from a queue (OK by default), records the end.
class RecordingBackend : public Backend {
public:
    RecordingBackend();
    ~RecordingBackend() override;
    int show(const ShownMessage &message) override;
    void endProgram(int exitCode) override;

    QList<ShownMessage> shown;
    QList<int> answers; // taken from the front; AnswerOk when empty
    bool ended = false;
    int exitCode = 0;
};

} // namespace seam

namespace desktop {

// Records every file asked for and starts nothing.
class RecordingLauncher : public Launcher {
public:
    RecordingLauncher();
    ~RecordingLauncher() override;
    bool open(const QString &nativePath) override;
    bool hasProgramFor(const QString &nativePath) override;

    QList<QString> opened;
    QList<QString> asked;   // the files hasProgramFor() was asked about
    bool answer = true;     // what open() reports
    bool hasProgram = true; // what hasProgramFor() reports
};

} // namespace desktop

namespace pointer {

// Records every change of the pointer.
class RecordingBackend : public Backend {
public:
    RecordingBackend();
    ~RecordingBackend() override;
    void setBusy(bool busy) override;

    QList<bool> changes; // true: the hourglass was shown; false: the default pointer
};

} // namespace pointer
