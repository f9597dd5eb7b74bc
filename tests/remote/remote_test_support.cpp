/*
 * Gives the remote tests key files, signed texts, a throwaway certificate and plain POSIX sockets.
 * The sockets work below the Qt classes so that a test can choose its source address, send
 * arbitrary bytes and see when the peer closes. A descriptor from ConnectFrom belongs to the
 * caller until CloseSocket, while SendRaw closes its own.
 */
#include "tests/remote/remote_test_support.h"

#include "data_access/signing.h"
#include "platform/system/code_page.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace remotetest {

void WriteKeyFile(const QString &path, const QString &keyLine, const QString &extraArg) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the key file %s", qPrintable(path));
    // Each line ends in CR LF. Without extraArg the file has no second line at all, rather than an
    // empty one.
    QString text = keyLine + u"\r\n"_s;
    if (!extraArg.isEmpty())
        text += extraArg + u"\r\n"_s;
    file.write(codepage::Encode(text));
}

QString Signed(const QString &sql, const QString &keyLine) {
    // The signature stands directly before the SQL, with no separator between them.
    return Signature(sql, MakeSignKey(keyLine)).value() + sql;
}

bool MakeCertificate(const QString &folder, Certificate *certificate, QString *error) {
    certificate->certFile = QDir(folder).filePath(u"service.crt"_s);
    certificate->keyFile = QDir(folder).filePath(u"service.key"_s);
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, so the service can load it unattended. The
    // address is also in subjectAltName, where TLS clients look when they connect to an IP
    // address.
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                 u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                 u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s,
                                 certificate->keyFile, u"-out"_s, certificate->certFile});
    // waitForFinished is also false when the program could not be started, so a missing openssl
    // ends here too. The merged channels bring its stderr into the message.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        *error = u"openssl req failed: "_s + openssl.errorString() + u" "_s +
                 QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

int ClosedPort() {
    QTcpServer server;
    // Port 0 lets the system pick a free port, whose number outlives the listener.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // closed again when server goes
}

int ConnectFrom(const char *from, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(quint16(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // Binding before connecting fixes the source address. The local port stays 0, so the system
    // picks one.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CloseSocket(int socket) {
    if (socket >= 0)
        ::close(socket);
}

bool ClosedByServer(int socket, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    while (clock.elapsed() < timeoutMs) {
        pollfd wait{socket, POLLIN, 0};
        // Waiting in slices of 50 ms lets the loop look at the clock again even when nothing
        // arrives.
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative result an error such as a reset; both count as
        // closed. Received data is dropped, to reach the end behind it.
        if (got <= 0)
            return true;
    }
    return false;
}

RawAnswer SendRaw(int port, const QByteArray &bytes, int timeoutMs) {
    RawAnswer answer;
    const int fd = ConnectFrom("127.0.0.1", port);
    if (fd < 0)
        return answer;
    ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    while (clock.elapsed() < timeoutMs) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        const ssize_t size = ::recv(fd, buffer, sizeof buffer, 0);
        if (size <= 0) {
            // After a timeout closed stays false, and whatever had arrived by then is still parsed
            // below.
            answer.closed = true;
            break;
        }
        got.append(buffer, qsizetype(size));
    }
    ::close(fd);
    const qsizetype headerEnd = got.indexOf("\r\n\r\n");
    // "HTTP/1.1 403 Forbidden" splits into three parts and gives 403. Without a line end the text
    // taken is empty and the status stays 0.
    const QList<QByteArray> statusLine = got.left(got.indexOf("\r\n")).split(' ');
    if (statusLine.size() >= 2 && statusLine.first().startsWith("HTTP/"))
        answer.status = statusLine.at(1).toInt();
    if (headerEnd >= 0)
        answer.body = got.mid(headerEnd + 4);
    return answer;
}

int PortOf(const QString &address) {
    // QUrl gives -1 for an address that names no port.
    return QUrl(address).port();
}

} // namespace remotetest
