#pragma once

#include <QString>

// The one place that knows the Windows paths the suite's programs use. A drive path ("C:\x\y")
// maps below the folder that stands for that drive; backslashes become "/"; ".." is resolved.
//
// Drive C stands for the folder in the environment variable RV40613_DRIVE_C, by default
// ~/.local/share/RV40613_1/C; that folder is made when missing, since drive C always exists.
// Another drive X exists only when RV40613_DRIVE_X names a folder.
namespace paths {

QString DriveFolder(QChar driveLetter);

// The native path of a Windows-style path; the empty text for a drive that is not mapped.
QString NativePath(const QString &windowsPath);

// The program's own folder with one trailing "/". Tests may point it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

} // namespace paths
