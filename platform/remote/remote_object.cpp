/*
 * Carries business object calls to the remote service over HTTP with cpp-httplib. Create validates
 * its arguments and builds the one implementation, which posts encoded arguments for a query and
 * decodes the row set that comes back, or fetches the operator text with a plain GET. Both kinds
 * of call hand their result to checkAnswer before reading the body, so a transport failure or a
 * refusal surfaces as DbError and is never decoded as data.
 */
#include "platform/remote/remote_object.h"

#include "platform/remote/client_settings.h"
#include "platform/remote/remote_address.h"
#include "platform/remote/row_set_wire.h"

#include <httplib.h>
#include <openssl/x509.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

std::string Utf8(const QString &text) {
    return text.toStdString();
}

QString FromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}

// One business object on one service; each query makes its own (the data space is not kept).
class HttpRemoteObject : public RemoteObject {
public:
    // The client is given scheme, host and port only; the base path goes in front of the request
    // path instead, so "/app" and class "Orders" give "/app/Orders".
    HttpRemoteObject(const QString &className, const RemoteAddress &address,
                     const ClientSettings &settings)
        : address_(address), settings_(settings),
          objectPath_(Utf8(address.basePath + u"/"_s + className)),
          client_(Utf8(address.SchemeHostPort())) {
        // httplib takes whole seconds and microseconds separately: 2.5 becomes 2 and 500000.
        const auto seconds = time_t(settings.timeoutSeconds);
        const auto micros = time_t(std::lround((settings.timeoutSeconds - double(seconds)) * 1e6));
        client_.set_connection_timeout(seconds, micros);
        client_.set_read_timeout(seconds, micros);
        client_.set_write_timeout(seconds, micros);
        client_.set_keep_alive(false);
        if (address.secure) {
            client_.enable_server_certificate_verification(true);
            if (!settings.caFile.isEmpty())
                client_.set_ca_cert_path(Utf8(settings.caFile));
        }
    }

    // The texts are copied into the argument list, so the caller's strings stay unchanged in spite
    // of the non-const references.
    std::unique_ptr<ResultSet> Qry_Data(QString &signedSql) override { return query({signedSql}); }
    std::unique_ptr<ResultSet> Qry_Data(QString &signedSql, QString &extraArg) override {
        return query({signedSql, extraArg});
    }

    QString ConcatOperator() override {
        const httplib::Result result = client_.Get(objectPath_ + "/ConcatOperator");
        checkAnswer(result);
        return FromUtf8(result->body).trimmed();
    }

private:
    std::unique_ptr<StaticRowSet> query(const QStringList &arguments) {
        const httplib::Result result =
            client_.Post(objectPath_ + "/Qry_Data", remotewire::EncodeArguments(arguments),
                         remotewire::kArgumentsType);
        checkAnswer(result);
        return remotewire::DecodeRowSet(result->body);
    }

    // A transport failure, or the service's own refusal with its text.
    void checkAnswer(const httplib::Result &result) {
        // A failed transport leaves no response to dereference, so this test has to come before
        // the status is read.
        if (!result)
            throw DbError(transportFailure(result.error()));
        if (result->status == 200)
            return;
        // The service's own text is preferred; the generic message with the status number is for
        // an answer with a blank body.
        QString text = FromUtf8(result->body).trimmed();
        if (text.isEmpty())
            text = u"遠端資料服務 %1 回應 HTTP %2。"_s.arg(address_.SchemeHostPort())
                       .arg(result->status);
        throw DbError(text);
    }

    QString transportFailure(httplib::Error error) const {
        const QString server = address_.SchemeHostPort();
        const QString limit = QString::number(settings_.timeoutSeconds);
        switch (error) {
        case httplib::Error::Connection:
            return u"無法連線到遠端資料服務 %1：連線被拒絕或主機無法到達。"_s.arg(server);
        case httplib::Error::ConnectionTimeout:
            return u"無法連線到遠端資料服務 %1：%2 秒內無法建立連線。"_s.arg(server, limit);
        // Read does not tell an expired wait from a broken connection, so the message offers both.
        case httplib::Error::Read:
            return u"遠端資料服務 %1 沒有回應：%2 秒內沒有收到資料，或連線中斷。"_s.arg(server,
                                                                                        limit);
        case httplib::Error::Write:
            return u"無法送出查詢到遠端資料服務 %1：連線中斷或逾時。"_s.arg(server);
        case httplib::Error::SSLConnection:
            return u"無法與遠端資料服務 %1 建立加密連線（TLS 交握失敗）。"_s.arg(server);
        case httplib::Error::SSLLoadingCerts:
            return u"無法載入信任的憑證授權，無法驗證遠端資料服務 %1 的憑證。"_s.arg(server);
        case httplib::Error::SSLServerVerification: {
            // When OpenSSL accepted the certificate chain, the code is X509_V_OK although
            // verification failed; what remains is the host name check, which has no OpenSSL error
            // string here.
            const long code = client_.get_openssl_verify_result();
            const QString why = code != X509_V_OK
                                    ? QString::fromLatin1(X509_verify_cert_error_string(code))
                                    : u"certificate does not name this host"_s;
            return u"遠端資料服務 %1 的憑證驗證失敗：%2。"_s.arg(server, why);
        }
        default:
            return u"與遠端資料服務 %1 通訊失敗：%2。"_s.arg(server,
                                                             FromUtf8(httplib::to_string(error)));
        }
    }

    // The address and settings are kept for the failure texts, which name the server and the time
    // limit; changing them later would not reconfigure the client.
    RemoteAddress address_;
    ClientSettings settings_;
    std::string objectPath_;
    mutable httplib::Client client_;
};

} // namespace

// Nothing is sent here, so an unreachable server shows only at the first call, while a bad
// address, name or environment setting throws at once.
std::unique_ptr<RemoteObject> RemoteObject::Create(const QString &className,
                                                   const QString &serverAddress) {
    const std::optional<RemoteAddress> address = ParseRemoteAddress(serverAddress);
    if (!address)
        throw DbError(u"遠端資料服務的位址 %1 無效，應為 http://主機:埠 或 https://主機:埠。"_s.arg(
            serverAddress));
    // The name becomes a single segment of the request path; a slash in it would address a
    // different path.
    if (className.isEmpty() || className.contains(u'/'))
        throw DbError(u"遠端商業物件的名稱 %1 無效。"_s.arg(className));
    return std::make_unique<HttpRemoteObject>(className, *address, ReadClientSettings());
}
