/*
 * Runs the service program as a child process and learns its address from standard output, while
 * standard error goes to a file that Log() reads back. Start succeeds once the listening line has
 * arrived; otherwise it stops the child before returning. RunToEnd uses a process of its own and
 * leaves the object's state alone. The memory figures are read from /proc, so they need Linux.
 */
#include "tests/support/service_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStartMs = 20000;

// A "Name:   N kB" field of a process's /proc status.
long StatusKiB(qint64 pid, const char *field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // processId() is 0 while no child runs, which gives the 0 promised for that case.
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:   5120 kB" loses the field name, is trimmed to "5120 kB", and its first word
        // gives 5120.
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

} // namespace

long ServiceProcess::MemoryKiB() const {
    return StatusKiB(process_.processId(), "VmRSS:");
}

long ServiceProcess::PeakMemoryKiB() const {
    return StatusKiB(process_.processId(), "VmHWM:");
}

ServiceProcess::~ServiceProcess() {
    Stop();
}

QString ServiceProcess::DefaultProgram() {
    return QStringLiteral(RV_REMOTE_SERVICE_PROGRAM);
}

QString ServiceProcess::ReaderConnectionText(const QString &ownerText) {
    if (!ownerText.contains(u"Provider=PostgreSQL"_s, Qt::CaseInsensitive))
        return ownerText;
    QString text = ownerText;
    // The match stops at the next semicolon, so server, port and database stay as given; a text
    // without the key gets none added.
    text.replace(QRegularExpression(u"User ID=[^;]*"_s, QRegularExpression::CaseInsensitiveOption),
                 u"User ID=rvreader"_s);
    text.replace(QRegularExpression(u"Password=[^;]*"_s, QRegularExpression::CaseInsensitiveOption),
                 u"Password=rvreader"_s);
    return text;
}

bool ServiceProcess::Start(const QString &connectionText, const QString &keyFile,
                           const QStringList &options, QString *error) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"RV40613_SERVICE_DB"_s, connectionText);
    process_.setProcessEnvironment(environment);
    process_.setStandardErrorFile(logDir_.filePath(QStringLiteral("service.log")));
    // Port 0 lets the system pick a free port, so the address is known only from the child's
    // output.
    process_.start(DefaultProgram(),
                   QStringList{u"--key-file"_s, keyFile, u"--port"_s, u"0"_s} + options);
    QDeadlineTimer deadline(kStartMs);
    QByteArray output;
    // Complete lines already read are examined before waiting for more; a partial line stays in
    // output until its newline comes. Other lines are dropped, and a child that has ended cuts the
    // wait short.
    while (!deadline.hasExpired()) {
        const int newline = output.indexOf('\n');
        if (newline >= 0) {
            const QString line = QString::fromUtf8(output.left(newline)).trimmed();
            if (line.startsWith(u"listening on "_s)) {
                // 13 is the length of "listening on " with its blank, so the rest is the address.
                address_ = line.mid(13);
                return true;
            }
            output.remove(0, newline + 1);
            continue;
        }
        if (process_.state() == QProcess::NotRunning)
            break;
        process_.waitForReadyRead(50);
        output += process_.readAllStandardOutput();
    }
    if (error)
        *error = u"the service did not start: "_s + Log();
    // Without this, a child that was merely slow would go on running after the failure was
    // reported.
    Stop();
    return false;
}

int ServiceProcess::RunToEnd(const QProcessEnvironment &environment, const QStringList &arguments,
                             QString *standardError) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(DefaultProgram(), arguments);
    if (!process.waitForFinished(kStartMs)) {
        process.kill();
        process.waitForFinished();
        if (standardError)
            *standardError = u"(the service kept running)"_s;
        // -1 stands for a run past the time limit as well as for a crash below.
        return -1;
    }
    if (standardError)
        *standardError = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString ServiceProcess::Log() {
    QFile log(logDir_.filePath(QStringLiteral("service.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void ServiceProcess::Stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    // Asks the child to end and gives it five seconds; only then is it killed, and waited for so
    // that no running child is left behind.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}
