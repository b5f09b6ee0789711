#include "platform/FileReplacement.h"

#include "platform/ContentHash.h"
#include "platform/Descriptor.h"
#include "platform/FileLocks.h"
#include "platform/FileNames.h"
#include "platform/LocalDrive.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr qsizetype kBufferSize = 1 << 16;
// The kernel's own limit on a chain of symbolic links.
constexpr int kMaxLinks = 40;
// Keeps a temporary name within the file system's name length whatever the target's.
constexpr qsizetype kNameInTemp = 60;
// A temporary file whose writer is gone may still be another machine's on a shared folder: it is
// left alone while it was written recently, unless its folder is on this machine's own drive.
// One untouched for an hour belongs to nobody.
constexpr std::time_t kDeadWriterGrace = 2 * 60;
constexpr std::time_t kAbandoned = 60 * 60;

QString Reason(int code) {
    return QString::fromStdString(std::system_category().message(code));
}

[[noreturn]] void Fail(int code, const QString& path) {
    throw FileWriteError(Reason(code), path, code);
}

QString Absolute(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) {
        return path;
    }
    const std::unique_ptr<char, void (*)(void*)> current(::getcwd(nullptr, 0), std::free);
    return (current ? PathFromNative(QByteArrayView(current.get())) : QString()) +
           QLatin1Char('/') + path;
}

// Both taken from an absolute path by hand: QDir would clean "..", which the kernel resolves
// through links and not textually.
QString FolderOf(const QString& absolute) {
    const QString folder = absolute.left(absolute.lastIndexOf(QLatin1Char('/')));
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

QString NameOf(const QString& absolute) {
    return absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1);
}

// The path of `name` in `folder`.
QString InFolder(const QString& folder, const QString& name) {
    return (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + name;
}

// The part of a file's name that its temporary files carry, not cutting a character in two.
QString NameInTemporary(const QString& name) {
    qsizetype length = kNameInTemp;
    if (name.size() > length && name.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return name.left(length);
}

// The endings of our temporary files: one still being written, one written whole and flushed to
// disk that only waits to be put in place, and the mark of a pair of files being put in place.
const QString kPartial = QStringLiteral("dvz-tmp");
const QString kWhole = QStringLiteral("dvz-new");
const QString kPair = QStringLiteral("dvz-pair");

// ".<name>.<pid>.<8 hex digits>.dvz-tmp" beside `absolute`: hidden, recognisably ours, and naming
// its writer so that a later run can tell whether it was abandoned.
QString TemporaryName(const QString& absolute, const QString& ending = kPartial) {
    return InFolder(FolderOf(absolute),
                    QStringLiteral(".%1.%2.%3.%4")
                        .arg(NameInTemporary(NameOf(absolute)))
                        .arg(::getpid())
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                        .arg(ending));
}

// The name a temporary file takes once it is whole.
QString WholeName(const QString& temporary) {
    return temporary.left(temporary.size() - kPartial.size()) + kWhole;
}

void WriteAll(int fd, const char* data, qsizetype size, const QString& path) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno, path);
        }
        data += written;
        size -= written;
    }
}

// Hands the whole content of `fd`, read from its start, to `sink` a chunk at a time; returns the
// number of bytes read.
template <typename Sink> qint64 ReadAll(int fd, const QString& path, Sink&& sink) {
    QByteArray chunk(kBufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got =
            ::pread(fd, chunk.data(), static_cast<std::size_t>(chunk.size()), total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno, path);
        }
        if (got == 0) {
            return total;
        }
        sink(QByteArrayView(chunk.constData(), got));
        total += got;
    }
}

void Sync(int fd, const QString& path) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            Fail(errno, path);
        }
    }
}

// Makes a rename in `folder` durable. The rename is done by then: a folder that cannot be synced
// (some network file systems refuse) still holds the new file, so a failure is not reported.
void SyncFolder(const QString& folder) {
    const Descriptor dir(
        ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) {
        ::fsync(dir.get());
    }
}

