#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// The whole-request deadline: a client has so many seconds from connecting to send its request
// whole, however slowly its bytes trickle in (the server's idle timeout alone restarts with each
// byte). A connection still short of its request then has its socket shut down, which the
// server sees as the client leaving and closes. Each watched socket is held through a
// duplicate of its own, so a socket number the server has closed and reused is never touched.
class RequestDeadline {
public:
    explicit RequestDeadline(int seconds);
    ~RequestDeadline();
    RequestDeadline(const RequestDeadline &) = delete;
    RequestDeadline &operator=(const RequestDeadline &) = delete;

    // A new connection on socket fd, known by key until Forget.
    void Watch(const void *key, int fd);
    // Its request has arrived whole: no longer timed.
    void Arrived(const void *key);
    // The connection is closed. True when the deadline cut it.
    bool Forget(const void *key);

private:
    struct Watched {
        int fd = -1; // our duplicate
        std::chrono::steady_clock::time_point due;
        bool timed = true;
        bool cut = false;
    };
    void run();

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<const void *, Watched> watched_;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the rest is made
};
