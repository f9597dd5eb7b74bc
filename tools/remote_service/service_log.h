#pragma once

#include <QString>

// The service's log: one line per event on stderr, written whole even from several threads.
// Texts that come from clients are written through LogSafe.

// text with every control character (line breaks, carriage returns, escapes, ...) written as
// \xNN or \uNNNN, so a client cannot forge or hide log lines.
QString LogSafe(const QString &text);

// Writes time, peer and the rest as one line.
void LogLine(const QString &peer, const QString &text);

// One request: what was asked, its status, rows returned (-1: none), milliseconds and, for a
// refusal, why.
void LogRequest(const QString &peer, const QString &what, int status, long rows, double ms,
                const QString &note);
