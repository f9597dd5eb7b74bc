#pragma once

#include "query_screen/frm_rv40613_1.h"

#include <QString>

#include <memory>

// Starts the program as the suite's launcher would, on an SQLite suite file: connect.TXT written
// in programFolder (made when missing), the program folder pointed there, the command line set.
// Drive C is left as the caller has set it. Null when the start-up ended the program.
std::unique_ptr<frmRV40613_1>
StartProgramOn(const QString &sqliteFile, const QString &programFolder, const QString &commandLine);
