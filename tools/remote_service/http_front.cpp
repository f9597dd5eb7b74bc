/*
 * Serves HTTP or HTTPS through libmicrohttpd and runs queries on a pool of workers. OnRequest is
 * called several times for a request: begin checks the headers, the body is gathered, and finish
 * answers or hands the request to the pool. Meanwhile the connection is suspended; the worker
 * stores its answer in the Exchange and resumes it, and finish sends the answer. A Peer lives as
 * long as its connection, an Exchange as long as its request. Start creates deadline and pool
 * before the daemon; Stop ends the pool, then the daemon, then the deadline.
 */
#include "tools/remote_service/http_front.h"

#include "data_access/program_names.h"
#include "platform/remote/row_set_wire.h"
#include "tools/remote_service/request_deadline.h"
#include "tools/remote_service/service_log.h"
#include "tools/remote_service/worker_pool.h"

#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const char *kTextType = "text/plain; charset=utf-8";

// What the server holds for one connection beyond its request: headers and the read buffer.
constexpr size_t kConnectionMemory = 64 * 1024;

// One connection.
struct Peer {
    QString address;
    // Set by answer and read when the connection closes: a connection without an answered request
    // gets its own log line there.
    bool requested = false; // a request on it was answered and logged
};

// One request, from its headers to its answer.
struct Exchange {
    enum class Route { None, QryData, ConcatOperator };
    Route route = Route::None;
    QString what; // for the log: the method called, or the request line
    std::string body;
    // Set once the request is handed to the pool and never reset, so that finish can't submit it
    // twice.
    bool working = false;
    // Atomic because a worker sets it and the server's thread reads it. It is set after the answer
    // is stored, so whoever sees true also sees the whole answer.
    std::atomic<bool> done{false}; // the worker's answer is ready
    bool answered = false;         // a response is queued: anything further is dropped
    QueryService::Answer answer;
    QElapsedTimer timer;
};

QString AddressText(const sockaddr *address) {
    if (!address)
        return u"?"_s;
    // INET6_ADDRSTRLEN has room for either family and the closing zero; the zero fill leaves an
    // empty text should inet_ntop fail.
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        return QString::fromLatin1(text) + u':' + QString::number(ntohs(v4->sin_port));
    }
    if (address->sa_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        return u"["_s + QString::fromLatin1(text) + u"]:"_s + QString::number(ntohs(v6->sin6_port));
    }
    return u"?"_s;
}

Peer *PeerOf(MHD_Connection *connection) {
    const MHD_ConnectionInfo *info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Peer *>(info->socket_context) : nullptr;
}

// A missing header and an empty one both come back as an empty text, and begin treats them alike.
QString Header(MHD_Connection *connection, const char *name) {
    const char *value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value ? QString::fromLatin1(value).trimmed() : QString();
}

// The business object and its method from "<any path>/CLASS/METHOD".
struct Target {
    QString className;
    QString method;
};

Target TargetOf(const QString &path) {
    // The leading slash yields an empty first part: "/CLASS/METHOD" gives three parts, the fewest
    // accepted, while "/METHOD" gives two and therefore an empty target.
    const QStringList parts = path.split(u'/');
    if (parts.size() < 3)
        return {};
    return {parts.at(parts.size() - 2), parts.last()};
}

// The listening address as a socket address; false when it is none.
bool ListenAddress(const QString &text, int port, sockaddr_storage *address, bool *v6) {
    std::memset(address, 0, sizeof *address);
    // inet_pton understands numeric addresses only, so the name localhost is replaced first.
    const QByteArray host = (text == u"localhost"_s ? u"127.0.0.1"_s : text).toLatin1();
    auto *v4Address = reinterpret_cast<sockaddr_in *>(address);
    if (inet_pton(AF_INET, host.constData(), &v4Address->sin_addr) == 1) {
        v4Address->sin_family = AF_INET;
        v4Address->sin_port = htons(quint16(port));
        *v6 = false;
        return true;
    }
    auto *v6Address = reinterpret_cast<sockaddr_in6 *>(address);
    if (inet_pton(AF_INET6, host.constData(), &v6Address->sin6_addr) == 1) {
        v6Address->sin6_family = AF_INET6;
        v6Address->sin6_port = htons(quint16(port));
        *v6 = true;
        return true;
    }
    return false;
}

