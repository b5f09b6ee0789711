/*
 * Defines open, link, rename, renameat2, unlink, fsync, write, pread and statfs with C linkage;
 * each looks up the C library's own function through dlsym and passes the call on unless a fault
 * is set. The RAII classes set fields of one process-wide Faults record in their constructors and
 * clear them in their destructors. Step() counts link, rename, renameat2, unlink, fsync and write
 * calls so that KilledBeforeStep can kill a forked child before a chosen one, and Before() runs a
 * queued act before a chosen call. KillAtEveryStep repeats a run, moving the kill one step later
 * each time.
 */
#include "SystemCallFaults.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace testing_support {

namespace {

struct Faults {
    bool noLinks = false;
    std::string refusingFolder; // empty: none
    int folderError = EACCES;
    std::string refusedCharacters; // empty: none
    int nameError = EINVAL;
    bool renameSetsTime = false;
    bool sharedDrive = false;
    int killAt = 0; // 0: never
    int steps = 0;
    // Another program's work before a call: which call, how many calls of it to let pass first.
    SystemCall actBefore = SystemCall::kFsync;
    int callsToPass = 0;
    std::function<void()> act; // empty: none
};

Faults& State() {
    static Faults faults;
    return faults;
}

// RTLD_NEXT finds the next definition after this program's, the C library's; each caller keeps the
// result in a static local, so the lookup happens once.
template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void Step() {
    Faults& faults = State();
    // The kill comes before the real call is made: with killAt 3, the third counted call raises
    // SIGKILL and never reaches the system.
    if (faults.killAt > 0 && ++faults.steps >= faults.killAt) {
        ::raise(SIGKILL);
    }
}

constexpr int kMostSteps = 1000;

// Runs the work set for before `call`, once its calls to let pass are gone.
void Before(SystemCall call) {
    Faults& faults = State();
    // The count drops only on calls of the chosen kind while an act is set: with nth 2, the first
    // such call leaves 1 and returns, and the second reaches 0 and runs act.
    if (!faults.act || faults.actBefore != call || --faults.callsToPass > 0) {
        return;
    }
    // std::exchange empties act before it runs, so the system calls act makes itself cannot run it
    // a second time.
    std::exchange(faults.act, nullptr)();
}

bool FolderRefused(const std::string& file) {
    const std::string& folder = State().refusingFolder;
    const std::size_t slash = file.rfind('/');
    // Only files directly in the folder match: with folder /d/out, /d/out/a.txt is refused, while
    // /d/out/sub/a.txt and a path without a slash are not.
    return !folder.empty() && slash != std::string::npos && file.substr(0, slash) == folder;
}

bool NameRefused(const std::string& file) {
    const std::string& characters = State().refusedCharacters;
    const std::size_t slash = file.rfind('/');
    // Only the last path component is searched, so refused characters in folder names do not
    // count.
    return !characters.empty() &&
           file.find_first_of(characters, slash == std::string::npos ? 0 : slash + 1) !=
               std::string::npos;
}

template <typename Open> int OpenThrough(Open real, const char* path, int flags, va_list rest) {
    // The mode is there only for a file that may be made.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    if ((flags & O_CREAT) != 0) {
        if (FolderRefused(path)) {
            errno = State().folderError;
            return -1;
        }
        if (NameRefused(path)) {
            errno = State().nameError;
            return -1;
        }
    }
    return real(path, flags, mode);
}

// The kind (statfs f_type) of an NFS share.
constexpr long kNfsKind = 0x6969;

// The time the FAT driver gives a renamed file: the current time in its two-second steps, the
// step after.
void StampRename(const char* to) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Rounds the seconds down to even and adds two: at 1001 s or at 1000 s the stamp is 1002 s,
    // always after now; UTIME_OMIT leaves the access time as it was.
    const timespec times[2] = {{0, UTIME_OMIT}, {(now.tv_sec & ~time_t{1}) + 2, 0}};
    ::utimensat(AT_FDCWD, to, times, 0);
}

} // namespace

NoHardLinks::NoHardLinks() {
    State().noLinks = true;
}

NoHardLinks::~NoHardLinks() {
    State().noLinks = false;
}

FolderRefusesNewFiles::FolderRefusesNewFiles(const std::string& folder, int error) {
    State().refusingFolder = folder;
    State().folderError = error;
}

FolderRefusesNewFiles::~FolderRefusesNewFiles() {
    State().refusingFolder.clear();
}

