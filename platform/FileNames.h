#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

struct stat;

namespace platform {

// File names as the system keeps them: bytes, which need not be valid UTF-8 (names from old
// archives and other systems). Qt turns the bytes it cannot read into U+FFFD and so loses the
// name; here each such byte becomes a code unit of its own (U+DC80 to U+DCFF, which no UTF-8
// text can give) and turns back into the same byte, so that a name read from the system is
// written back exactly.

// The system's bytes for `path`.
QByteArray NativePath(const QString& path);
// `bytes` as a path that NativePath gives back unchanged.
QString PathFromNative(QByteArrayView bytes);

// The program's own command-line arguments, read from the bytes the system gave (Qt's own list
// loses the names it cannot read).
QStringList ProgramArguments(int argc, const char* const* argv);

// A path given by a part of Qt that reads names its own way (the file dialog): when it names no
// file but one of its folder's entries reads as it does in Qt's reading, that entry's path;
// otherwise `path` itself.
QString ExistingSpelling(const QString& path);

// What a file holds, as far as telling whether someone changed it goes: its size and the time of
// its last change, to the nanosecond; and a hash of its content (ContentHash) when that time was
// too recent, as the stamp was taken, to tell a later rewrite of the same size (TimeCannotTell).
struct FileStamp {
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    std::optional<quint64> content;
    bool operator==(const FileStamp&) const = default;
};

// Whether two stamps give the same size and time, whatever their content hashes.
bool SameSizeAndTime(const FileStamp& a, const FileStamp& b);

// The stamp of the file `path` names (links followed); none when it is not there.
std::optional<FileStamp> StampOf(const QString& path);
// The stamp of an open file.
std::optional<FileStamp> StampOfOpenFile(int fd);
// The size and time of a file's status (no content hash).
FileStamp StampFromStatus(const struct ::stat& status);

// Whether `path` names a regular file (links followed).
bool IsRegularFile(const QString& path);
// Whether anything is at `path` (links followed), by the bytes of its name: QFileInfo misses a
// name that is not UTF-8.
bool PathExists(const QString& path);

} // namespace platform