bool ReadPem(const QString &path, QByteArray *pem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *pem = file.readAll();
    // Looks only for the opening marker of a PEM block; whether certificate and key can be used
    // shows when the daemon starts.
    return pem->contains("-----BEGIN");
}

} // namespace

struct HttpFront::Impl {
    Impl(const ServiceConfig &config, const QueryService &service)
        : config(config), service(service) {}

    // Both are held by reference, so the caller's objects must outlive the HttpFront.
    const ServiceConfig &config;
    const QueryService &service;
    std::unique_ptr<RequestDeadline> deadline;
    // Guards pool, which submit uses on the server's thread while Stop takes it away on another.
    std::mutex poolMutex;
    std::unique_ptr<WorkerPool> pool;
    MHD_Daemon *daemon = nullptr;
    QByteArray certPem;
    QByteArray keyPem;
    // The port really bound, known once Start has succeeded.
    int port = 0;

    static MHD_Result OnRequest(void *self, MHD_Connection *connection, const char *url,
                                const char *method, const char *version, const char *upload,
                                size_t *uploadSize, void **request);
    static void OnCompleted(void *self, MHD_Connection *connection, void **request,
                            MHD_RequestTerminationCode why);
    static void OnConnection(void *self, MHD_Connection *connection, void **socketContext,
                             MHD_ConnectionNotificationCode what);
    static void OnLog(void *self, const char *format, va_list arguments);

    MHD_Result begin(MHD_Connection *connection, Exchange &exchange, const QString &method,
                     const QString &url);
    MHD_Result finish(MHD_Connection *connection, Exchange &exchange);
    bool submit(MHD_Connection *connection, Exchange &exchange);
    MHD_Result answer(MHD_Connection *connection, Exchange &exchange, int status, std::string body,
                      const char *type, long rows, const QString &note);
    MHD_Result refuse(MHD_Connection *connection, Exchange &exchange, int status,
                      const QString &text) {
        return answer(connection, exchange, status, text.toStdString(), kTextType, -1, text);
    }
};

MHD_Result HttpFront::Impl::answer(MHD_Connection *connection, Exchange &exchange, int status,
                                   std::string body, const char *type, long rows,
                                   const QString &note) {
    // Set before anything can fail, so OnRequest drops further body data and never answers twice.
    exchange.answered = true;
    // The body moves to the heap because the response uses its bytes in place, without a copy,
    // until it is destroyed; the callback then frees the string.
    auto *held = new std::string(std::move(body));
    MHD_Response *response = MHD_create_response_from_buffer_with_free_callback_cls(
        held->size(), held->data(), [](void *bytes) { delete static_cast<std::string *>(bytes); },
        held);
    if (!response) {
        // Without a response the callback never runs, so the string is freed here. MHD_NO makes
        // the server close the connection.
        delete held;
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(status), response);
    // Gives up only this function's reference; a queued response stays alive until it has been
    // sent.
    MHD_destroy_response(response);
    Peer *peer = PeerOf(connection);
    if (peer)
        peer->requested = true;
    // The time runs from the first call for the request, so it includes receiving the body and
    // waiting for a worker: 2,500,000 ns are logged as 2.5 ms.
    LogRequest(peer ? peer->address : QString(), exchange.what, status, rows,
               double(exchange.timer.nsecsElapsed()) / 1e6, note);
    return queued;
}

