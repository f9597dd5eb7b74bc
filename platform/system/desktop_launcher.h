#pragma once

#include <QString>

// The one road by which the program hands a file to the desktop to show in the program the
// desktop chooses for its type (a workbook in the spreadsheet program, a document in the word
// processor). The program starts the desktop's file opener detached, so what it shows outlives
// the command; a test installs a recording launcher that starts nothing.
namespace desktop {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts showing the file; false when nothing could be started.
    virtual bool open(const QString &nativePath) = 0;
    // True when the desktop has a program for the file's type. A detached start cannot report
    // that the program is missing, so a caller that must say so asks first. A launcher that
    // cannot tell answers true.
    virtual bool hasProgramFor(const QString &nativePath);
};

// Shows the file through the installed launcher; false when nothing could be started.
bool OpenFile(const QString &nativePath);

// Whether the installed launcher knows a program that shows the file's type.
bool HasProgramFor(const QString &nativePath);

// Replaces the launcher (nullptr restores the desktop's opener); does not take ownership.
void InstallLauncher(Launcher *launcher);

} // namespace desktop
