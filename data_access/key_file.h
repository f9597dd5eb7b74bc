#pragma once

#include <QString>

// The key file Enc.rpt, read alike by the program and by the remote data service: line 1 holds
// the signing key, line 2 the extra argument of every remote query.
struct KeyFileLines {
    QString keyLine;  // "" when the file is empty
    QString extraArg; // "" when the file has no second line
};

// Throws DbError when the file is missing, unreadable or not code page 950 text.
KeyFileLines ReadKeyFile(const QString &path);