// The headers are in: refuse what cannot be served before any of the body is read.
MHD_Result HttpFront::Impl::begin(MHD_Connection *connection, Exchange &exchange,
                                  const QString &method, const QString &url) {
    const Target target = TargetOf(url);
    if (target.method == u"Qry_Data"_s && method == u"POST"_s)
        exchange.route = Exchange::Route::QryData;
    else if (target.method == u"ConcatOperator"_s && method == u"GET"_s)
        exchange.route = Exchange::Route::ConcatOperator;
    exchange.what = exchange.route == Exchange::Route::None ? method + u' ' + url : target.method;
    if (exchange.route == Exchange::Route::None)
        return refuse(connection, exchange, 404, u"遠端資料服務沒有這項功能。"_s);
    if (target.className != RemoteClassName)
        return refuse(connection, exchange, 404,
                      u"遠端資料服務沒有商業物件 %1。"_s.arg(target.className));
    // ConcatOperator needs no body, so the length checks are skipped and finish answers it.
    if (exchange.route != Exchange::Route::QryData)
        return MHD_YES;
    const QString length = Header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const bool chunked = Header(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING)
                             .contains(u"chunked"_s, Qt::CaseInsensitive);
    if (length.isEmpty() && !chunked)
        return refuse(connection, exchange, 411, u"查詢沒有標明長度，遠端資料服務拒絕接收。"_s);
    bool ok = false;
    // The conversion must stand left of !ok, because it is what sets ok. A length that is no
    // number, or too big for 64 bits, is refused like one above the limit; a length equal to the
    // limit passes.
    if (!length.isEmpty() && (length.toULongLong(&ok) > quint64(config.maxRequestBytes) || !ok))
        return refuse(connection, exchange, 413, u"查詢太大，遠端資料服務拒絕接收。"_s);
    // MHD_YES without a queued response tells the server to go on and read the body.
    return MHD_YES;
}

bool HttpFront::Impl::submit(MHD_Connection *connection, Exchange &exchange) {
    // Held until the work is submitted, so Stop can't take the pool between the check and its use.
    const std::lock_guard<std::mutex> lock(poolMutex);
    if (!pool)
        return false;
    exchange.working = true;
    // Suspending must come before Submit: a quick worker could otherwise resume a connection that
    // is not suspended yet, and the later suspension would never end.
    MHD_suspend_connection(connection);
    Exchange *waiting = &exchange; // lives until the request completes, after the resume
    const QueryService &queries = service;
    pool->Submit([waiting, connection, &queries](ServiceConnection &database) {
        try {
            waiting->answer = queries.QryData(remotewire::DecodeArguments(waiting->body), database);
        } catch (const DbError &) {
            const QString text = u"Qry_Data 的參數格式不符。"_s;
            waiting->answer.status = 400;
            waiting->answer.body = text.toStdString();
            waiting->answer.note = text;
        }
        // Swapping with an empty string gives the memory back at once, where clear would usually
        // keep it reserved while the answer is sent.
        std::string().swap(waiting->body);
        // The order matters: finish sends the answer only if done is set when the connection
        // resumes. After the resume the server's thread may complete the request and delete the
        // Exchange, so nothing may touch it from there on.
        waiting->done = true;
        MHD_resume_connection(connection);
    });
    return true;
}

// The body is in: run it, or send the answer the worker made.
MHD_Result HttpFront::Impl::finish(MHD_Connection *connection, Exchange &exchange) {
    if (exchange.route == Exchange::Route::ConcatOperator)
        return answer(connection, exchange, 200, service.ConcatOperator().toStdString(), kTextType,
                      -1, QString());
    // Tested before working, which is still true once the answer is ready; the other way round the
    // request would wait for ever.
    if (exchange.done) {
        QueryService::Answer &result = exchange.answer;
        // Only status 200 carries a row set; with another status the body is a plain message.
        const char *type = result.status == 200 ? remotewire::kRowSetType : kTextType;
        return answer(connection, exchange, result.status, std::move(result.body), type,
                      result.rows, result.note);
    }
    if (exchange.working)
        return MHD_YES; // resumed before the answer: wait on
    if (!submit(connection, exchange))
        return refuse(connection, exchange, 503, u"遠端資料服務正在停止。"_s);
    return MHD_YES;
}

