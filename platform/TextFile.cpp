/*
 * Reads text files line by line in bounded memory, and writes Windows-1252 files in chunks. The
 * reader opens the path itself and refuses anything but a regular file. For detected decoding it
 * reads the whole file once to settle the encoding, then rewinds to just past the byte-order mark.
 * Lines are cut from buffer_, which fill() tops up a chunk at a time; a UTF-16 file passes through
 * a converter, so every later step sees UTF-8. The writer hands its encoded bytes to a
 * FileReplacement whenever a chunk has built up, and once more at commit().
 */
#include "platform/TextFile.h"

#include "common/AppError.h"
#include "platform/FileCharacters.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Bytes per read, and the pending size at which the writer passes its buffer on.
constexpr qsizetype kChunk = 1 << 16;

} // namespace

TextFileReader::TextFileReader(const QString& path, qsizetype maxLineBytes, TextDecoding decoding)
    : path_(path), maxLineBytes_(maxLineBytes) {
    // Opened by the system's own spelling of the name, which Qt may not read; without waiting, so
    // that a pipe no program writes to is refused below rather than waited for.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw common::AppError(common::kFileNotFound);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        throw common::AppError(common::kFileNotFound);
    }
    // A device or a pipe may never end (/dev/zero), nor a folder be read as lines.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw common::AppError(common::kPathFileAccess,
                               common::ErrorDescription(common::kPathFileAccess) +
                                   QStringLiteral(": %1 is not a file but a folder, a device or a "
                                                  "pipe")
                                       .arg(path)
                                       .toStdString());
    }
    // Reads block normally from here on. Once file_ has opened the descriptor with
    // AutoCloseHandle, file_ closes it.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw common::AppError(common::kFileNotFound);
    }
    stamp_ = StampOfOpenFile(fd);
    // A hash is kept only then, and each byte enters it once: the mark in detectEncoding, the rest
    // as fill() reads it.
    if (stamp_ && TimeCannotTell(*stamp_)) {
        content_.emplace();
    }
    size_ = file_.size();
    if (decoding != TextDecoding::Windows1252) {
        detectEncoding();
    }
}

// peek() leaves the position alone. With no mark, mark_ stays 0 and reading starts at the first
// byte.
void TextFileReader::detectEncoding() {
    const QByteArray start = file_.peek(kUtf8ByteOrderMark.size());
    if (start.startsWith(kUtf8ByteOrderMark)) {
        encoding_ = FileEncoding::Utf8;
        mark_ = kUtf8ByteOrderMark.size();
    } else if (start.startsWith(kUtf16LeByteOrderMark)) {
        encoding_ = FileEncoding::Utf16Le;
        mark_ = kUtf16LeByteOrderMark.size();
    } else if (start.startsWith(kUtf16BeByteOrderMark)) {
        encoding_ = FileEncoding::Utf16Be;
        mark_ = kUtf16BeByteOrderMark.size();
    }
    // The whole file is judged: a few bytes of another encoding may lie anywhere in it, and every
    // line holding them is named before a line is read.
    if (!file_.seek(mark_)) {
        throw common::AppError(common::kFileNotFound);
    }
    // The converted text is dropped chunk by chunk, and only the stray lines are kept. Reading
    // gets a fresh converter, so nothing left pending here carries over.
    if (encoding_ == FileEncoding::Utf16Le || encoding_ == FileEncoding::Utf16Be) {
        Utf16ToUtf8 judge(encoding_ == FileEncoding::Utf16Be);
        QByteArray scratch;
        for (QByteArray chunk = file_.read(kChunk); !chunk.isEmpty(); chunk = file_.read(kChunk)) {
            scratch.clear();
            judge.add(chunk, scratch);
        }
        judge.finish(scratch);
        stray_ = judge.stray();
        utf16_.emplace(encoding_ == FileEncoding::Utf16Be);
    } else {
        Utf8Judge judge;
        for (QByteArray chunk = file_.read(kChunk); !chunk.isEmpty(); chunk = file_.read(kChunk)) {
            judge.add(chunk);
        }
        judge.finish();
        if (encoding_ == FileEncoding::Utf8 || judge.utf8()) {
            encoding_ = FileEncoding::Utf8;
            stray_ = judge.notUtf8();
        } else {
            stray_ = judge.utf8Lines();
        }
    }
    // The judging pass left the position at the end, and it fed no hash.
    if (!file_.seek(mark_)) {
        throw common::AppError(common::kFileNotFound);
    }
    // The mark is content too, though no line holds it.
    if (content_) {
        content_->add(QByteArrayView(start).first(mark_));
    }
    consumed_ = mark_;
    rawRead_ = mark_;
}

