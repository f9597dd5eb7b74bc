#pragma once

#include "tools/remote_service/query_service.h"
#include "tools/remote_service/service_config.h"

#include <memory>

namespace httplib {
class Server;
}

// The service's HTTP side: routes a business object's methods to QueryService and writes one log
// line per request to stderr.
//   POST <any path>/QEL_v04.clsQEL_v04/Qry_Data        the arguments in, the row set out
//   GET  <any path>/QEL_v04.clsQEL_v04/ConcatOperator  the database's concatenation operator
class HttpFront {
public:
    HttpFront(const ServiceConfig &config, const QueryService &service);
    ~HttpFront();

    // Binds the listening socket; false with the reason when it cannot.
    bool Bind(QString *error);
    // "http://127.0.0.1:PORT" once bound.
    QString Address() const;
    // Serves until Stop() is called from another thread.
    void Serve();
    void Stop();

private:
    void route();

    const ServiceConfig &config_;
    const QueryService &service_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
};
