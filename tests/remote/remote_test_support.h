#pragma once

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

} // namespace remotetest
