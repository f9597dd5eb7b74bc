/*
 * Reads memory figures from Linux's process status file and aborts a benchmark whose recorder
 * holds a message or an ending.
 */
#include "tests/support/bench_measures.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

long StatusKiB(const char *field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // With "VmRSS:", a line "VmRSS:   1234 kB" is cut and trimmed to "1234 kB", which gives
        // 1234.
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void FailOnMessages(const seam::RecordingBackend &recorder, const char *when) {
    if (recorder.shown.isEmpty() && !recorder.ended)
        return;
    const QString text =
        recorder.shown.isEmpty() ? u"the program ended"_s : recorder.shown.constLast().text;
    qFatal("%s: %s", when, qPrintable(text));
}
