#include "tools/remote_service/http_front.h"

#include "data_access/program_names.h"
#include "platform/remote/row_set_wire.h"

#include <httplib.h>

#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace {

const char *kTextType = "text/plain; charset=utf-8";

std::mutex gLogMutex;

// One line per request: time, peer, method, status, rows, milliseconds and, for a refusal, why.
void LogRequest(const httplib::Request &request, const QString &method, int status, long rows,
                const QElapsedTimer &timer, const QString &note) {
    QString line = u"%1 %2 %3 %4"_s.arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                        QString::fromStdString(request.remote_addr), method,
                                        QString::number(status));
    if (rows >= 0)
        line += u" rows=%1"_s.arg(rows);
    line += u" %1ms"_s.arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1);
    if (!note.isEmpty())
        line += u" "_s + QString(note).replace(u'\n', u' ');
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void Refuse(httplib::Response &response, int status, const QString &text) {
    response.status = status;
    response.set_content(text.toStdString(), kTextType);
}

QString ClassOf(const httplib::Request &request) {
    return QString::fromStdString(request.matches[1].str());
}

} // namespace

HttpFront::HttpFront(const ServiceConfig &config, const QueryService &service)
    : config_(config), service_(service) {
    if (config.secure())
        server_ =
            std::make_unique<httplib::SSLServer>(config.certFile.toLocal8Bit().constData(),
                                                 config.certKeyFile.toLocal8Bit().constData());
    else
        server_ = std::make_unique<httplib::Server>();
    const int workers = config.workers;
    server_->new_task_queue = [workers] { return new httplib::ThreadPool(size_t(workers)); };
    server_->set_payload_max_length(size_t(config.maxRequestBytes));
    server_->set_read_timeout(30);
    server_->set_write_timeout(300); // a large row set to a slow reader
    route();
}

HttpFront::~HttpFront() = default;

void HttpFront::route() {
    const QString wrongClass = u"遠端資料服務沒有商業物件 %1。"_s;
    server_->Post(R"(.*/([^/]+)/Qry_Data)", [this, wrongClass](const httplib::Request &request,
                                                               httplib::Response &response) {
        QElapsedTimer timer;
        timer.start();
        const QString className = ClassOf(request);
        if (className != RemoteClassName) {
            Refuse(response, 404, wrongClass.arg(className));
            LogRequest(request, u"Qry_Data"_s, 404, -1, timer, wrongClass.arg(className));
            return;
        }
        QStringList arguments;
        try {
            arguments = remotewire::DecodeArguments(request.body);
        } catch (const DbError &error) {
            Refuse(response, 400, error.text());
            LogRequest(request, u"Qry_Data"_s, 400, -1, timer, error.text());
            return;
        }
        QueryService::Answer answer = service_.QryData(arguments);
        response.status = answer.status;
        response.body = std::move(answer.body);
        response.set_header("Content-Type",
                            answer.status == 200 ? remotewire::kRowSetType : kTextType);
        LogRequest(request, u"Qry_Data"_s, answer.status, answer.rows, timer, answer.note);
    });
    server_->Get(R"(.*/([^/]+)/ConcatOperator)",
                 [this, wrongClass](const httplib::Request &request, httplib::Response &response) {
                     QElapsedTimer timer;
                     timer.start();
                     const QString className = ClassOf(request);
                     int status = 200;
                     if (className != RemoteClassName) {
                         status = 404;
                         Refuse(response, status, wrongClass.arg(className));
                     } else {
                         response.set_content(service_.ConcatOperator().toStdString(), kTextType);
                     }
                     LogRequest(request, u"ConcatOperator"_s, status, -1, timer, QString());
                 });
    server_->set_error_handler([](const httplib::Request &request, httplib::Response &response) {
        if (!response.body.empty())
            return;
        QElapsedTimer timer;
        timer.start();
        const QString text = response.status == 413
                                 ? u"查詢太大，遠端資料服務拒絕接收。"_s
                                 : u"遠端資料服務沒有這項功能（HTTP %1）。"_s.arg(response.status);
        response.set_content(text.toStdString(), kTextType);
        LogRequest(request, QString::fromStdString(request.method), response.status, -1, timer,
                   text);
    });
}

bool HttpFront::Bind(QString *error) {
    if (!server_->is_valid()) {
        *error = u"無法載入憑證 %1 或私鑰 %2。"_s.arg(config_.certFile, config_.certKeyFile);
        return false;
    }
    const std::string host = config_.listenAddress.toStdString();
    if (config_.port == 0) {
        port_ = server_->bind_to_any_port(host);
    } else {
        port_ = server_->bind_to_port(host, config_.port) ? config_.port : -1;
    }
    if (port_ <= 0) {
        *error = u"無法在 %1 埠 %2 上接受連線（位址不對或埠已被使用）。"_s.arg(
            config_.listenAddress, QString::number(config_.port));
        return false;
    }
    return true;
}

QString HttpFront::Address() const {
    const QString host = config_.listenAddress.contains(u':')
                             ? u"["_s + config_.listenAddress + u"]"_s
                             : config_.listenAddress;
    return (config_.secure() ? u"https://"_s : u"http://"_s) + host + u":"_s +
           QString::number(port_);
}

void HttpFront::Serve() {
    server_->listen_after_bind();
}

void HttpFront::Stop() {
    server_->stop();
}
