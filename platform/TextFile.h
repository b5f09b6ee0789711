#pragma once

#include "platform/ContentHash.h"
#include "platform/FileReplacement.h"
#include "platform/TextEncoding.h"
#include "platform/Windows1252.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace platform {

// How the bytes of a text file are read as characters.
enum class TextDecoding {
    // Every byte one character of Windows-1252: the program's own files, whose columns are
    // counted in bytes.
    Windows1252,
    // Files that other programs write (imports and their previews), judged whole before a line
    // is read: UTF-16 when the file begins with its byte-order mark, little- or big-endian, as
    // Windows Notepad writes "Unicode"; UTF-8 when it begins with UTF-8's, or holds more UTF-8
    // sequences beyond ASCII than bytes that are not UTF-8 (platform::Utf8Judge), as Linux
    // editors, spreadsheets and scripts write it; else Windows-1252. The mark is skipped. The
    // lines holding bytes the encoding does not read as written are named in letters().stray: in
    // a UTF-8 file, bytes pasted from an older file, read as Windows-1252; in a Windows-1252
    // file, UTF-8 letters, read byte by byte; in a UTF-16 file, halves of a character, read as
    // "?". A character that a distribution file cannot hold is read as its base letter (ż as z)
    // or "?", and named in notHeld(), so that what is imported is what the file will keep.
    // A preview reads this way too, so that it shows what the import will read, however deep in
    // the file a few bytes of another encoding lie.
    Detected,
};

// Reads a text file line by line; CR LF, LF and a lone CR all end a line.
// Buffered, and no line may be longer than `maxLineBytes`, so a file of any size, a file without
// line ends included, is read in bounded memory.
class TextFileReader {
public:
    // Far beyond any line of the program's text files (a distribution line is about 300 bytes).
    static constexpr qsizetype kMaxLineBytes = 1 << 20;

    // The start of a file a preview once judged the encoding on: a few bytes of another encoding
    // beyond it went unseen there, and every reader now judges the whole file.
    static constexpr qint64 kDetectedFromStartBytes = 1 << 18;

    // Throws common::AppError (53, "File not found") when the file cannot be opened, and 75
    // ("Path/File access error", the description naming it) when it is no regular file: a
    // folder, a device or a pipe, which could hold endless bytes. A Detected file is read through
    // once first to learn its encoding and its stray lines.
    explicit TextFileReader(const QString& path, qsizetype maxLineBytes = kMaxLineBytes,
                            TextDecoding decoding = TextDecoding::Windows1252);

    bool atEnd();
    // The next line without its line end; error 62 past the end.
    QString readLine();
    // Bytes of the file, a line or a field of one, as readLine gives a line: in the file's
    // encoding, the characters a distribution file cannot hold read as base letters and noted in
    // notHeld(). For readers that find their fields in a line's bytes.
    QString decode(QByteArrayView bytes);
    // The next line's raw bytes, without its line end. A line longer than the limit is error 14,
    // whose description names the file and the line.
    QByteArray readRawLine();
    // The next line as Windows-1252 bytes: its raw bytes, or, in a UTF-8 file, the characters
    // readLine gives, written in Windows-1252.
    QByteArray readWindows1252Line();
    // Whether the file is read as UTF-8, and the encoding it is read in.
    bool utf8() const { return encoding_ == FileEncoding::Utf8; }
    FileEncoding encoding() const { return encoding_; }
    // Whether the raw lines hold UTF-8: a UTF-8 file's bytes, or a UTF-16 file's characters.
    bool readsUtf8() const { return encoding_ != FileEncoding::Windows1252; }
    // The characters of the lines read so far that a distribution file cannot hold, each once.
    const QStringList& notHeld() const { return notHeld_; }
    // The encoding, the lines of the whole file whose bytes it does not read as written, and
    // notHeld().
    FileLetters letters() const;
    // Bytes of the file consumed so far, and its size.
    qint64 position() const;
    qint64 size() const { return size_; }
    // Whether the line read last ended with a line end (false for a last line cut short).
    bool lineEnded() const { return lineEnded_; }
    // The file's stamp when it was opened, with the hash of its content once it was read to its
    // end when its time could not tell a rewrite of the same size (TimeCannotTell).
    std::optional<FileStamp> stamp() const;
    // Reads the rest of the file into the content's hash when the stamp needs it, so that a read
    // that stopped before the end (at an end marker) still gives the stamp its hash. No line is
    // read after.
    void hashToEnd();

private:
    bool fill();
    // Judges the encoding on the whole file, and names its stray lines.
    void detectEncoding();
    [[noreturn]] void lineTooLong() const;

    QString path_;
    QFile file_;
    qsizetype maxLineBytes_;
    qint64 linesRead_ = 0;
    QByteArray buffer_;
    qsizetype start_ = 0;
    qint64 consumed_ = 0;
    qint64 size_ = 0;
    bool eof_ = false;
    bool lineEnded_ = true;
    FileEncoding encoding_ = FileEncoding::Windows1252;
    StrayLines stray_;
    // A UTF-16 file is read through this, its bytes read and their UTF-8 counted apart.
    std::optional<Utf16ToUtf8> utf16_;
    qint64 rawRead_ = 0;
    qint64 decodedRead_ = 0;
    qint64 mark_ = 0; // the bytes of the byte-order mark skipped
    QStringList notHeld_;
    std::optional<FileStamp> stamp_;
    // Fed with the bytes read only when the stamp needs the content.
    std::optional<ContentHash> content_;
};

// Writes a Windows-1252 text file with CR LF line ends through a FileReplacement: the file keeps
// its previous content under its name until commit() puts the new one in place whole, and a
// writer that is never committed (an error on the way, an exception) leaves it as it was.
// Failures throw FileWriteError with the system's reason and the path.
class TextFileWriter {
public:
    // `backupPath`, when not empty, keeps the previous version there once the new one is complete.
    explicit TextFileWriter(const QString& path, const QString& backupPath = {});

    void write(QStringView text);
    void writeLine(QStringView text = {});
    // Bytes already in the file's code page, line ends included.
    void writeBytes(QByteArrayView bytes);
    // Writes what is pending and puts the file in place (FileReplacement::commit).
    void commit();
    // As FileReplacement's.
    void expectOnDisk(const std::optional<FileStamp>& stamp) { file_.expectOnDisk(stamp); }
    const std::optional<FileStamp>& written() const { return file_.written(); }

private:
    void flush();

    FileReplacement file_;
    QByteArray buffer_;
};

} // namespace platform
