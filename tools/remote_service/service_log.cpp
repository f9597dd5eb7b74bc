/*
 * Formats log lines and writes them to stderr. LogRequest escapes the request and the note through
 * LogSafe and passes the result to LogLine, which adds time and peer and escapes nothing itself,
 * so other callers must escape client text first.
 */
#include "tools/remote_service/service_log.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace {

std::mutex gLogMutex;

// The ranges are the C0 controls, DEL with the C1 controls, and Unicode's line and paragraph
// separators.
bool IsControl(char16_t ch) {
    return ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || ch == 0x2028 || ch == 0x2029;
}

} // namespace

QString LogSafe(const QString &text) {
    QString safe;
    safe.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        // Doubling the backslash keeps escapes unambiguous: a line feed becomes \x0a, while those
        // four characters typed by a client become \\x0a.
        if (code == u'\\')
            safe += u"\\\\"_s;
        else if (!IsControl(code))
            safe += ch;
        else if (code < 0x100)
            safe += u"\\x%1"_s.arg(uint(code), 2, 16, QChar(u'0'));
        else
            safe += u"\\u%1"_s.arg(uint(code), 4, 16, QChar(u'0'));
    }
    return safe;
}

void LogLine(const QString &peer, const QString &text) {
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' +
                         (peer.isEmpty() ? u"-"_s : peer) + u' ' + text;
    // The line is built before the lock is taken, which is then held only for the write and flush.
    const QByteArray bytes = line.toUtf8() + '\n';
    const std::lock_guard<std::mutex> lock(gLogMutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void LogRequest(const QString &peer, const QString &what, int status, long rows, double ms,
                const QString &note) {
    QString line = LogSafe(what) + u' ' + QString::number(status);
    if (rows >= 0)
        line += u" rows=%1"_s.arg(rows);
    line += u" %1ms"_s.arg(ms, 0, 'f', 1);
    if (!note.isEmpty())
        line += u' ' + LogSafe(note);
    LogLine(peer, line);
}
