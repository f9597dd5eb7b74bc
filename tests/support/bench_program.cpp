/*
 * Prepares a program folder with a connection file for the given SQLite database, then launches
 * the program on it.
 */
#include "tests/support/bench_program.h"

#include "data_access/launch.h"
#include "platform/system/native_paths.h"
#include "query_screen/program_start.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

std::unique_ptr<frmRV40613_1> StartProgramOn(const QString &sqliteFile,
                                             const QString &programFolder,
                                             const QString &commandLine) {
    QDir().mkpath(programFolder);
    QFile connect(programFolder + u"/connect.TXT"_s);
    if (!connect.open(QIODevice::WriteOnly))
        qFatal("cannot write the connection file");
    connect.write("Provider=SQLite;Data Source=" + sqliteFile.toUtf8() + ",direct\r\n");
    // Closing writes out the buffered text; this, the folder and the arguments must all be in
    // place before StartProgram runs.
    connect.close();
    paths::SetProgramFolder(programFolder);
    SetCommandArgText(commandLine);
    return StartProgram();
}
