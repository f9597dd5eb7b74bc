// rv_remote_service: the suite's remote data service for the business object QEL_v04.clsQEL_v04.
#include "tools/remote_service/http_front.h"
#include "tools/remote_service/query_service.h"
#include "tools/remote_service/service_config.h"

#include "platform/db_client/db_connection.h"
#include "platform/db_client/db_error.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

int Fail(const QString &text) {
    std::fprintf(stderr, "rv_remote_service: %s\n", text.toUtf8().constData());
    return 1;
}

// SIGINT and SIGTERM are taken by sigwait in the main thread; every other thread blocks them.
sigset_t BlockStopSignals() {
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGINT);
    sigaddset(&stopSet, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    return stopSet;
}

// Each connection takes two descriptors (its socket and the deadline's hold on it): allow as
// many as the system lets this process have.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char *argv[]) {
    const sigset_t stopSignals = BlockStopSignals();
    RaiseDescriptorLimit();
    DbConnection::PrepareForManyThreads();
    QCoreApplication app(argc, argv);
    ServiceConfig config;
    QString error;
    if (!ReadServiceConfig(app.arguments(), &config, &error))
        return Fail(error);

    std::unique_ptr<QueryService> service;
    try {
        service = std::make_unique<QueryService>(config);
    } catch (const DbError &dbError) {
        return Fail(u"無法開啟資料庫：%1"_s.arg(dbError.text()));
    }
    HttpFront front(config, *service);
    if (!front.Start(&error))
        return Fail(error);
    if (!config.secure() && config.listenAddress != u"127.0.0.1"_s &&
        config.listenAddress != u"::1"_s && config.listenAddress != u"localhost"_s)
        std::fprintf(stderr,
                     "rv_remote_service: warning: serving plain http on %s; queries and "
                     "results cross the network unencrypted (use --cert).\n",
                     config.listenAddress.toUtf8().constData());

    std::printf("listening on %s\n", front.Address().toUtf8().constData());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    front.Stop();
    std::fprintf(stderr, "rv_remote_service: stopped\n");
    return 0;
}
