/*
 * Tells from the lock file beside a workbook whether it is in use, and deletes a workbook only
 * when no such file is there.
 */
#include "platform/spreadsheet/open_workbooks.h"

#include "platform/spreadsheet/spreadsheet_error.h"

#include <QFile>
#include <QFileInfo>

namespace spreadsheet {

QString LockFilePath(const QString &nativePath) {
    const QFileInfo file(nativePath);
    // For "/tmp/a.xls" this is "/tmp/.~lock.a.xls#".
    return file.path() + QStringLiteral("/.~lock.") + file.fileName() + QLatin1Char('#');
}

bool IsOpenInSpreadsheetProgram(const QString &nativePath) {
    return QFileInfo::exists(LockFilePath(nativePath));
}

void KillWorkbook(const QString &nativePath) {
    if (IsOpenInSpreadsheetProgram(nativePath))
        throw SpreadsheetError(QStringLiteral("活頁簿使用中：") + nativePath);
    QFile file(nativePath);
    if (!file.remove())
        throw SpreadsheetError(QStringLiteral("無法刪除活頁簿：") + nativePath);
}

} // namespace spreadsheet