// Follows a chain of symbolic links to the file it ends at, which need not exist yet.
QString ResolveLinks(const QString& target) {
    QString path = Absolute(target);
    for (int hops = 0;; ++hops) {
        const QByteArray native = NativePath(path);
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        if (hops == kMaxLinks) {
            Fail(ELOOP, target);
        }
        QByteArray next(static_cast<qsizetype>(status.st_size) + 256, Qt::Uninitialized);
        const ssize_t length =
            ::readlink(native.constData(), next.data(), static_cast<std::size_t>(next.size()));
        if (length < 0) {
            Fail(errno, path);
        }
        next.truncate(length);
        const QString destination = PathFromNative(next);
        path = destination.startsWith(QLatin1Char('/'))
                   ? destination
                   : FolderOf(path) + QLatin1Char('/') + destination;
    }
}

bool WriterGone(const QString& pidText) {
    bool ok = false;
    const long pid = pidText.toLong(&ok);
    if (!ok || pid <= 0 || pid > 0x7fffffffL) {
        return true;
    }
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool Older(const struct stat& a, const struct stat& b) {
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec < b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

// A temporary file of ours found in a folder.
struct Temporary {
    QString path;
    QString document; // the name of the file it was to replace (cut to kNameInTemp characters)
    bool whole = false;
    bool pairMark = false; // the mark of a pair being put in place (PairMark), not a file's bytes
    bool writerGone = false;
    struct stat status {};
};

// Our temporary files in `folder`: regular files whose name has our pattern, read as the system
// spells them so that a name Qt cannot read is found too, and one that holds a line end.
std::vector<Temporary> TemporariesIn(const QString& folder) {
    static const QRegularExpression ours(
        QStringLiteral("^\\.(.*)\\.(\\d+)\\.[0-9a-f]{8}\\.(%1|%2|%3)\\z")
            .arg(kPartial, kWhole, kPair),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<Temporary> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(NativePath(folder).constData()),
                                                  ::closedir);
    if (!dir) {
        return found;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString name = PathFromNative(QByteArrayView(entry->d_name));
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        Temporary temporary;
        temporary.path = InFolder(folder, name);
        if (::lstat(NativePath(temporary.path).constData(), &temporary.status) != 0 ||
            !S_ISREG(temporary.status.st_mode)) {
            continue;
        }
        temporary.document = match.captured(1);
        temporary.whole = match.captured(3) == kWhole;
        temporary.pairMark = match.captured(3) == kPair;
        temporary.writerGone = WriterGone(match.captured(2));
        found.push_back(std::move(temporary));
    }
    return found;
}

// Whether no process holds a lock on a partial file: the flock that our writers keep while they
// write, or a POSIX lock another program holds on a file of that name.
bool NoOneWriting(const QString& path) {
    const Descriptor file(
        ::open(NativePath(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return file && TakeBothLocks(file.get());
}

// Whether the writer of `temporary` is done with it: gone a while since (a temporary file may be
// another machine's on a shared folder, left alone while it was written recently), or the file
// untouched for so long that it belongs to nobody. On a drive of this machine (`localFolder`)
// every writer is seen from here: a partial file whose writer is gone is done with at once, so
// that a save killed just now leaves nothing at the next open; and a lock held on the file, of
// either kind, tells of a live writer however long ago it last wrote.
bool Abandoned(const Temporary& temporary, std::time_t now, bool localFolder) {
    const std::time_t age = now - temporary.status.st_mtim.tv_sec;
    const bool done = (age >= kDeadWriterGrace && temporary.writerGone) || age >= kAbandoned ||
                      (localFolder && temporary.writerGone && !temporary.whole);
    return done && (!localFolder || NoOneWriting(temporary.path));
}

// Whether a whole temporary file is the newest version of its document: the document is not
// there, or was last written before it.
bool NewestVersion(const QString& folder, const Temporary& temporary) {
    struct stat document {};
    if (::stat(NativePath(InFolder(folder, temporary.document)).constData(), &document) != 0) {
        return true;
    }
    return !Older(temporary.status, document);
}

// Whether a temporary file of ours that an interrupted save left in `folder` may go: only one of
// this user, once abandoned. A whole one is kept while it is the newest version of its document:
// the next open of the document tells of it.
bool Removable(const QString& folder, const Temporary& temporary, std::time_t now,
               bool localFolder) {
    return temporary.status.st_uid == ::geteuid() && Abandoned(temporary, now, localFolder) &&
           !(temporary.whole && NewestVersion(folder, temporary));
}

// The content of a pair's mark: the companion's name in the mark's folder, then, after a NUL
// (which no name holds), the file the companion is read with: its name where it lies in the same
// folder, so that the mark still tells of it once the folder is moved or its drive mounted
// elsewhere, else its absolute path.
QByteArray PairMarkContent(const QString& companion, const QString& main) {
    return NativePath(NameOf(companion)) + '\0' +
           NativePath(FolderOf(main) == FolderOf(companion) ? NameOf(main) : main);
}

// Removes the companion that the abandoned pair mark `mark` names when the file it is read with
// is not there: a run killed as the pair was put in place left it alone, whole or not.
void RemoveLoneCompanion(const Temporary& mark) {
    constexpr qsizetype kMostContent = 2 * 4096 + 1;
    const Descriptor file(
        ::open(NativePath(mark.path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file) {
        return;
    }
    QByteArray content(kMostContent, Qt::Uninitialized);
    const ssize_t got = ::pread(file.get(), content.data(), kMostContent, 0);
    content.truncate(std::max<ssize_t>(got, 0));
    const qsizetype split = content.indexOf('\0');
    const QByteArray name = content.left(split);
    const QByteArray main = content.mid(split + 1);
    const auto plainName = [](const QByteArray& text) {
        return !text.isEmpty() && !text.contains('/') && text != "." && text != "..";
    };
    if (split <= 0 || !plainName(name) || !(main.startsWith('/') || plainName(main))) {
        return;
    }
    const QString folder = FolderOf(mark.path);
    const QByteArray mainFile =
        main.startsWith('/') ? main : NativePath(InFolder(folder, PathFromNative(main)));
    struct stat status {};
    if (::lstat(mainFile.constData(), &status) == 0) {
        return; // the pair was put in place: the companion is the main file's own
    }
    const QByteArray companion = NativePath(InFolder(folder, PathFromNative(name)));
    if (::lstat(companion.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid()) {
        ::unlink(companion.constData());
    }
}

// Removes a temporary file of ours found abandoned, and with a pair's mark the companion it left
// alone.
void RemoveTemporary(const Temporary& temporary) {
    if (temporary.pairMark) {
        RemoveLoneCompanion(temporary);
    }
    ::unlink(NativePath(temporary.path).constData());
}

// Removes the temporary files in `folder` that may go.
void RemoveAbandonedTemporaries(const QString& folder) {
    const std::time_t now = std::time(nullptr);
    const bool local = OnLocalDrive(folder);
    for (const Temporary& temporary : TemporariesIn(folder)) {
        if (Removable(folder, temporary, now, local)) {
            RemoveTemporary(temporary);
        }
    }
}

bool FolderRefuses(int code) {
    return code == EACCES || code == EPERM || code == EROFS;
}

// The errors a drive gives for a name it cannot hold (FAT: ':', '?', '*' and the like): EINVAL,
// EPERM from some drivers, which a folder that refuses every new file gives too, and ENOENT from
// exFAT through FUSE, which a folder that is not there gives too.
bool NameMayBeRefused(int code) {
    return code == EINVAL || code == EPERM || code == ENOENT;
}

// Whether a file of a plain name can be made in `folder`: tells a name the drive cannot hold from
// a folder that takes no file at all. The file is removed at once.
bool FolderTakesPlainName(const QString& folder) {
    const QString probe = TemporaryName(InFolder(folder, QStringLiteral("dvz-probe")));
    const QByteArray native = NativePath(probe);
    Descriptor file(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file) {
        return false;
    }
    file.reset();
    ::unlink(native.constData());
    return true;
}

// Whether `a` and `b` are the status of one file, whatever its content.
bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `a` and `b` are the status of one file, unchanged: same file, size and time.
bool SameFile(const struct stat& a, const struct stat& b) {
    return SameInode(a, b) && SameSizeAndTime(StampFromStatus(a), StampFromStatus(b));
}

std::optional<struct stat> StatusOf(const QString& path) {
    struct stat status {};
    if (::stat(NativePath(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return status;
}

// The hash of the content of the file `path` names; none when it cannot be read.
std::optional<quint64> HashOfFile(const QString& path) {
    const Descriptor file(::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return std::nullopt;
    }
    ContentHash hash;
    ReadAll(file.get(), path, [&](QByteArrayView bytes) { hash.add(bytes); });
    return hash.value();
}

// The stamp of the file `path` names as it is found, with the hash of its content when its time
// cannot tell a rewrite of the same size; none when it is not there.
std::optional<FileStamp> FoundStamp(const QString& path) {
    const std::optional<struct stat> status = StatusOf(path);
    if (!status) {
        return std::nullopt;
    }
    FileStamp stamp = StampFromStatus(*status);
    if (TimeCannotTell(stamp)) {
        stamp.content = HashOfFile(path);
    }
    return stamp;
}

// Removes the name `path` when the scope ends, whatever ends it, unless it is kept.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(QByteArray path) : path_(std::move(path)) {}
    ~RemovedAtEnd() {
        if (!path_.isEmpty()) {
            ::unlink(path_.constData());
        }
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
    void keep() { path_.clear(); }

private:
    QByteArray path_;
};

// The mark of a pair of files being put in place (FileReplacement::commitWith), beside the
// companion for as long as this lives: a run killed meanwhile leaves it, and the clean-up that
// finds it abandoned removes the companion when the main file is not there. Locked while it
// lives, as a partial file is.
class PairMark {
public:
    PairMark(const QString& companion, const QString& main) {
        for (int attempt = 0;; ++attempt) {
            path_ = TemporaryName(companion, kPair);
            file_ = Descriptor(::open(NativePath(path_).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (file_) {
                break;
            }
            if (errno != EEXIST || attempt == 16) {
                Fail(errno, companion);
            }
        }
        RemovedAtEnd unfinished(NativePath(path_));
        ::flock(file_.get(), LOCK_EX | LOCK_NB);
        const QByteArray content = PairMarkContent(companion, main);
        WriteAll(file_.get(), content.constData(), content.size(), companion);
        // On disk before the first file of the pair leaves its name.
        Sync(file_.get(), companion);
        SyncFolder(FolderOf(companion));
        unfinished.keep();
    }
    ~PairMark() { ::unlink(NativePath(path_).constData()); }
    PairMark(const PairMark&) = delete;
    PairMark& operator=(const PairMark&) = delete;

private:
    QString path_;
    Descriptor file_;
};

} // namespace

FileWriteError::FileWriteError(const QString& reason, const QString& path, int code)
    : std::runtime_error((reason + QStringLiteral(": ") + path).toStdString()), reason_(reason),
      path_(path), code_(code) {}

QString FileWriteError::text() const {
    return reason_ + QStringLiteral(": ") + path_;
}

FolderRefusedError::FolderRefusedError(const QString& reason, const QString& folder, int code)
    : FileWriteError(reason, folder, code) {}

NameRefusedError::NameRefusedError(const QString& reason, const QString& path, int code)
    : FileWriteError(reason, path, code) {}

FileChangedOnDisk::FileChangedOnDisk(const QString& path, const std::optional<FileStamp>& found)
    : std::runtime_error(("Changed on disk: " + path).toStdString()), path_(path), found_(found) {}

class FileReplacement::Impl {
public:
    // `namedAfter`, when given, is the file whose name the temporary file carries instead of the
    // target's (in the target's folder).
    Impl(const QString& target, const QString& backup, const QString& namedAfter = {})
        : target_(target), backup_(backup), namedAfter_(namedAfter) {
        const QByteArray native = NativePath(target_);
        struct stat status {};
        if (::stat(native.constData(), &status) == 0) {
            if (S_ISDIR(status.st_mode)) {
                Fail(EISDIR, target_);
            }
            if (!S_ISREG(status.st_mode)) {
                throw FileWriteError(QStringLiteral("Not a regular file"), target_);
            }
            // A read-only file stays so, although its folder would let it be replaced.
            if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0) {
                const int error = errno;
                if (error == EROFS) {
                    throw FolderRefusedError(Reason(error), FolderOf(target_), error);
                }
                Fail(error, target_);
            }
            old_ = status;
        } else if (errno != ENOENT) {
            Fail(errno, target_);
        }
        RemoveAbandonedTemporaries(FolderOf(target_));
        openTemporary();
    }

    ~Impl() {
        file_.reset();
        if (!temporary_.isEmpty()) {
            ::unlink(NativePath(temporary_).constData());
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void write(QByteArrayView bytes) {
        if (buffer_.size() + bytes.size() > kBufferSize) {
            flush();
        }
        if (bytes.size() >= kBufferSize) {
            WriteAll(file_.get(), bytes.data(), bytes.size(), target_);
        } else {
            buffer_.append(bytes);
        }
        content_.add(bytes);
        size_ += bytes.size();
    }

    void expectOnDisk(const std::optional<FileStamp>& stamp) { expected_ = stamp; }

    void commit() {
        if (committed_) {
            return;
        }
        if (file_) {
            finishFile();
            // Whole and on disk: a run killed from here on leaves it as the newest version of
            // the document, which no clean-up removes.
            const QString whole = WholeName(temporary_);
            if (::rename(NativePath(temporary_).constData(), NativePath(whole).constData()) != 0) {
                Fail(errno, target_);
            }
            temporary_ = whole;
        }
        // Checked once the new version is whole, the moment before anything is put in place: a
        // second writer is caught however long the writing took, and the question it leads to
        // finds the target as it was.
        const std::optional<struct stat> seen = checkOnDisk();
        if (!backup_.isEmpty() && seen) {
            keepBackup(*seen);
            // Looked at again once the backup is made (a copy takes a while on a large file):
            // another program's version that came meanwhile is not written over unasked.
            const std::optional<struct stat> now = StatusOf(target_);
            if (now && !SameFile(*now, *seen)) {
                settleBackup();
                changedOnDisk();
            }
        }
        try {
            placeNewFile(seen);
        } catch (...) {
            settleBackup();
            throw;
        }
        if (!displaced_.isEmpty()) {
            ::unlink(NativePath(std::exchange(displaced_, QString())).constData());
        }
        SyncFolder(FolderOf(target_));
        committed_ = true;
        written_ = stampOfPlacedFile();
    }

    // Puts this file and `companion` in place so that a reader never finds one beside another
    // version of the other: both stay partial files until the previous version of this one has
    // left its name (kept aside until the companion has taken its own), then this one takes its
    // name. A mark beside the companion meanwhile tells a later clean-up to remove a companion
    // that a killed run left alone.
    void commitWith(Impl& companion) {
        if (committed_) {
            return;
        }
        for (Impl* file : {&companion, this}) {
            if (file->file_) {
                file->finishFile();
            }
        }
        const PairMark mark(companion.target_, target_);
        QString aside;
        struct stat previous {};
        if (::lstat(NativePath(target_).constData(), &previous) == 0) {
            aside = TemporaryName(target_);
            if (::rename(NativePath(target_).constData(), NativePath(aside).constData()) != 0) {
                if (errno != ENOENT) {
                    Fail(errno, target_);
                }
                aside.clear(); // gone meanwhile
            }
        }
        try {
            companion.placeNewFile(std::nullopt);
        } catch (...) {
            if (!aside.isEmpty()) {
                ::rename(NativePath(aside).constData(), NativePath(target_).constData());
            }
            throw;
        }
        try {
            placeNewFile(std::nullopt);
        } catch (...) {
            // Neither pair: the previous companion is gone already.
            ::unlink(NativePath(companion.target_).constData());
            if (!aside.isEmpty()) {
                ::unlink(NativePath(aside).constData());
            }
            throw;
        }
        if (!aside.isEmpty()) {
            ::unlink(NativePath(aside).constData());
        }
        if (FolderOf(companion.target_) != FolderOf(target_)) {
            SyncFolder(FolderOf(companion.target_));
        }
        SyncFolder(FolderOf(target_));
        for (Impl* file : {&companion, this}) {
            file->committed_ = true;
            file->written_ = file->stampOfPlacedFile();
        }
    }

    const std::optional<FileStamp>& written() const { return written_; }

private:
    // Writes what is left and flushes the new file to disk under its temporary name, closed.
    void finishFile() {
        flush();
        if (keptTime_) {
            // A copy of another file keeps its time; a drive that cannot keep it gives its own.
            const timespec times[2] = {{0, UTIME_OMIT}, *keptTime_};
            ::futimens(file_.get(), times);
        }
        Sync(file_.get(), target_);
        if (::fstat(file_.get(), &ours_) != 0) {
            Fail(errno, target_);
        }
        if (const int error = file_.close()) {
            Fail(error, target_);
        }
    }

    // The target as found on disk, none when it is not there; throws FileChangedOnDisk when it is
    // not the file that was expected. Its content is read only when size and time cannot tell.
    std::optional<struct stat> checkOnDisk() const {
        const std::optional<struct stat> found = StatusOf(target_);
        if (expected_ && found &&
            (!SameSizeAndTime(StampFromStatus(*found), *expected_) || !expectedContent(target_))) {
            changedOnDisk();
        }
        return found;
    }

    // Whether the file `path` names has the content expected, where the expected stamp carries
    // one (its time cannot tell a rewrite of the same size).
    bool expectedContent(const QString& path) const {
        return !expected_ || !expected_->content || HashOfFile(path) == expected_->content;
    }

    // The file under the target's name is not the one expected: the question is asked with the
    // stamp of the file found, for the check after a Yes.
    [[noreturn]] void changedOnDisk() const {
        throw FileChangedOnDisk(target_, FoundStamp(target_));
    }

    // The new version did not take the target's name. A backup that is another name of the file
    // under it (written in place since the backup was taken, or left as it was by a replacement
    // that failed) is not kept, as it would change with that file: the previous backup, swapped
    // out when the backup was made, takes its name back, or, where there was none, the backup
    // goes. A backup that is another file, the version checked, stays and the previous one goes.
    void settleBackup() {
        const std::optional<struct stat> live = StatusOf(target_);
        struct stat backup {};
        const QByteArray native = NativePath(backup_);
        const bool backupIsLive =
            live && ::lstat(native.constData(), &backup) == 0 && SameInode(backup, *live);
        const QByteArray displaced = NativePath(std::exchange(displaced_, QString()));
        if (displaced.isEmpty()) {
            if (backupIsLive) {
                ::unlink(native.constData());
            }
            return;
        }
        // Left under both names when they were names of one file.
        if (!backupIsLive || ::rename(displaced.constData(), native.constData()) == 0) {
            ::unlink(displaced.constData());
        }
    }

    // Swaps the names of the new file and the target at once; false where the drive cannot
    // (FAT, exFAT and some network drives refuse: EINVAL), or the target is gone.
    bool exchangeWithTarget() const {
        return ::renameat2(AT_FDCWD, NativePath(temporary_).constData(), AT_FDCWD,
                           NativePath(target_).constData(), RENAME_EXCHANGE) == 0;
    }

    // Gives the target's name back to the file swapped out of it.
    void swapBack() {
        if (!exchangeWithTarget()) {
            const int error = errno;
            temporary_.clear(); // the file swapped out stays beside the new one, not removed
            Fail(error, target_);
        }
    }

    // Puts the new file under the target's name. Where a file `seen` there is to be checked and
    // the drive can swap two names at once, the file that held the name is swapped out and looked
    // at: another program's version that came after the last look is swapped back and asked
    // about, never written over. Elsewhere the new file is renamed over the target.
    void placeNewFile(const std::optional<struct stat>& seen) {
        if (seen && (expected_ || !backup_.isEmpty()) && exchangeWithTarget()) {
            // The previous version has the temporary name now; its backup, if one is kept, is
            // already made.
            bool previousSeen = false;
            try {
                struct stat previous {};
                previousSeen = ::lstat(NativePath(temporary_).constData(), &previous) == 0 &&
                               SameFile(previous, *seen) && expectedContent(temporary_);
            } catch (const FileWriteError&) {
                swapBack();
                throw;
            }
            if (!previousSeen) {
                swapBack();
                changedOnDisk();
            }
            ::unlink(NativePath(temporary_).constData());
            temporary_.clear();
            return;
        }
        if (::rename(NativePath(temporary_).constData(), NativePath(target_).constData()) != 0) {
            const int error = errno;
            // The folder took the temporary file: the name is what the drive refuses (EPERM
            // otherwise comes from a sticky folder, for a file of another user already there;
            // ENOENT from a temporary file gone).
            if (error == EINVAL || (error == EPERM && !PathExists(target_)) ||
                (error == ENOENT && PathExists(temporary_))) {
                throw NameRefusedError(Reason(error), target_, error);
            }
            Fail(error, target_);
        }
        temporary_.clear();
    }

    // The stamp of the new file as it stands under the target's name: some drives (FAT) give a
    // file the time of its rename. Another file under the name by now (someone replaced it
    // already) gets the stamp of ours, which the next check will not find. The size is what was
    // written, and the content's hash is kept when the time cannot tell a rewrite.
    FileStamp stampOfPlacedFile() const {
        const std::optional<struct stat> placed = StatusOf(target_);
        FileStamp stamp = StampFromStatus(
            placed && placed->st_dev == ours_.st_dev && placed->st_ino == ours_.st_ino ? *placed
                                                                                       : ours_);
        stamp.size = size_;
        if (TimeCannotTell(stamp)) {
            stamp.content = content_.value();
        }
        return stamp;
    }

    void openTemporary() {
        const mode_t mode = old_ ? (old_->st_mode & 07777) : 0666;
        for (int attempt = 0;; ++attempt) {
            const QString name = TemporaryName(
                namedAfter_.isEmpty() ? target_ : InFolder(FolderOf(target_), NameOf(namedAfter_)));
            Descriptor file(::open(NativePath(name).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (file) {
                // Held until the file is closed, whole or given up: a clean-up on this machine
                // leaves a locked file alone. A drive without locks takes the file all the same.
                ::flock(file.get(), LOCK_EX | LOCK_NB);
                temporary_ = name;
                file_ = std::move(file);
                break;
            }
            const int error = errno;
            if (error == EEXIST && attempt < 16) {
                continue;
            }
            // A name the drive cannot hold, told apart from a folder that takes no file at all.
            if (NameMayBeRefused(error) && FolderTakesPlainName(FolderOf(target_))) {
                throw NameRefusedError(Reason(error), target_, error);
            }
            // Writing over the file itself would leave it half old, half new if the write
            // stopped: the save is refused instead, naming the folder.
            if (FolderRefuses(error)) {
                throw FolderRefusedError(Reason(error), FolderOf(target_), error);
            }
            Fail(error, target_);
        }
        if (old_) {
            // The new file takes the old one's group and, for an administrator, its owner;
            // where that is refused it stays the writer's. The mode is set after, as a change of
            // owner clears its set-id bits.
            if (::fchown(file_.get(), old_->st_uid, old_->st_gid) != 0 &&
                ::fchown(file_.get(), static_cast<uid_t>(-1), old_->st_gid) != 0) {
                // kept as created
            }
            ::fchmod(file_.get(), mode);
        }
    }

    void flush() {
        if (!buffer_.isEmpty()) {
            WriteAll(file_.get(), buffer_.constData(), buffer_.size(), target_);
            buffer_.clear();
        }
    }

    // Keeps the previous version, `seen` at the check, under the backup name, the new file being
    // complete: a second name for the old file, put over an older backup at once. Where no second
    // name can be made (a file system without hard links, another device) the old file is copied:
    // it stays under its own name until the new one takes it. A second name or a copy of another
    // file than the one seen is dropped and FileChangedOnDisk thrown: the backup keeps no
    // version that was not checked, nor one torn by a writer while it was copied.
    void keepBackup(const struct stat& seen) {
        const QByteArray target = NativePath(target_);
        const QByteArray backup = NativePath(backup_);
        const QString linkPath = TemporaryName(backup_);
        const QByteArray link = NativePath(linkPath);
        if (::link(target.constData(), link.constData()) == 0) {
            // Also when the backup already was a name of the same file, which rename leaves.
            RemovedAtEnd linkName(link);
            // The file through its second name, its content read through it where the time
            // cannot tell, and the target once more, the moment before the older backup goes:
            // a writer in place after the check shows in one of them.
            struct stat linked {};
            if (::lstat(link.constData(), &linked) != 0 || !SameFile(linked, seen) ||
                !expectedContent(linkPath)) {
                changedOnDisk();
            }
            const std::optional<struct stat> now = StatusOf(target_);
            if (now && !SameFile(*now, seen)) {
                changedOnDisk();
            }
            // The previous backup is swapped out to the second name's temporary name, and kept
            // there until the new version has taken the target's name: a writer in place in that
            // last moment makes the new backup a name of another program's version, and the
            // previous backup then takes its name back.
            struct stat previous {};
            if (::lstat(backup.constData(), &previous) == 0 && S_ISREG(previous.st_mode) &&
                ::renameat2(AT_FDCWD, link.constData(), AT_FDCWD, backup.constData(),
                            RENAME_EXCHANGE) == 0) {
                linkName.keep();
                displaced_ = linkPath;
                return;
            }
            if (::rename(link.constData(), backup.constData()) != 0) {
                Fail(errno, backup_);
            }
            return;
        }
        const int error = errno;
        if (error == ENOENT) {
            return; // the old file went away meanwhile: nothing to keep
        }
        if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP ||
            error == EOPNOTSUPP || error == ENOSYS) {
            copyOldTo(backup_, seen);
            return;
        }
        Fail(error, backup_);
    }

    // The copy carries the document's name and time while it is written, as the document's
    // versions do: a run killed once it is whole leaves it where the next open of the document
    // names it, after any newer version.
    void copyOldTo(const QString& backup, const struct stat& seen) {
        Impl copy(ResolveLinks(backup), QString(), target_);
        copy.keptTime_ = seen.st_mtim;
        const Descriptor old(::open(NativePath(target_).constData(), O_RDONLY | O_CLOEXEC));
        if (!old) {
            if (errno == ENOENT) {
                return; // the old file went away meanwhile: nothing to keep
            }
            Fail(errno, target_);
        }
        struct stat before {};
        if (::fstat(old.get(), &before) != 0 || !SameFile(before, seen)) {
            changedOnDisk();
        }
        ContentHash hash;
        ReadAll(old.get(), target_, [&](QByteArrayView bytes) {
            copy.write(bytes);
            hash.add(bytes);
        });
        // Rewritten in place while it was copied (its size or time moved), or, where its time
        // cannot tell, other bytes than those expected: the copy is torn and is not kept.
        struct stat after {};
        if (::fstat(old.get(), &after) != 0 || !SameFile(after, seen) ||
            (expected_ && expected_->content && hash.value() != *expected_->content)) {
            changedOnDisk();
        }
        copy.commit();
    }

    QString target_;
    QString backup_;
    QString namedAfter_;
    // The time the new file keeps, for a copy of another file.
    std::optional<timespec> keptTime_;
    // The previous backup under a temporary name, until the new version has taken the target's.
    QString displaced_;
    std::optional<struct stat> old_;
    // The temporary file beside the target, until it takes the target's name.
    QString temporary_;
    Descriptor file_;
    QByteArray buffer_;
    std::optional<FileStamp> expected_;
    std::optional<FileStamp> written_;
    // What was written, and the status of the new file before it took the target's name.
    ContentHash content_;
    qint64 size_ = 0;
    struct stat ours_ {};
    bool committed_ = false;
};

FileReplacement::FileReplacement(const QString& target, const QString& backupPath)
    : resolved_(ResolveLinks(target)),
      impl_(std::make_unique<Impl>(resolved_,
                                   backupPath.isEmpty() ? QString() : Absolute(backupPath))) {}

FileReplacement::~FileReplacement() = default;

void FileReplacement::write(QByteArrayView bytes) {
    impl_->write(bytes);
}

void FileReplacement::commit() {
    impl_->commit();
}

void FileReplacement::commitWith(FileReplacement& companion) {
    impl_->commitWith(*companion.impl_);
}

void FileReplacement::expectOnDisk(const std::optional<FileStamp>& stamp) {
    impl_->expectOnDisk(stamp);
}

const std::optional<FileStamp>& FileReplacement::written() const {
    return impl_->written();
}

QStringList UnplacedVersions(const QString& document) {
    const QString resolved = ResolveLinks(document);
    const QString folder = FolderOf(resolved);
    const QString name = NameInTemporary(NameOf(resolved));
    const std::time_t now = std::time(nullptr);
    std::vector<Temporary> found;
    for (Temporary& temporary : TemporariesIn(folder)) {
        // A whole file whose writer is still at work is a save about to put it in place.
        const bool writerDone =
            temporary.writerGone || now - temporary.status.st_mtim.tv_sec >= kDeadWriterGrace;
        if (temporary.whole && temporary.document == name && writerDone &&
            NewestVersion(folder, temporary)) {
            found.push_back(std::move(temporary));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Temporary& a, const Temporary& b) { return Older(b.status, a.status); });
    QStringList paths;
    for (const Temporary& temporary : found) {
        paths << temporary.path;
    }
    return paths;
}

void RemoveAbandonedPartialFiles(const QString& document) {
    QString folder;
    try {
        folder = FolderOf(ResolveLinks(document));
    } catch (const FileWriteError&) {
        return; // a loop of links: no folder to clean
    }
    const std::time_t now = std::time(nullptr);
    const bool local = OnLocalDrive(folder);
    for (const Temporary& temporary : TemporariesIn(folder)) {
        if (!temporary.whole && Removable(folder, temporary, now, local)) {
            RemoveTemporary(temporary);
        }
    }
}

void ReplaceFile(const QString& target, QByteArrayView bytes, const QString& backupPath) {
    FileReplacement file(target, backupPath);
    file.write(bytes);
    file.commit();
}

} // namespace platform
