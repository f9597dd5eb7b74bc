/*
 * Reads the key file's two lines, reporting a missing file separately from an unreadable one.
 */
#include "data_access/key_file.h"

#include "data_access/code_page_file.h"
#include "platform/db_client/db_error.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

KeyFileLines ReadKeyFile(const QString &path) {
    if (!QFileInfo(path).isFile())
        throw DbError(u"找不到金鑰檔：%1"_s.arg(path));
    const QStringList lines = ReadCodePageLines(path, 2, u"金鑰檔"_s);
    // value() gives an empty string past the list's end, so short files need no check.
    return {lines.value(0), lines.value(1)};
}
