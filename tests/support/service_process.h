#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the remote data service as a child process on a free loopback port, for tests and
// benchmarks, and stops it when destroyed.
class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // The service built beside this program: <build>/tools/rv_remote_service.
    static QString DefaultProgram();
    // The connection text the service runs on for a database of the test server: on PostgreSQL
    // the server's SELECT-only role rvreader (made by scripts/postgres), else the text as given.
    static QString ReaderConnectionText(const QString &ownerText);

    // Starts the service on connectionText (passed in the environment) with the key file and
    // any further options; waits for its "listening on" line. False with the reason otherwise.
    bool Start(const QString &connectionText, const QString &keyFile,
               const QStringList &options = {}, QString *error = nullptr);
    // Runs the service and waits for it to end (for configuration faults); returns its exit code.
    static int RunToEnd(const QProcessEnvironment &environment, const QStringList &arguments,
                        QString *standardError);

    QString Address() const { return address_; }
    // The service's resident memory now and at its peak so far, in KiB (0 when not running).
    long MemoryKiB() const;
    long PeakMemoryKiB() const;
    // Everything the service has logged so far.
    QString Log();
    void Stop();

private:
    QProcess process_;
    // The log goes to a file: a pipe nobody reads would fill and stall the service.
    QTemporaryDir logDir_;
    QString address_;
};