NamesRefused::NamesRefused(const std::string& characters, int error) {
    State().refusedCharacters = characters;
    State().nameError = error;
}

NamesRefused::~NamesRefused() {
    State().refusedCharacters.clear();
}

RenameSetsTime::RenameSetsTime() {
    State().renameSetsTime = true;
}

RenameSetsTime::~RenameSetsTime() {
    State().renameSetsTime = false;
}

SharedDrive::SharedDrive() {
    State().sharedDrive = true;
}

SharedDrive::~SharedDrive() {
    State().sharedDrive = false;
}

BeforeCall::BeforeCall(SystemCall call, int nth, std::function<void()> act) {
    State().actBefore = call;
    State().callsToPass = nth;
    State().act = std::move(act);
}

BeforeCall::~BeforeCall() {
    // Clearing act keeps a queued act from running after this object is gone, even when its call
    // never came.
    State().act = nullptr;
}

bool KilledBeforeStep(int step, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Set only in the child: fork gave it its own copy of State(), so the parent's counting
        // stays off.
        State().killAt = step;
        State().steps = 0;
        // Exceptions from work are swallowed, and _exit skips destructors and atexit handlers, so
        // a run that ends shows as a normal exit, not as a kill.
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only for death by SIGKILL; a normal exit or another signal gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& work,
                    const std::function<void(int step)>& check) {
    for (int step = 1; step <= kMostSteps; ++step) {
        prepare();
        const bool killed = KilledBeforeStep(step, work);
        check(step);
        if (!killed) {
            // The first step not reached gives the count: work with three counted calls is killed
            // at steps 1 to 3 and ends at step 4, which returns 3.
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
    testing_support::Before(testing_support::SystemCall::kLink);
    // Step and Before run before the fault check, so a refused link still counts as a step and can
    // trigger an act.
    if (testing_support::State().noLinks) {
        errno = EPERM;
        return -1;
    }
    static const auto real = testing_support::Real<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int rename(const char* from, const char* to) noexcept {
    testing_support::Step();
    testing_support::Before(testing_support::SystemCall::kRename);
    if (testing_support::NameRefused(to)) {
        errno = testing_support::State().nameError;
        return -1;
    }
    static const auto real = testing_support::Real<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    if (result == 0 && testing_support::State().renameSetsTime) {
        testing_support::StampRename(to);
    }
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
              unsigned int flags) noexcept {
    testing_support::Step();
    testing_support::Before(testing_support::SystemCall::kRename);
    if ((flags & RENAME_EXCHANGE) != 0 && testing_support::State().renameSetsTime) {
        errno = EINVAL;
        return -1;
    }
    if (testing_support::NameRefused(to)) {
        errno = testing_support::State().nameError;
        return -1;
    }
    static const auto real =
        testing_support::Real<int (*)(int, const char*, int, const char*, unsigned int)>(
            "renameat2");
    const int result = real(fromFolder, from, toFolder, to, flags);
    if (result == 0 && testing_support::State().renameSetsTime) {
        testing_support::StampRename(to);
    }
    return result;
}

int unlink(const char* path) noexcept {
    testing_support::Step();
    static const auto real = testing_support::Real<int (*)(const char*)>("unlink");
    return real(path);
}

int fsync(int fd) {
    testing_support::Step();
    testing_support::Before(testing_support::SystemCall::kFsync);
    static const auto real = testing_support::Real<int (*)(int)>("fsync");
    return real(fd);
}

ssize_t write(int fd, const void* bytes, size_t count) {
    testing_support::Step();
    static const auto real = testing_support::Real<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, bytes, count);
}

ssize_t pread(int fd, void* bytes, size_t count, off_t offset) {
    // pread can trigger an act but is not counted as a step, so KilledBeforeStep never stops
    // before it.
    testing_support::Before(testing_support::SystemCall::kPread);
    static const auto real = testing_support::Real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return real(fd, bytes, count, offset);
}

int statfs(const char* path, struct statfs* drive) noexcept {
    static const auto real = testing_support::Real<int (*)(const char*, struct statfs*)>("statfs");
    const int result = real(path, drive);
    // Only f_type changes, and only on success; every other field keeps the real drive's value.
    if (result == 0 && testing_support::State().sharedDrive) {
        drive->f_type = testing_support::kNfsKind;
    }
    return result;
}

// The same call under its other name, which goes to the same file system call on this system.
ssize_t pread64(int fd, void* bytes, size_t count, off_t offset) __attribute__((alias("pread")));

} // extern "C"
