#include "platform/TextFile.h"

#include "common/AppError.h"
#include "platform/FileCharacters.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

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
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw common::AppError(common::kFileNotFound);
    }
    stamp_ = StampOfOpenFile(fd);
    if (stamp_ && TimeCannotTell(*stamp_)) {
        content_.emplace();
    }
    size_ = file_.size();
    if (decoding != TextDecoding::Windows1252) {
        detectEncoding(decoding == TextDecoding::DetectedFromStart
                           ? kDetectedFromStartBytes
                           : std::numeric_limits<qint64>::max());
    }
}

void TextFileReader::detectEncoding(qint64 bytes) {
    if (file_.peek(kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        utf8_ = true;
        file_.skip(kUtf8ByteOrderMark.size());
        consumed_ = kUtf8ByteOrderMark.size();
        return;
    }
    Utf8Check check;
    qint64 judged = 0;
    for (QByteArray chunk = file_.read(std::min<qint64>(kChunk, bytes));
         !chunk.isEmpty() && !check.broken();
         chunk = file_.read(std::min<qint64>(kChunk, bytes - judged))) {
        check.add(chunk);
        judged += chunk.size();
    }
    // A sequence cut by the end of what is judged, short of the file's end, may end beyond it.
    const bool cutShort = judged >= bytes && !file_.atEnd() && !check.broken();
    utf8_ = (check.valid() || cutShort) && check.beyondAscii();
    if (!file_.seek(0)) {
        throw common::AppError(common::kFileNotFound);
    }
}

std::optional<FileStamp> TextFileReader::stamp() const {
    std::optional<FileStamp> stamp = stamp_;
    if (stamp && content_ && eof_) {
        stamp->content = content_->value();
    }
    return stamp;
}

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
        return false;
    }
    if (content_) {
        content_->add(chunk);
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
        scanFrom = start_ + scanned;
    }
}

QString TextFileReader::readLine() {
    return decode(readRawLine());
}

QString TextFileReader::decode(QByteArrayView bytes) {
    if (!utf8_) {
        return DecodeWindows1252(bytes);
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
        return QString::fromLatin1(bytes);
    }
    // Composed first: an "e" followed by a combining accent is the "é" the file can hold.
    const QString text = QString::fromUtf8(bytes).normalized(QString::NormalizationForm_C);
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
    return utf8_ ? EncodeWindows1252(readLine()) : readRawLine();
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
    buffer_ += "\r\n";
    if (buffer_.size() >= kChunk) {
        flush();
    }
}

void TextFileWriter::writeBytes(QByteArrayView bytes) {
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
