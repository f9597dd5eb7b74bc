/*
 * Turns the command line, the key file and the connection text into a ServiceConfig.
 * ReadServiceConfig parses first, then reads the key file, the connection text, the numbers and
 * the certificate pair, and stops at the first fault with its message in *error. Options that are
 * not given keep the defaults already in the struct. After a failure the struct may be partly
 * filled, so callers should use it only when the result is true.
 */
#include "tools/remote_service/service_config.h"

#include "data_access/key_file.h"
#include "data_access/program_names.h"
#include "platform/db_client/db_error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// An option that is not given counts as success and leaves *value, the default, as it was. The
// caller's maximum must fit Number, because the accepted value is then cast to it without another
// check.
template <typename Number>
bool ReadPositive(const QCommandLineParser &parser, const QString &name, qint64 minimum,
                  qint64 maximum, Number *value, QString *error) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    // ok turns false for text that is not a whole number and for one too large for 64 bits, so
    // both end in the same message as a value out of range.
    const qint64 read = parser.value(name).toLongLong(&ok);
    if (!ok || read < minimum || read > maximum) {
        *error = u"--%1 的值 %2 無效（應在 %3 到 %4 之間）。"_s.arg(
            name, parser.value(name), QString::number(minimum), QString::number(maximum));
        return false;
    }
    *value = Number(read);
    return true;
}

bool ReadConnectionText(const QCommandLineParser &parser, ServiceConfig *config, QString *error) {
    // --db-config wins over the environment variable, which is not consulted even when the file's
    // first line is empty.
    if (parser.isSet(u"db-config"_s)) {
        const QString path = parser.value(u"db-config"_s);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = u"無法讀取資料庫設定檔 %1：%2"_s.arg(path, file.errorString());
            return false;
        }
        // Only the first line is read; trimming removes its line break, which would otherwise
        // become part of the connection text.
        config->connectionText = QString::fromUtf8(file.readLine()).trimmed();
    } else {
        config->connectionText = qEnvironmentVariable("RV40613_SERVICE_DB").trimmed();
    }
    // A relative SQLite file is relative to the service's own folder, as the program's is to its.
    config->baseFolder = QCoreApplication::applicationDirPath();
    // Catches an unset variable, an empty file and a first line of blanks alike, since both
    // sources are trimmed.
    if (config->connectionText.isEmpty()) {
        *error = u"沒有資料庫的連線字串：請設定環境變數 RV40613_SERVICE_DB，"
                 "或以 --db-config 指定第一行是連線字串的檔案。"_s;
        return false;
    }
    return true;
}

// The service's copy of the key file, read as the program reads its own.
bool ReadServiceKeyFile(const QString &path, ServiceConfig *config, QString *error) {
    try {
        const KeyFileLines lines = ReadKeyFile(path);
        // An empty key would sign with twenty spaces, which anyone can do.
        if (lines.keyLine.trimmed().isEmpty()) {
            *error = u"金鑰檔 %1 的第一行（簽章金鑰）是空的：請寫入這套系統的金鑰，"
                     "與程式的 Report\\Enc.rpt 相同。"_s.arg(path);
            return false;
        }
        // The key line is stored untrimmed: the test above trims only to detect a blank line, and
        // spaces at either end stay part of what is handed on as the key.
        config->signKeyLine = lines.keyLine;
        config->expectedExtraArg = lines.extraArg;
        return true;
    } catch (const DbError &failure) {
        *error = failure.text();
        return false;
    }
}

} // namespace

