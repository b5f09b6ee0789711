/*
 * Converts between Qt strings and the raw bytes of file names, keeping each byte that is not UTF-8
 * as a lone low surrogate so that a name survives the round trip. PathFromNative uses
 * ValidSequence to split the bytes into valid UTF-8 runs and stray bytes, and NativePath reverses
 * the split. Every stat-based check goes through NativePath. ExistingSpelling repairs a path in
 * which Qt put U+FFFD by matching folder entries. The stamp functions read size and change time
 * from stat or fstat.
 */
#include "platform/FileNames.h"

#include <QFile>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace platform {

namespace {

// The code units that stand for the bytes UTF-8 cannot read: U+DC80 + (byte - 0x80).
constexpr char16_t kEscapeBase = 0xDC00;
// Only bytes 0x80 to 0xFF are escaped, because a byte below 0x80 is always valid UTF-8, so each
// escape lies in U+DC80..U+DCFF. Example: byte 0xE9 becomes U+DCE9, and U+DCE9 minus kEscapeBase
// gives 0xE9 back.
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when there is none.
qsizetype ValidSequence(QByteArrayView bytes) {
    // byte(0) is read with no bound check, so the view must not be empty. continuation checks the
    // end, so a sequence cut off by the end gives 0.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const auto continuation = [&](qsizetype i) {
        return i < bytes.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // The lead byte gives the length, its payload bits, and the least code point that length may
    // carry. Example: C3 A9 gives length 2 and code (0x03 << 6) | 0x29 = 0xE9, which is at least
    // 0x80, so 2; C0 80 decodes to 0, which is below 0x80, so 0.
    if ((first & 0xE0) == 0xC0) {
        length = 2, code = first & 0x1F, least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0F, least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code = first & 0x07, least = 0x10000;
    } else {
        // Continuation bytes (10xxxxxx) and bytes from 0xF8 up cannot start a sequence.
        return 0;
    }
    for (qsizetype i = 1; i < length; ++i) {
        if (!continuation(i)) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

} // namespace

QByteArray NativePath(const QString& path) {
    QByteArray out;
    out.reserve(path.size());
    qsizetype from = 0;
    const auto flush = [&](qsizetype to) {
        if (to > from) {
            out += QStringView(path).sliced(from, to - from).toUtf8();
        }
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        // A unit in the escape range is an escape only when it does not follow a high surrogate.
        // After one, it is the low half of a real pair and is encoded as UTF-8 together with its
        // neighbour.
        if (unit >= kFirstEscape && unit <= kLastEscape &&
            (i == 0 || !path.at(i - 1).isHighSurrogate())) {
            // The run before the escape goes out as UTF-8 first, then the escaped byte itself.
            flush(i);
            out += static_cast<char>(unit - kEscapeBase);
            from = i + 1;
        }
    }
    flush(path.size());
    return out;
}

QString PathFromNative(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    qsizetype from = 0;
    qsizetype i = 0;
    // Valid sequences only move i forward; they are decoded together once a stray byte or the end
    // is reached.
    while (i < bytes.size()) {
        const qsizetype length = ValidSequence(bytes.sliced(i));
        if (length > 0) {
            i += length;
            continue;
        }
        // fromUtf8 sees only the valid run, so it adds no U+FFFD, and the stray byte follows as
        // its escape unit. Example: 61 FF 62 gives "a", U+DCFF, "b".
        out += QString::fromUtf8(bytes.sliced(from, i - from));
        out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
        from = ++i;
    }
    out += QString::fromUtf8(bytes.sliced(from));
    return out;
}

QStringList ProgramArguments(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << PathFromNative(QByteArrayView(argv[i]));
    }
    return arguments;
}

QString ExistingSpelling(const QString& path) {
    // Only an absolute path in which Qt put U+FFFD is looked into; any other path is returned as
    // given.
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')) ||
        !path.contains(QChar::ReplacementCharacter)) {
        return path;
    }
    // Folder by folder from the root: each part that is not there is looked for among its
    // folder's entries as Qt reads their names.
    QString found;
    // parts[0] is the empty text before the leading slash, so the loop starts at 1 and found grows
    // as "/a", then "/a/b".
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype p = 1; p < parts.size(); ++p) {
        const QString& part = parts[p];
        QString next = found + QLatin1Char('/') + part;
        struct stat status {};
        // A part without U+FFFD is taken as written, and so is one that exists under its escaped
        // spelling. lstat is used so that a link is not followed.
        if (!part.contains(QChar::ReplacementCharacter) ||
            ::lstat(NativePath(next).constData(), &status) == 0) {
            found = next;
            continue;
        }
        const QByteArray folder = found.isEmpty() ? QByteArray("/") : NativePath(found);
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
        if (!dir) {
            return path;
        }
        int matches = 0;
        while (const dirent* entry = ::readdir(dir.get())) {
            // Each entry is compared as Qt decodes it, but the path takes the entry's spelling
            // from PathFromNative, which keeps its bytes.
            if (QFile::decodeName(entry->d_name) == part) {
                next = found + QLatin1Char('/') + PathFromNative(QByteArrayView(entry->d_name));
                ++matches;
            }
        }
        if (matches != 1) {
            return path; // not there, or several names that Qt reads alike: none can be told
        }
        found = next;
    }
    return found;
}

bool SameSizeAndTime(const FileStamp& a, const FileStamp& b) {
    return a.size == b.size && a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

FileStamp StampFromStatus(const struct ::stat& status) {
    // The content hash is left empty; st_mtim gives the seconds and nanoseconds of the last
    // change.
    return FileStamp{status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec, std::nullopt};
}

std::optional<FileStamp> StampOfOpenFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return StampFromStatus(status);
}

std::optional<FileStamp> StampOf(const QString& path) {
    struct stat status {};
    // stat follows links, so a link that points nowhere gives none.
    if (::stat(NativePath(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return StampFromStatus(status);
}

bool IsRegularFile(const QString& path) {
    struct stat status {};
    return ::stat(NativePath(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool PathExists(const QString& path) {
    struct stat status {};
    return ::stat(NativePath(path).constData(), &status) == 0;
}

} // namespace platform
