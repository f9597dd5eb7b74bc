#include "data_access/code_page_file.h"

#include "platform/db_client/db_error.h"
#include "platform/system/code_page.h"

#include <QByteArray>
#include <QFile>
#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace {

// The lines of a text file's bytes, up to maxLines; an end of line at the very end starts no
// further line. Big5 bytes never hold CR or LF inside a character, so the bytes can be cut
// before decoding.
QList<QByteArray> FirstLines(const QByteArray &bytes, int maxLines) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size() && lines.size() < maxLines) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.append(bytes.mid(start, end - start));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

QStringList ReadCodePageLines(const QString &path, int maxLines, const QString &fileKind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"無法讀取%1 %2：%3"_s.arg(fileKind, path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DbError(u"無法讀取%1 %2：%3"_s.arg(fileKind, path, file.errorString()));
    QStringList lines;
    for (const QByteArray &line : FirstLines(bytes, maxLines)) {
        bool ok = false;
        lines.append(codepage::Decode(line, &ok));
        if (!ok)
            throw DbError(u"%1 %2 不是有效的 Big5（code page 950）文字。"_s.arg(fileKind, path));
    }
    return lines;
}
