#pragma once

#include "tools/remote_service/query_service.h"
#include "tools/remote_service/service_config.h"

#include <memory>

// The service's HTTP side, on libmicrohttpd: one polling thread holds every connection, slow or
// idle ones included, without tying up a worker; requests read whole go to the worker pool, and
// the connection waits suspended until its answer is ready. Each connection serves one request.
//   POST <any path>/QEL_v04.clsQEL_v04/Qry_Data        the arguments in, the row set out
//   GET  <any path>/QEL_v04.clsQEL_v04/ConcatOperator  the database's concatenation operator
// Limits: the request size for every transfer encoding (a larger declared length is refused at
// once), a whole-request deadline, an idle timeout, connections per client address and in total.
// One log line per request, and one per connection that ends without a request, with its peer.
class HttpFront {
public:
    HttpFront(const ServiceConfig &config, const QueryService &service);
    ~HttpFront();
    HttpFront(const HttpFront &) = delete;
    HttpFront &operator=(const HttpFront &) = delete;

    // Starts listening and serving; false with the reason when it cannot.
    bool Start(QString *error);
    // "http://127.0.0.1:PORT" once started.
    QString Address() const;
    // Finishes the statements under way and stops.
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
