#pragma once

#include <QString>

// Which workbooks the desktop's spreadsheet program has open. LibreOffice keeps a lock file
// ".~lock.NAME#" beside a file while it has it open (and removes it when it closes normally).
// A workbook open there counts as in use: it is neither deleted nor overwritten, as the
// spreadsheet program on the platform the exports were written for refuses both.
namespace spreadsheet {

QString LockFilePath(const QString &nativePath);
bool IsOpenInSpreadsheetProgram(const QString &nativePath);

// Deletes a workbook file. Throws SpreadsheetError when it is open in the spreadsheet program
// or cannot be deleted.
void KillWorkbook(const QString &nativePath);

} // namespace spreadsheet