MHD_Result HttpFront::Impl::OnRequest(void *self, MHD_Connection *connection, const char *url,
                                      const char *method, const char *, const char *upload,
                                      size_t *uploadSize, void **request) {
    Impl &d = *static_cast<Impl *>(self);
    auto *exchange = static_cast<Exchange *>(*request);
    // The server passes a null request pointer on the first call, when only the headers are known;
    // the Exchange stored there comes back on each later call.
    if (!exchange) {
        exchange = new Exchange;
        exchange->timer.start();
        *request = exchange;
        return d.begin(connection, *exchange, QString::fromUtf8(method), QString::fromUtf8(url));
    }
    if (exchange->answered) {
        *uploadSize = 0;
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        // The server reads the same variable back as the number of bytes left over, so the size is
        // copied before it is set to zero.
        const size_t size = *uploadSize;
        *uploadSize = 0;
        // Checked before appending: with a limit of 1000 bytes, 900 held and 200 arriving make
        // 1100, and the request is refused without storing the piece.
        if (exchange->body.size() + size > size_t(d.config.maxRequestBytes)) {
            // A chunked body has no declared length: it is refused once it grows too large.
            std::string().swap(exchange->body);
            return d.refuse(connection, *exchange, 413, u"查詢太大，遠端資料服務拒絕接收。"_s);
        }
        exchange->body.append(upload, size);
        return MHD_YES;
    }
    // A call without data means the body is complete; it also comes again after a resume. The Peer
    // pointer is the key under which OnConnection had the connection watched.
    if (d.deadline)
        d.deadline->Arrived(PeerOf(connection));
    return d.finish(connection, *exchange);
}

void HttpFront::Impl::OnCompleted(void *, MHD_Connection *, void **request,
                                  MHD_RequestTerminationCode) {
    // Runs when a request ends, whether answered or broken off, and is the one place that frees
    // the Exchange.
    delete static_cast<Exchange *>(*request);
    *request = nullptr;
}

void HttpFront::Impl::OnConnection(void *self, MHD_Connection *connection, void **socketContext,
                                   MHD_ConnectionNotificationCode what) {
    Impl &d = *static_cast<Impl *>(self);
    if (what == MHD_CONNECTION_NOTIFY_STARTED) {
        auto *peer = new Peer;
        const MHD_ConnectionInfo *address =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        peer->address = AddressText(address ? address->client_addr : nullptr);
        *socketContext = peer;
        const MHD_ConnectionInfo *socket =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (socket)
            d.deadline->Watch(peer, socket->connect_fd);
        return;
    }
    auto *peer = static_cast<Peer *>(*socketContext);
    if (!peer)
        return;
    // Has to come before the Peer is deleted, because the deadline knows the connection by this
    // pointer. The result selects the wording of the log line.
    const bool cut = d.deadline->Forget(peer);
    if (!peer->requested)
        LogLine(peer->address,
                cut ? u"closed: no whole request within %1 s"_s.arg(d.config.requestDeadlineSeconds)
                    : u"closed without a whole request"_s);
    delete peer;
    *socketContext = nullptr;
}

void HttpFront::Impl::OnLog(void *, const char *format, va_list arguments) {
    // Longer messages are cut to 1023 bytes; vsnprintf still adds the closing zero.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    LogLine(QString(), u"server: "_s + LogSafe(QString::fromUtf8(text).trimmed()));
}

HttpFront::HttpFront(const ServiceConfig &config, const QueryService &service)
    : impl_(std::make_unique<Impl>(config, service)) {}

HttpFront::~HttpFront() {
    Stop();
}

