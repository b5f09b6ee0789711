#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace document {

// What the reader needs of the main window. Every hook may be left empty (tests, fuzzing).
struct ReaderHooks {
    // The texts of the title box and the comment box before the read (a merge appends to them).
    QString BoxTitre;
    QString Commentaire;
    // Sets the window caption ("DOVazov - " and CurrentFile).
    std::function<void(const QString&)> setCaption;
    // Puts the new texts into the title and comment boxes and shows them with their labels.
    std::function<void(const QString& title, const QString& comment)> showDocumentBoxes;
    // Shows the document's datum code in the status bar.
    std::function<void(const QString&)> showDestCode;
    // Fits the grid to the window and shows it; gives it the focus; repaints it.
    std::function<void()> dimensionneGrille;
    std::function<void()> focusGrid;
    std::function<void()> refreshGrid;
    // Puts the file at the head of the recent files.
    std::function<void(const QString&)> majLastFiles;
    // The folder that may hold "standard.hdr"; the program's folder when empty.
    QString programFolder;
};

// The lines of a distribution file, as raw Windows-1252 bytes without their line ends; CR LF,
// LF and a lone CR all end a line.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool atEnd() = 0;
    // The next line; error 62 past the end.
    virtual QByteArray readRawLine() = 0;
    // Bytes consumed so far, and the whole length.
    virtual qint64 position() const = 0;
    virtual qint64 size() const = 0;
    // Lets the file go once the read is over, before anything is told to the user.
    virtual void close() {}
    // Whether the line read last ended with a line end: only a file's last line can lack one.
    virtual bool lineEnded() const = 0;
};

// A file read through a buffer, in constant memory.
class FileLineSource final : public LineSource {
public:
    // Error 75 when the file cannot be opened.
    explicit FileLineSource(const QString& path);
    bool atEnd() override { return reader_->atEnd(); }
    QByteArray readRawLine() override { return reader_->readRawLine(); }
    qint64 position() const override { return reader_->position(); }
    qint64 size() const override { return reader_->size(); }
    void close() override;
    bool lineEnded() const override { return reader_->lineEnded(); }
    // The file's stamp when it was opened (platform::TextFileReader::stamp).
    std::optional<platform::FileStamp> stamp() const;

private:
    std::unique_ptr<platform::TextFileReader> reader_;
    std::optional<platform::FileStamp> stamp_;
};

// Lines of bytes held in memory.
class BytesLineSource final : public LineSource {
public:
    explicit BytesLineSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool atEnd() override { return position_ >= bytes_.size(); }
    QByteArray readRawLine() override;
    qint64 position() const override { return position_; }
    qint64 size() const override { return bytes_.size(); }
    bool lineEnded() const override { return lineEnded_; }

private:
    QByteArray bytes_;
    qsizetype position_ = 0;
    bool lineEnded_ = true;
};

// How a file is read: replacing the open document, or appended to it.
inline constexpr int kOpenMode = 0;
inline constexpr int kMergeMode = 1;

// Reads the distribution file `fileName` into the working table. Mode 0 opens it (the table is
// emptied first), mode 1 merges it (its records follow the document's, after the checks that the
// two are compatible: the same datum, and the same free fields and separator when both have
// some). Both layouts are read; after an open of the older layout every position is recomputed.
//
// A last line without its line end reads as it would with one. Where it stops inside the fixed
// columns (an editor may have trimmed its blanks, or the file was cut off while it was written)
// the user is told after the read, naming the file and the line: the record is kept with the
// columns it lacks blank, or left out when the columns of its position are cut, and the document
// then marked as changed. Header lines may end in blanks; a refused header names its line.
//
// The read is all or nothing: the table is changed in one transaction, and the document's
// header values (datum, free fields, period scheme, title, comment, FileModified, caption) are
// set only once every line has been read. A missing file, a refused merge, a file that is not a
// distribution file (its header ends early, or a record line's period is not a digit or blank or
// its latitude or longitude does not begin with a number: told with the line and the field) or
// any other failure leaves the document exactly as it was, tells the user, and returns false.
// CurrentFile is not changed;
// a caller that set it before the read puts it back on false (OpenDistribution does).
bool ChargeDeg(const QString& fileName, int mode, const ReaderHooks& hooks = {});

// The same read from lines already at hand; `fileName` only names them in the wait window and
// the recent files.
bool ChargeDegFrom(LineSource& source, const QString& fileName, int mode,
                   const ReaderHooks& hooks = {});

// Opening a file as File > Open does after its dialog: CurrentFile names the file once the read
// has succeeded; a failed read leaves it as it was. A newer version of the file that a killed save
// wrote whole but did not put in place is then told, by its name.
bool OpenDistribution(const QString& fileName, const ReaderHooks& hooks = {});

} // namespace document
