#include "document/RunFolderLock.h"

#include "common/AppError.h"
#include "platform/Descriptor.h"
#include "platform/FileLocks.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace document {

namespace {

using platform::Descriptor;

const char* const kLockFileName = "run.lock";
// The name the lock file has until it is locked: a sweep never meets an unlocked lock file of a
// run that is just starting.
const char* const kNewLockFileName = "run.lock.new";
// The first line of every lock file, which only the program writes: a folder whose lock file
// does not start with it was not made by the program, whatever its name.
constexpr char kRunMark[] = "DOVazov run folder, layout 1\n";
constexpr std::size_t kRunMarkSize = sizeof kRunMark - 1;
// The random part of a run folder's name: as many characters as mkdtemp draws.
constexpr std::size_t kRandomCharacters = 6;
// Deeper than any folder a run makes: what lies further down is left, with the run's folder.
constexpr int kDeepestFolder = 32;

QByteArray FileIn(const QString& folder, const char* name) {
    return QFile::encodeName(QDir(folder).filePath(QLatin1String(name)));
}

[[noreturn]] void Fail(const QByteArray& path, int code) {
    throw common::AppError(common::kPathFileAccess,
                           common::ErrorDescription(common::kPathFileAccess) +
                               ": cannot lock the run's working folder with " +
                               QDir::toNativeSeparators(QFile::decodeName(path)).toStdString() +
                               ": " + std::strerror(code));
}

// A descriptor of `path` locked for this process alone; -1 when the file cannot be opened or
// another process holds its lock.
int LockedDescriptor(const QByteArray& path, int flags) {
    const int descriptor = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        return -1;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(descriptor);
        errno = code;
        return -1;
    }
    return descriptor;
}

// Writes the mark into the lock file open as `descriptor`; the system's error, 0 when none.
int MarkError(int descriptor) {
    const ssize_t written = ::pwrite(descriptor, kRunMark, kRunMarkSize, 0);
    if (written < 0) {
        return errno;
    }
    return written == static_cast<ssize_t>(kRunMarkSize) ? 0 : EIO;
}

// What the sweep needs to know of a file or folder, as the system reports it for the name
// itself (a link is not followed, nor an automount triggered).
struct Entry {
    mode_t mode = 0;
    uid_t owner = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool mountRoot = false;
};

// The entry `name` of the folder open as `folder`; `name` empty: that folder itself. None when
// the system cannot tell.
std::optional<Entry> EntryOf(int folder, const char* name) {
    struct statx status {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name, flags, STATX_TYPE | STATX_UID | STATX_INO, &status) != 0) {
        return std::nullopt;
    }
    return Entry{status.stx_mode, status.stx_uid,
                 makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
                 (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0};
}

// Whether `entry` lies on the file system `device` and is no mount point (a bind mount of a
// folder of the same file system is one too).
bool OnDevice(const Entry& entry, dev_t device) {
    return entry.device == device && !entry.mountRoot;
}

// The names in the folder open as `folder`, read to the end before anything is removed.
std::vector<std::string> NamesIn(int folder) {
    std::vector<std::string> names;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return names;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing), ::closedir);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    return names;
}

// Removes what the folder open as `folder` holds on the file system `device`, save the entry
// `spare`: a link is removed, never followed, and neither a mount point nor another file system
// is entered. True when nothing else is left.
bool EmptyFolder(int folder, dev_t device, const char* spare, int depth) {
    bool empty = true;
    for (const std::string& name : NamesIn(folder)) {
        if (spare != nullptr && name == spare) {
            continue;
        }
        const std::optional<Entry> entry = EntryOf(folder, name.c_str());
        if (!entry || !OnDevice(*entry, device)) {
            empty = false;
            continue;
        }
        if (!S_ISDIR(entry->mode)) {
            empty = ::unlinkat(folder, name.c_str(), 0) == 0 && empty;
            continue;
        }
        const Descriptor inner(
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The folder opened must be the one examined: a folder put in its place meanwhile, or
        // mounted over it, is not entered.
        const std::optional<Entry> opened = inner ? EntryOf(inner.get(), "") : std::nullopt;
        empty = depth < kDeepestFolder && opened && OnDevice(*opened, device) &&
                opened->inode == entry->inode &&
                EmptyFolder(inner.get(), device, nullptr, depth + 1) &&
                ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 && empty;
    }
    return empty;
}

// Whether `name` has the form of a run folder's name: the prefix and the random characters.
bool RunFolderName(const std::string& name) {
    const std::string_view prefix(kWorkFolderPrefix);
    if (name.size() != prefix.size() + kRandomCharacters || !name.starts_with(prefix)) {
        return false;
    }
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
}

// Whether the file open as `lock` starts with the program's mark.
bool Marked(int lock) {
    char first[kRunMarkSize];
    return ::pread(lock, first, kRunMarkSize, 0) == static_cast<ssize_t>(kRunMarkSize) &&
           std::memcmp(first, kRunMark, kRunMarkSize) == 0;
}

// Removes the folder `name` of the folder open as `parent`, on the file system `device`, when the
// program made it and no process holds it any more. True when it is gone.
bool RemoveIfAbandoned(int parent, dev_t device, const std::string& name) {
    const Descriptor folder(
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const std::optional<Entry> self = folder ? EntryOf(folder.get(), "") : std::nullopt;
    // Another user's folder is not ours to judge (nor to enter).
    if (!self || self->owner != ::geteuid() || !OnDevice(*self, device)) {
        return false;
    }
    const Descriptor lock(::openat(folder.get(), kLockFileName,
                                   O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const std::optional<Entry> lockEntry = lock ? EntryOf(lock.get(), "") : std::nullopt;
    if (!lockEntry || !S_ISREG(lockEntry->mode) || !OnDevice(*lockEntry, device) ||
        !platform::TakeBothLocks(lock.get()) || !Marked(lock.get())) {
        return false;
    }
    // The lock file goes last, so that a folder left in part keeps its claim to a later sweep.
    return EmptyFolder(folder.get(), device, kLockFileName, 0) &&
           ::unlinkat(folder.get(), kLockFileName, 0) == 0 &&
           ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

RunFolderLock::RunFolderLock(const QString& folder) {
    const QByteArray fresh = FileIn(folder, kNewLockFileName);
    const QByteArray final = FileIn(folder, kLockFileName);
    descriptor_ = LockedDescriptor(fresh, O_RDWR | O_CREAT | O_EXCL);
    if (descriptor_ < 0) {
        Fail(fresh, errno);
    }
    if (const int code = MarkError(descriptor_)) {
        ::close(descriptor_);
        Fail(fresh, code);
    }
    // The lock belongs to the open file, which keeps it under its new name.
    if (::rename(fresh.constData(), final.constData()) != 0) {
        const int code = errno;
        ::close(descriptor_);
        Fail(final, code);
    }
}

RunFolderLock::~RunFolderLock() {
    ::close(descriptor_);
}

QStringList RemoveAbandonedWorkFolders(const QString& parent) {
    QStringList removed;
    const Descriptor folder(
        ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<Entry> self = folder ? EntryOf(folder.get(), "") : std::nullopt;
    if (!self) {
        return removed;
    }
    for (const std::string& name : NamesIn(folder.get())) {
        if (RunFolderName(name) && RemoveIfAbandoned(folder.get(), self->device, name)) {
            removed << QDir(parent).filePath(QFile::decodeName(QByteArray::fromStdString(name)));
        }
    }
    return removed;
}

} // namespace document
