#pragma once

#include "platform/ContentHash.h"
#include "platform/FileReplacement.h"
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
    // Files that other programs write (imports and their previews): UTF-8 when the file begins
    // with the UTF-8 byte-order mark (which is skipped) or is valid UTF-8 holding a byte above
    // 127, as Linux editors, spreadsheets and scripts write it; else Windows-1252. A character
    // that a distribution file cannot hold is read as its base letter (ż as z) or "?", and named
    // in notHeld(), so that what is imported is what the file will keep.
    Detected,
    // As Detected, judged on the first kDetectedFromStartBytes of the file only: for a preview
    // that reads no further, so that a large file is not read through to show its first lines.
    DetectedFromStart,
};

// Reads a text file line by line; CR LF, LF and a lone CR all end a line.
// Buffered, and no line may be longer than `maxLineBytes`, so a file of any size, a file without
// line ends included, is read in bounded memory.
class TextFileReader {
public:
    // Far beyond any line of the program's text files (a distribution line is about 300 bytes).
    static constexpr qsizetype kMaxLineBytes = 1 << 20;

    // What DetectedFromStart judges the encoding on.
    static constexpr qint64 kDetectedFromStartBytes = 1 << 18;

    // Throws common::AppError (53, "File not found") when the file cannot be opened, and 75
    // ("Path/File access error", the description naming it) when it is no regular file: a
    // folder, a device or a pipe, which could hold endless bytes. A Detected file is read through
    // once first to learn its encoding.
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
    // Whether the file is read as UTF-8.
    bool utf8() const { return utf8_; }
    // The characters of the lines read so far that a distribution file cannot hold, each once.
    const QStringList& notHeld() const { return notHeld_; }
    // Bytes consumed so far, and the size of the file.
    qint64 position() const { return consumed_; }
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
    // Judges the encoding on the first `bytes` of the file.
    void detectEncoding(qint64 bytes);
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
    bool utf8_ = false;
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
