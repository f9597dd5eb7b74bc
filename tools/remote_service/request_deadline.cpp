/*
 * Shuts down sockets whose request has not arrived whole in time. Watch adds a connection, Arrived
 * ends its timing and Forget removes it, while one thread scans the map at each tick; the mutex
 * guards the map and the stop flag.
 */
#include "tools/remote_service/request_deadline.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often overdue connections are looked for: well within a second of their deadline.
constexpr std::chrono::milliseconds kTick(100);

} // namespace

RequestDeadline::RequestDeadline(int seconds) : limit_(seconds), thread_([this] { run(); }) {}

RequestDeadline::~RequestDeadline() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    for (auto &entry : watched_)
        ::close(entry.second.fd);
}

void RequestDeadline::Watch(const void *key, int fd) {
    Watched watched;
    // Duplicating happens before the lock is taken, and Forget or the destructor closes the
    // duplicate.
    watched.fd = ::dup(fd);
    if (watched.fd < 0)
        return; // out of descriptors: the idle timeout still applies
    watched.due = std::chrono::steady_clock::now() + limit_;
    const std::lock_guard<std::mutex> lock(mutex_);
    watched_[key] = watched;
}

void RequestDeadline::Arrived(const void *key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = watched_.find(key);
    if (found != watched_.end())
        found->second.timed = false;
}

bool RequestDeadline::Forget(const void *key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = watched_.find(key);
    if (found == watched_.end())
        return false;
    // Read before the entry is erased; a key that was never watched also yields false.
    const bool cut = found->second.cut;
    ::close(found->second.fd);
    watched_.erase(found);
    return cut;
}

void RequestDeadline::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // A wake-up before the tick is harmless: it only scans sooner.
        wake_.wait_for(lock, kTick);
        const auto now = std::chrono::steady_clock::now();
        for (auto &entry : watched_) {
            Watched &watched = entry.second;
            // A cut entry stays in the map so that Forget can report it, and the flag keeps later
            // ticks from shutting it down again.
            if (watched.timed && !watched.cut && now >= watched.due) {
                ::shutdown(watched.fd, SHUT_RDWR);
                watched.cut = true;
            }
        }
    }
}
