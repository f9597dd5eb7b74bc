#include "platform/system/desktop_launcher.h"

#include <QProcess>

namespace desktop {
namespace {

// The freedesktop file opener, which picks the program registered for the file's type.
class XdgOpener : public Launcher {
public:
    bool open(const QString &nativePath) override {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {nativePath});
    }
};

XdgOpener gXdgOpener;
Launcher *gLauncher = &gXdgOpener;

} // namespace

bool OpenFile(const QString &nativePath) {
    return gLauncher->open(nativePath);
}

void InstallLauncher(Launcher *launcher) {
    gLauncher = launcher ? launcher : &gXdgOpener;
}

} // namespace desktop
