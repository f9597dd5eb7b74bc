#include "platform/system/desktop_launcher.h"

#include <QMimeDatabase>
#include <QProcess>

namespace desktop {
namespace {

// How long the desktop's registry may take to name a program.
constexpr int kQueryTimeoutMs = 5000;

// The freedesktop file opener, which picks the program registered for the file's type.
class XdgOpener : public Launcher {
public:
    bool open(const QString &nativePath) override {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {nativePath});
    }

    // The desktop's registry names the program (a .desktop entry) for the type; no answer
    // (nothing registered, xdg-utils missing, no reply in time) means none.
    bool hasProgramFor(const QString &nativePath) override {
        const QString type = QMimeDatabase().mimeTypeForFile(nativePath).name();
        QProcess query;
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"), type});
        if (!query.waitForFinished(kQueryTimeoutMs)) {
            query.kill();
            query.waitForFinished(kQueryTimeoutMs);
            return false;
        }
        return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
               !query.readAllStandardOutput().trimmed().isEmpty();
    }
};

XdgOpener gXdgOpener;
Launcher *gLauncher = &gXdgOpener;

} // namespace

bool OpenFile(const QString &nativePath) {
    return gLauncher->open(nativePath);
}

bool Launcher::hasProgramFor(const QString &) {
    return true;
}

bool HasProgramFor(const QString &nativePath) {
    return gLauncher->hasProgramFor(nativePath);
}

void InstallLauncher(Launcher *launcher) {
    gLauncher = launcher ? launcher : &gXdgOpener;
}

} // namespace desktop
