/*
 * Turns Windows-style paths into native ones and supplies the program's folder. NativePath unifies
 * the separators, swaps a leading drive letter for the folder DriveFolder reads from the
 * environment at each call, then cleans the result.
 */
#include "platform/system/native_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace paths {
namespace {

QString gProgramFolderOverride;

} // namespace

QString DriveFolder(QChar driveLetter) {
    const QChar letter = driveLetter.toUpper();
    const QString variable = QStringLiteral("RV40613_DRIVE_") + letter;
    QString folder = qEnvironmentVariable(variable.toLatin1().constData());
    // Other letters return here, before the default and the creation below, so an unset variable
    // yields an empty text that NativePath passes on as unmapped.
    if (letter != QLatin1Char('C'))
        return folder;
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/RV40613_1/C");
    // Drive C always exists: its folder is made on first use.
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

QString NativePath(const QString &windowsPath) {
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):(/.*)?$"));
    const QRegularExpressionMatch match = drive.match(path);
    if (match.hasMatch()) {
        const QString root = DriveFolder(match.captured(1).at(0));
        if (root.isEmpty())
            return QString();
        // The captured rest begins with its own slash, so "C:\x\..\y" becomes root + "//x/../y";
        // cleanPath below reduces that to root + "/y".
        path = root + QLatin1Char('/') + match.captured(2);
    }
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

QString ProgramFolder() {
    QString folder = gProgramFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                                      : gProgramFolderOverride;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetProgramFolder(const QString &folder) {
    gProgramFolderOverride = folder;
}

} // namespace paths
