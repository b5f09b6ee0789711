#include "document/RunFolderLock.h"

#include "common/AppError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace document {

namespace {

const char* const kLockFileName = "run.lock";
// The name the lock file has until it is locked: a sweep never meets an unlocked lock file of a
// run that is just starting.
const char* const kNewLockFileName = "run.lock.new";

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

} // namespace

RunFolderLock::RunFolderLock(const QString& folder) {
    const QByteArray fresh = FileIn(folder, kNewLockFileName);
    const QByteArray final = FileIn(folder, kLockFileName);
    descriptor_ = LockedDescriptor(fresh, O_RDWR | O_CREAT | O_EXCL);
    if (descriptor_ < 0) {
        Fail(fresh, errno);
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
    const QFileInfoList folders = QDir(parent).entryInfoList(
        {QLatin1String(kWorkFolderPrefix) + QLatin1Char('*')},
        QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        // Another user's folder is not ours to judge (nor to enter).
        if (folder.ownerId() != ::geteuid()) {
            continue;
        }
        const int descriptor =
            LockedDescriptor(FileIn(folder.absoluteFilePath(), kLockFileName), O_RDONLY);
        if (descriptor < 0) {
            continue; // a run still going, or no lock file: not a folder this sweep may remove
        }
        // Removed while locked: a second sweep at the same time leaves it alone.
        if (QDir(folder.absoluteFilePath()).removeRecursively()) {
            removed << folder.absoluteFilePath();
        }
        ::close(descriptor);
    }
    return removed;
}

} // namespace document
