#include "tests/support/recording_seams.h"

namespace seam {

RecordingBackend::RecordingBackend() {
    InstallBackend(this);
}
RecordingBackend::~RecordingBackend() {
    InstallBackend(nullptr);
}

int RecordingBackend::show(const ShownMessage &message) {
    shown.append(message);
    // With answers {a, b}, the first two messages get a and b, the third AnswerOk.
    return answers.isEmpty() ? AnswerOk : answers.takeFirst();
}

// Returns to the caller, so code after the request keeps running.
void RecordingBackend::endProgram(int code) {
    ended = true;
    exitCode = code;
}

} // namespace seam

namespace desktop {

RecordingLauncher::RecordingLauncher() {
    InstallLauncher(this);
}
RecordingLauncher::~RecordingLauncher() {
    InstallLauncher(nullptr);
}

bool RecordingLauncher::open(const QString &nativePath) {
    opened.append(nativePath);
    return answer;
}

bool RecordingLauncher::hasProgramFor(const QString &nativePath) {
    asked.append(nativePath);
    return hasProgram;
}

} // namespace desktop

namespace pointer {

RecordingBackend::RecordingBackend() {
    InstallBackend(this);
}
RecordingBackend::~RecordingBackend() {
    InstallBackend(nullptr);
}

void RecordingBackend::setBusy(bool busy) {
    changes.append(busy);
}

} // namespace pointer