// For UTF-16, consumed_ counts UTF-8 bytes, scaled here by raw bytes per decoded byte. Example:
// mark 2, rawRead_ 1002, decodedRead_ 500 and consumed_ 252 give 2 + 250 * 1000 / 500 = 502.
// Before anything is decoded, consumed_ is returned as it is, which also avoids dividing by zero.
qint64 TextFileReader::position() const {
    if (!utf16_ || decodedRead_ == 0) {
        return consumed_;
    }
    // The UTF-8 consumed, as the share of the UTF-16 bytes it came from.
    const qint64 read = rawRead_ - mark_;
    const qint64 decodedConsumed = consumed_ - mark_;
    return mark_ +
           static_cast<qint64>(static_cast<double>(decodedConsumed) * static_cast<double>(read) /
                               static_cast<double>(decodedRead_));
}

FileLetters TextFileReader::letters() const {
    return FileLetters{encoding_, stray_, notHeld_};
}

// The hash enters the copy only after end of file, when it covers every byte.
std::optional<FileStamp> TextFileReader::stamp() const {
    std::optional<FileStamp> stamp = stamp_;
    if (stamp && content_ && eof_) {
        stamp->content = content_->value();
    }
    return stamp;
}

// The chunks feed only the hash, not buffer_ or the position counters.
void TextFileReader::hashToEnd() {
    if (!content_) {
        return;
    }
    while (!eof_) {
        const QByteArray chunk = file_.read(kChunk);
        eof_ = chunk.isEmpty();
        content_->add(chunk);
    }
}

// Dropping the consumed front first keeps buffer_ to the unread part plus one chunk.
bool TextFileReader::fill() {
    if (eof_) {
        return false;
    }
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    const QByteArray chunk = file_.read(kChunk);
    if (chunk.isEmpty()) {
        eof_ = true;
        // At the end the converter hands over what it still held; this returns true only if that
        // added bytes.
        if (utf16_) {
            const qsizetype before = buffer_.size();
            utf16_->finish(buffer_);
            decodedRead_ += buffer_.size() - before;
            return buffer_.size() > before;
        }
        return false;
    }
    if (content_) {
        content_->add(chunk);
    }
    rawRead_ += chunk.size();
    if (utf16_) {
        // Read on as the UTF-8 of its characters: line ends and columns are then found as in any
        // UTF-8 file.
        const qsizetype before = buffer_.size();
        utf16_->add(chunk, buffer_);
        decodedRead_ += buffer_.size() - before;
        return true;
    }
    buffer_.append(chunk);
    return true;
}

bool TextFileReader::atEnd() {
    if (start_ < buffer_.size()) {
        return false;
    }
    return !fill();
}

void TextFileReader::lineTooLong() const {
    throw common::AppError(common::kOutOfStringSpace,
                           common::ErrorDescription(common::kOutOfStringSpace) +
                               QStringLiteral(": line %1 of %2 is longer than %3 bytes")
                                   .arg(linesRead_ + 1)
                                   .arg(path_)
                                   .arg(maxLineBytes_)
                                   .toStdString());
}

