#include "tests/remote/remote_test_support.h"

#include "data_access/signing.h"
#include "platform/system/code_page.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

using namespace Qt::Literals::StringLiterals;

namespace remotetest {

void WriteKeyFile(const QString &path, const QString &keyLine, const QString &extraArg) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the key file %s", qPrintable(path));
    QString text = keyLine + u"\r\n"_s;
    if (!extraArg.isEmpty())
        text += extraArg + u"\r\n"_s;
    file.write(codepage::Encode(text));
}

QString Signed(const QString &sql, const QString &keyLine) {
    return Signature(sql, MakeSignKey(keyLine)).value() + sql;
}

bool MakeCertificate(const QString &folder, Certificate *certificate, QString *error) {
    certificate->certFile = QDir(folder).filePath(u"service.crt"_s);
    certificate->keyFile = QDir(folder).filePath(u"service.key"_s);
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                 u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                 u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s,
                                 certificate->keyFile, u"-out"_s, certificate->certFile});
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
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // closed again when server goes
}

} // namespace remotetest