bool ReadServiceConfig(const QStringList &arguments, ServiceConfig *config, QString *error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The suite's remote data service: runs signed read-only SELECT statements for the"
        " business object %1. The database's connection text comes from the environment"
        " variable RV40613_SERVICE_DB or from the file named by --db-config."_s.arg(
            RemoteClassName));
    parser.addHelpOption();
    parser.addOptions({
        {u"key-file"_s, u"The service's copy of the key file Enc.rpt (required)."_s, u"FILE"_s},
        {u"db-config"_s, u"A file whose first line is the database's connection text."_s,
         u"FILE"_s},
        {u"listen"_s, u"IP address to listen on (default 127.0.0.1)."_s, u"ADDRESS"_s},
        {u"port"_s, u"Port to listen on (default 8040; 0 picks a free one)."_s, u"PORT"_s},
        {u"cert"_s, u"PEM certificate: serve https."_s, u"FILE"_s},
        {u"cert-key"_s, u"PEM private key of --cert."_s, u"FILE"_s},
        {u"statement-timeout"_s, u"Seconds a statement may run (default 60)."_s, u"SECONDS"_s},
        {u"max-request"_s, u"Largest request body in bytes (default 1048576)."_s, u"BYTES"_s},
        {u"workers"_s, u"Statements run at the same time (default 8)."_s, u"COUNT"_s},
        {u"max-result-rows"_s, u"Largest result in rows (default 1000000)."_s, u"ROWS"_s},
        {u"max-result-bytes"_s, u"Largest result in bytes of memory (default 268435456)."_s,
         u"BYTES"_s},
        {u"request-deadline"_s,
         u"Seconds a client has to send a whole request, headers and body (default 10)."_s,
         u"SECONDS"_s},
        {u"idle-timeout"_s, u"Seconds a connection may stay silent (default 5)."_s, u"SECONDS"_s},
        {u"max-connections"_s, u"Connections open at the same time (default 512)."_s, u"COUNT"_s},
        {u"max-connections-per-address"_s,
         u"Connections open at the same time from one client address (default 64)."_s, u"COUNT"_s},
    });
    // parse, unlike process, reports a bad option instead of ending the program, so the caller
    // decides how to show the error.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // showHelp ends the process and does not return. It stands before the required options are
    // checked, so --help works on its own.
    if (parser.isSet(u"help"_s))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        *error = u"不認得的參數：%1（連線字串請用 RV40613_SERVICE_DB 或 --db-config）"_s.arg(
            parser.positionalArguments().join(u' '));
        return false;
    }
    if (!parser.isSet(u"key-file"_s)) {
        *error = u"缺少 --key-file：遠端資料服務需要金鑰檔 Enc.rpt 的副本。"_s;
        return false;
    }
    // The key file comes first; when it fails, the connection text is not read and *error keeps
    // the key file's message.
    if (!ReadServiceKeyFile(parser.value(u"key-file"_s), config, error) ||
        !ReadConnectionText(parser, config, error))
        return false;
    if (parser.isSet(u"listen"_s))
        config->listenAddress = parser.value(u"listen"_s);
    // The option is in seconds and the field in milliseconds, so the default 60000 becomes 60 here
    // and survives the conversion back when the option is not given.
    int timeoutSeconds = config->statementTimeoutMs / 1000;
    // Upper bound for fields of type int, and for the row limit, whose type long has only 32 bits
    // on some platforms.
    constexpr qint64 kMaxInt = std::numeric_limits<int>::max();
    // The chain stops at the first bad value, so *error names that option. Port alone accepts 0,
    // which asks for a free port.
    if (!ReadPositive(parser, u"port"_s, 0, 65535, &config->port, error) ||
        !ReadPositive(parser, u"statement-timeout"_s, 1, 86400, &timeoutSeconds, error) ||
        !ReadPositive(parser, u"max-request"_s, 1024, kMaxInt, &config->maxRequestBytes, error) ||
        !ReadPositive(parser, u"workers"_s, 1, 1024, &config->workers, error) ||
        !ReadPositive(parser, u"max-result-rows"_s, 1, kMaxInt, &config->maxResultRows, error) ||
        !ReadPositive(parser, u"max-result-bytes"_s, 1024, std::numeric_limits<qint64>::max(),
                      &config->maxResultBytes, error) ||
        !ReadPositive(parser, u"request-deadline"_s, 1, 3600, &config->requestDeadlineSeconds,
                      error) ||
        !ReadPositive(parser, u"idle-timeout"_s, 1, 3600, &config->idleTimeoutSeconds, error) ||
        !ReadPositive(parser, u"max-connections"_s, 1, 65536, &config->maxConnections, error) ||
        !ReadPositive(parser, u"max-connections-per-address"_s, 1, 65536,
                      &config->maxConnectionsPerAddress, error))
        return false;
    // The largest accepted value, 86400 seconds, gives 86,400,000 ms, well within an int.
    config->statementTimeoutMs = timeoutSeconds * 1000;
    config->certFile = parser.value(u"cert"_s);
    config->certKeyFile = parser.value(u"cert-key"_s);
    // The two differ in emptiness exactly when one of them is missing; both empty means plain
    // http.
    if (config->certFile.isEmpty() != config->certKeyFile.isEmpty()) {
        *error = u"--cert 與 --cert-key 必須一起指定。"_s;
        return false;
    }
    return true;
}