// atEnd() guarantees an unread byte, so a file holding "a" and LF reads as one line, with no empty
// line after it.
QByteArray TextFileReader::readRawLine() {
    if (atEnd()) {
        throw common::AppError(common::kInputPastEnd);
    }
    qsizetype scanFrom = start_;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = scanFrom; i < buffer_.size(); ++i) {
            const char c = buffer_[i];
            if (c == '\r' || c == '\n') {
                end = i;
                break;
            }
        }
        if (end >= 0) {
            if (end - start_ > maxLineBytes_) {
                lineTooLong();
            }
            // A CR at the end of the buffer may be the first half of CR LF.
            if (buffer_[end] == '\r' && end + 1 == buffer_.size()) {
                // fill() may move the unread bytes to the front, so end is rebuilt from its
                // offset. Example: the buffer holds "ab" and CR, then LF and "c" arrive; the line
                // is "ab", and the next one begins at "c". At end of file the lone CR ends the
                // line.
                const qsizetype offset = end - start_;
                fill();
                end = start_ + offset;
            }
            QByteArray line = buffer_.mid(start_, end - start_);
            qsizetype next = end + 1;
            if (buffer_[end] == '\r' && next < buffer_.size() && buffer_[next] == '\n') {
                ++next;
            }
            consumed_ += next - start_;
            start_ = next;
            ++linesRead_;
            lineEnded_ = true;
            return line;
        }
        const qsizetype scanned = buffer_.size() - start_;
        // With no line end yet, this fails past the limit before reading more, so buffer_ stays
        // near the limit plus a chunk.
        if (scanned > maxLineBytes_) {
            lineTooLong();
        }
        if (!fill()) {
            QByteArray line = buffer_.mid(start_);
            consumed_ += line.size();
            start_ = buffer_.size();
            ++linesRead_;
            lineEnded_ = false;
            return line;
        }
        // The scan resumes where the last one stopped, since fill() moved start_ to 0.
        scanFrom = start_ + scanned;
    }
}

QString TextFileReader::readLine() {
    return decode(readRawLine());
}

QString TextFileReader::decode(QByteArrayView bytes) {
    if (!readsUtf8()) {
        return DecodeWindows1252(bytes);
    }
    // Pure ASCII reads the same as Latin-1, so it skips composition and the not-held check. A
    // UTF-16 file's lines are the converter's UTF-8, so the stray fallback below applies only to
    // UTF-8 files.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
        return QString::fromLatin1(bytes);
    }
    // Composed first: an "e" followed by a combining accent is the "é" the file can hold. Bytes
    // that are no UTF-8 in a UTF-8 file are read as the older files they come from wrote them.
    const QString text =
        (encoding_ == FileEncoding::Utf8 && !stray_.empty() ? DecodeUtf8OrWindows1252(bytes)
                                                            : QString::fromUtf8(bytes))
            .normalized(QString::NormalizationForm_C);
    // Each new character is kept once, in the order it is first met.
    const QStringList notHeld = CharactersNotHeld(text);
    if (notHeld.isEmpty()) {
        return text;
    }
    for (const QString& c : notHeld) {
        if (!notHeld_.contains(c)) {
            notHeld_.append(c);
        }
    }
    return WithFileLetters(text);
}

QByteArray TextFileReader::readWindows1252Line() {
    return readsUtf8() ? EncodeWindows1252(readLine()) : readRawLine();
}

TextFileWriter::TextFileWriter(const QString& path, const QString& backupPath)
    : file_(path, backupPath) {
    buffer_.reserve(kChunk + 4096);
}

void TextFileWriter::flush() {
    file_.write(buffer_);
    buffer_.clear();
}

void TextFileWriter::write(QStringView text) {
    AppendWindows1252(buffer_, text);
    if (buffer_.size() >= kChunk) {
        flush();
    }
}

void TextFileWriter::writeLine(QStringView text) {
    write(text);
    // The line end can carry the buffer past kChunk after write() has checked it, so it is checked
    // again.
    buffer_ += "\r\n";
    if (buffer_.size() >= kChunk) {
        flush();
    }
}

void TextFileWriter::writeBytes(QByteArrayView bytes) {
    // Pending bytes go out first, so the order holds.
    if (bytes.size() >= kChunk) {
        flush();
        file_.write(bytes);
        return;
    }
    buffer_ += bytes;
    if (buffer_.size() >= kChunk) {
        flush();
    }
}

void TextFileWriter::commit() {
    flush();
    file_.commit();
}

} // namespace platform
