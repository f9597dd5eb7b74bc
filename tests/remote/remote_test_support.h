#pragma once

#include <QByteArray>
#include <QString>

// Helpers of the remote tests: key files, signed texts and a certificate for https.
namespace remotetest {

// Writes a key file in the suite's code page: the key line and, when given, the second line.
void WriteKeyFile(const QString &path, const QString &keyLine, const QString &extraArg = QString());

// The signed form of sql under keyLine, as the program sends it.
QString Signed(const QString &sql, const QString &keyLine);

// A self-signed certificate for 127.0.0.1 made with the openssl command in folder; false when
// openssl is missing or fails.
struct Certificate {
    QString certFile;
    QString keyFile;
};
bool MakeCertificate(const QString &folder, Certificate *certificate, QString *error);

// A loopback port on which nothing listens.
int ClosedPort();

// The answer to bytes sent on a connection of their own, read until the server closes it or
// timeoutMs pass: the status of its first line (0 when there was none) and the body.
struct RawAnswer {
    int status = 0;
    QByteArray body;
    bool closed = false; // the server closed the connection
};
RawAnswer SendRaw(int port, const QByteArray &bytes, int timeoutMs);

// A connection to 127.0.0.1:port from the loopback address from (127.0.0.2 and up count as
// other clients); -1 when it fails. Closed with CloseSocket.
int ConnectFrom(const char *from, int port);
void CloseSocket(int socket);
// True when the server has closed the connection (waits up to timeoutMs).
bool ClosedByServer(int socket, int timeoutMs);

// The port of an address "http://127.0.0.1:PORT".
int PortOf(const QString &address);

} // namespace remotetest
