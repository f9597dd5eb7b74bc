#pragma once

#include <QString>

// The one road of every message box and of the program's end. The program shows real message
// boxes (platform/widgets/message_boxes.h, made the default at start-up); a test installs a
// recording backend that answers at once and notes what was shown. Until a default is set,
// messages go to the error output.
namespace seam {

// Message box styles and answers, with the values the original's message box used, so that a
// style such as 48 (exclamation, OK only) reads the same here.
enum MessageStyle : int {
    OkOnly = 0,
    OkCancel = 1,
    YesNo = 4,
    IconCritical = 16,
    IconQuestion = 32,
    IconExclamation = 48,
    IconInformation = 64,
};
enum MessageAnswer : int { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

struct ShownMessage {
    QString text;
    QString caption;
    int style = OkOnly;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int show(const ShownMessage &message) = 0;
    // Ends the event loop of the program, if it runs.
    virtual void endProgram(int exitCode);
};

// Shows a message; an empty caption means the program's title. Returns the answer.
int ShowMessage(const QString &text, int style = OkOnly, const QString &caption = QString());

// Ends the program: no further command runs. The caller returns at once after calling it.
void EndProgram(int exitCode = 0);
bool ProgramEnded();
int ExitCode();

// The caption of a message that names none; the application's name until set.
void SetProgramTitle(const QString &title);
QString ProgramTitle();

// The backend that InstallBackend(nullptr) restores; it also replaces the current one unless
// another is installed. Does not take ownership.
void SetDefaultBackend(Backend *backend);
// Replaces the backend (nullptr restores the default); does not take ownership.
void InstallBackend(Backend *backend);

} // namespace seam