bool HttpFront::Start(QString *error) {
    Impl &d = *impl_;
    const ServiceConfig &config = d.config;
    sockaddr_storage address;
    bool v6 = false;
    if (!ListenAddress(config.listenAddress, config.port, &address, &v6)) {
        *error = u"無法在 %1 上接受連線：不是 IP 位址。"_s.arg(config.listenAddress);
        return false;
    }
    if (config.secure() &&
        (!ReadPem(config.certFile, &d.certPem) || !ReadPem(config.certKeyFile, &d.keyPem))) {
        *error = u"無法載入憑證 %1 或私鑰 %2。"_s.arg(config.certFile, config.certKeyFile);
        return false;
    }
    // Both must exist before the daemon starts, since connections can arrive at once and
    // OnConnection uses the deadline without testing for null.
    d.deadline = std::make_unique<RequestDeadline>(config.requestDeadlineSeconds);
    d.pool = std::make_unique<WorkerPool>(config, config.workers);

    // The logger comes first, so that messages about the options after it already reach OnLog.
    // Numbers and callbacks travel in the second field, data pointers in the third.
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_EXTERNAL_LOGGER, intptr_t(&Impl::OnLog), &d},
        {MHD_OPTION_SOCK_ADDR, 0, &address},
        {MHD_OPTION_CONNECTION_TIMEOUT, intptr_t(config.idleTimeoutSeconds), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, intptr_t(config.maxConnections), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, intptr_t(config.maxConnectionsPerAddress), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, intptr_t(kConnectionMemory), nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, intptr_t(&Impl::OnConnection), &d},
        {MHD_OPTION_NOTIFY_COMPLETED, intptr_t(&Impl::OnCompleted), &d},
    };
    // One internal thread polls the connections, which is why queries go to workers. Without
    // MHD_ALLOW_SUSPEND_RESUME, submit could not park a connection.
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL |
                         MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (v6)
        flags |= MHD_USE_IPv6;
    if (config.secure()) {
        flags |= MHD_USE_TLS;
        // The library reads both texts as C strings. The pointers are taken only after the
        // appends, which may move the bytes, and the members keep them in place while the daemon
        // runs.
        d.certPem.append('\0');
        d.keyPem.append('\0');
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, d.certPem.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, d.keyPem.data()});
    }
    // Ends the list, so further options such as the TLS ones must be added before it.
    options.push_back({MHD_OPTION_END, 0, nullptr});
    d.daemon = MHD_start_daemon(flags, quint16(config.port), nullptr, nullptr, &Impl::OnRequest, &d,
                                MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (!d.daemon) {
        d.pool.reset();
        d.deadline.reset();
        *error = u"無法在 %1 埠 %2 上接受連線（埠已被使用，或憑證與私鑰不符）。"_s.arg(
            config.listenAddress, QString::number(config.port));
        return false;
    }
    // With a configured port of 0 the system picks a free one, so the real number is asked back
    // for Address.
    const MHD_DaemonInfo *info = MHD_get_daemon_info(d.daemon, MHD_DAEMON_INFO_BIND_PORT);
    d.port = info ? info->port : config.port;
    return true;
}

QString HttpFront::Address() const {
    const ServiceConfig &config = impl_->config;
    const QString host = config.listenAddress.contains(u':')
                             ? u"["_s + config.listenAddress + u"]"_s
                             : config.listenAddress;
    return (config.secure() ? u"https://"_s : u"http://"_s) + host + u":"_s +
           QString::number(impl_->port);
}

void HttpFront::Stop() {
    Impl &d = *impl_;
    // Makes a second call harmless, such as the destructor's after an explicit Stop, and covers a
    // Start that failed.
    if (!d.daemon)
        return;
    // After this the listening socket belongs to the caller, so it is closed below.
    const MHD_socket listening = MHD_quiesce_daemon(d.daemon); // no new connections
    std::unique_ptr<WorkerPool> pool;
    {
        // The lock covers only the move. Were the pool destroyed under it, the server's thread
        // would block in submit until the workers had finished; so it finds no pool and answers
        // 503.
        const std::lock_guard<std::mutex> lock(d.poolMutex);
        pool = std::move(d.pool);
    }
    pool.reset(); // the statements under way finish and their connections resume
    // The library requires that no connection is still suspended here, so the workers must have
    // resumed theirs before.
    MHD_stop_daemon(d.daemon);
    d.daemon = nullptr;
    if (listening != MHD_INVALID_SOCKET)
        ::close(listening);
    // Goes last, because stopping the daemon closes the remaining connections and OnConnection
    // calls Forget for each Peer.
    d.deadline.reset();
}
