#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// Ends the test program with a message when the code run while it lives never returns: a command
// that loops fails its test at once rather than holding the whole suite until the test runner's
// own limit. The limit only catches a loop that never ends; it is no measure of speed.
class HangGuard {
public:
    explicit HangGuard(std::string what, std::chrono::seconds limit = std::chrono::seconds(300))
        : what_(std::move(what)), watcher_([this, limit] { watch(limit); }) {}
    ~HangGuard() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            returned_ = true;
        }
        returned_changed_.notify_one();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void watch(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!returned_changed_.wait_for(lock, limit, [this] { return returned_; })) {
            std::fprintf(stderr, "FAILED: %s never returned\n", what_.c_str());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable returned_changed_;
    bool returned_ = false;
    std::thread watcher_; // last: it starts once the members it reads exist
};

} // namespace testing_support
