#include "SystemCallFaults.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace testing_support {

namespace {

struct Faults {
    bool noLinks = false;
    std::string refusingFolder; // empty: none
    int killAt = 0;             // 0: never
    int steps = 0;
    std::function<void()> beforeFsync; // empty: none
};

Faults& State() {
    static Faults faults;
    return faults;
}

template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void Step() {
    Faults& faults = State();
    if (faults.killAt > 0 && ++faults.steps >= faults.killAt) {
        ::raise(SIGKILL);
    }
}

constexpr int kMostSteps = 1000;

bool Refused(const char* path, int flags) {
    const std::string& folder = State().refusingFolder;
    if (folder.empty() || (flags & O_CREAT) == 0) {
        return false;
    }
    const std::string file(path);
    const std::size_t slash = file.rfind('/');
    return slash != std::string::npos && file.substr(0, slash) == folder;
}

template <typename Open> int OpenThrough(Open real, const char* path, int flags, va_list rest) {
    // The mode is there only for a file that may be made.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    if (Refused(path, flags)) {
        errno = EACCES;
        return -1;
    }
    return real(path, flags, mode);
}

} // namespace

NoHardLinks::NoHardLinks() {
    State().noLinks = true;
}

NoHardLinks::~NoHardLinks() {
    State().noLinks = false;
}

FolderRefusesNewFiles::FolderRefusesNewFiles(const std::string& folder) {
    State().refusingFolder = folder;
}

FolderRefusesNewFiles::~FolderRefusesNewFiles() {
    State().refusingFolder.clear();
}

BeforeNextFsync::BeforeNextFsync(std::function<void()> act) {
    State().beforeFsync = std::move(act);
}

BeforeNextFsync::~BeforeNextFsync() {
    State().beforeFsync = nullptr;
}

bool KilledBeforeStep(int step, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        State().killAt = step;
        State().steps = 0;
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& work,
                    const std::function<void(int step)>& check) {
    for (int step = 1; step <= kMostSteps; ++step) {
        prepare();
        const bool killed = KilledBeforeStep(step, work);
        check(step);
        if (!killed) {
            return step - 1;
        }
    }
    return -1;
}

} // namespace testing_support

// The stand-ins: the test program's own definitions come before the C library's.
extern "C" {

int open(const char* path, int flags, ...) {
    static const auto real = testing_support::Real<int (*)(const char*, int, ...)>("open");
    va_list rest;
    va_start(rest, flags);
    const int fd = testing_support::OpenThrough(real, path, flags, rest);
    va_end(rest);
    return fd;
}

// The same call under its other name, which goes to the same file system call on this system.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int link(const char* from, const char* to) noexcept {
    testing_support::Step();
    if (testing_support::State().noLinks) {
        errno = EPERM;
        return -1;
    }
    static const auto real = testing_support::Real<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int rename(const char* from, const char* to) noexcept {
    testing_support::Step();
    static const auto real = testing_support::Real<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int unlink(const char* path) noexcept {
    testing_support::Step();
    static const auto real = testing_support::Real<int (*)(const char*)>("unlink");
    return real(path);
}

int fsync(int fd) {
    testing_support::Step();
    if (auto act = std::exchange(testing_support::State().beforeFsync, nullptr)) {
        act();
    }
    static const auto real = testing_support::Real<int (*)(int)>("fsync");
    return real(fd);
}

ssize_t write(int fd, const void* bytes, size_t count) {
    testing_support::Step();
    static const auto real = testing_support::Real<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, bytes, count);
}

} // extern "C"
