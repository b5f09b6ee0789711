#pragma once

// A file system of a few pages, mounted for the life of a test, where a write fails with "No space
// left on device" as on a full disk, and which can be made read-only. Mounting takes the
// administrator's rights; where it is not allowed, mounted() is false and the test skips.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_support {

class SmallTmpfs {
public:
    explicit SmallTmpfs(qint64 bytes) : SmallTmpfs(bytes, QString()) {}
    // Mounted on the existing folder `at`; on a temporary folder of its own when `at` is empty.
    SmallTmpfs(qint64 bytes, const QString& at) : path_(at.isEmpty() ? dir_.path() : at) {
        if (at.isEmpty() && !dir_.isValid()) {
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                           MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) {
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }

    // Mounts it again read-only, as a drive whose write protection is on: every write, and every
    // file made, fails with "Read-only file system". True when done.
    bool makeReadOnly() const {
        return mounted_ && ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    const QString& path() const { return path_; }

    // Fills the file system to its last byte with a file of its own; true once a write was
    // refused for want of space.
    bool fill() const {
        const QByteArray name = QFile::encodeName(path_ + QStringLiteral("/.filler"));
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            return false;
        }
        // A short write fills the last page; the next one is refused.
        const QByteArray chunk(4096, 'x');
        while (::write(descriptor, chunk.constData(), chunk.size()) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(descriptor);
        return full;
    }

private:
    QTemporaryDir dir_; // declared first: path_ may name it
    QString path_;
    bool mounted_ = false;
};

} // namespace testing_support
