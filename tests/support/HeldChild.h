#pragma once

// A child process that gets into a state (a run with its folder, a save half written, a lock
// held), tells the test so, and stays in it until the test kills it or lets it end: a fault
// injected at a known point, never left to the scheduler.

#include <QByteArray>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

class HeldChild {
public:
    // Tells the test `news` and waits until the test lets the child go.
    using Tell = std::function<void(const QByteArray& news)>;

    // Runs `body` in the child; the child ends when `body` returns or throws. The constructor
    // returns once the child has told (or ended without telling).
    explicit HeldChild(const std::function<void(const Tell&)>& body) {
        int toTest[2];
        int toChild[2];
        if (::pipe(toTest) != 0 || ::pipe(toChild) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toTest[0]);
            ::close(toChild[1]);
            const Tell tell = [&](const QByteArray& news) {
                if (::write(toTest[1], news.constData(), news.size()) == news.size()) {
                    ::close(toTest[1]);
                    char end = 0;
                    [[maybe_unused]] const ssize_t got = ::read(toChild[0], &end, 1);
                }
            };
            try {
                body(tell);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(toTest[1]);
        ::close(toChild[0]);
        release_ = toChild[1];
        char chunk[256];
        for (ssize_t got; (got = ::read(toTest[0], chunk, sizeof chunk)) > 0;) {
            news_.append(chunk, got);
        }
        ::close(toTest[0]);
    }
    ~HeldChild() {
        ::close(release_);
        wait();
    }
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;

    // What the child told; empty when it ended without telling.
    const QByteArray& news() const { return news_; }
    pid_t pid() const { return pid_; }
    // Ends the child at once, as a crash or a kill does: nothing of it runs after.
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
        }
        wait();
    }

private:
    void wait() {
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    int release_ = -1;
    QByteArray news_;
};

} // namespace testing_support
