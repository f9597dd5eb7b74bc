#pragma once

#include "tools/remote_service/query_service.h"
#include "tools/remote_service/service_config.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads that run statements: each keeps one database connection of its own, so there are
// never more connections than workers and none is opened per request. Jobs wait in order.
class WorkerPool {
public:
    using Job = std::function<void(ServiceConnection &)>;

    WorkerPool(const ServiceConfig &config, int workers);
    // Runs the jobs still waiting, then ends the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    void Submit(Job job);

private:
    void run();

    const ServiceConfig &config_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
