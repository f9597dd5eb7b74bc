/*
 * Runs queued jobs on a fixed set of threads, with mutex_ guarding the queue and the stop flag,
 * and wake_ announcing a change to either.
 */
#include "tools/remote_service/worker_pool.h"

WorkerPool::WorkerPool(const ServiceConfig &config, int workers) : config_(config) {
    for (int i = 0; i < workers; ++i)
        threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &thread : threads_)
        thread.join();
}

void WorkerPool::Submit(Job job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::run() {
    ServiceConnection connection(config_); // made, used and closed on this thread
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Empty here means stopping_ is set, so jobs queued before the stop still run first.
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Released while the job runs, so other threads can submit and take jobs.
        lock.unlock();
        job(connection);
        lock.lock();
    }
}
