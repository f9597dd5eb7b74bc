#pragma once

#include <QString>
#include <QStringList>

// The first maxLines lines of a text file in code page 950; CR LF, CR and LF each end a line.
// Throws DbError naming the file as fileKind (e.g. "連線檔") when it cannot be read or its bytes
// are not code page 950.
QStringList ReadCodePageLines(const QString &path, int maxLines, const QString &fileKind);
