#pragma once

#include "common/AppError.h"
#include "document/Record.h"
#include "geodesy/CoordinateText.h"
#include "platform/TextFile.h"

#include <QString>
#include <functional>
#include <optional>

namespace exchange {

// The three record layouts of a coordinate import file.
enum class CoordLayout { Seven, Eight, Six };
CoordLayout LayoutOf(geodesy::CoordSystem system);
// The number of fields of a layout.
int FieldCount(CoordLayout layout);

// The ORIGINAL and DATUM of one record, by the file's system. ORIGINAL is empty for a reference
// too short to name a square (the record is then left out). The national grids' datum comes from
// the loaded datum table; error 9 when it is not loaded.
struct CoordText {
    QString original;
    QString datum;
};

// Reads the records of a coordinate import file: fields separated by commas or line ends, leading
// blanks skipped, a text in double quotes taken without them and each doubled quote in it as one
// quote (as spreadsheets write it), text other than blanks after its closing quote refused by its
// line; one comment line ("*" first) may stand before each record, and blank lines between
// records are skipped. Every line is bounded, and a line that holds control characters is
// refused. The file is read as UTF-16, UTF-8 or Windows-1252 (platform::TextDecoding::Detected).
// Errors are AppErrors whose description names the line; a record that fails on a line that does
// not hold the fields of the system's layout (a file separated by semicolons, a file of another
// system) is refused with a message that names the first such line, the number of fields on it
// and the number the system reads.
class CoordFileReader {
public:
    // Lines far longer than any record are refused rather than held.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    // `leftOut`, when given, is told of each record left out: the line where it starts and its
    // reference.
    CoordFileReader(const QString& path, geodesy::CoordSystem system,
                    std::function<void(qint64, const QString&)> leftOut = {});

    // The next record as a row of DOVAZOV (PERIOD, N1, N2, DATUM, ORIGINAL, DATE, COMMENT);
    // nothing at the end of the file. Records whose ORIGINAL is empty are left out.
    std::optional<document::Record> next();
    // The line where the record next() gave last starts.
    qint64 recordLine() const { return recordLine_; }
    // The encoding, its stray lines and the characters read as base letters so far
    // (platform::TextFileReader::letters).
    platform::FileLetters letters() const { return file_.letters(); }

    qint64 position() const { return file_.position(); }
    qint64 size() const { return file_.size(); }

private:
    // Moves to the start of the next record; false at the end of the file.
    bool startRecord();
    bool nextLine();
    QString readField();
    [[noreturn]] void fail(int number, const QString& what) const;
    // Remembers the line just read when its field count is not the layout's and none is yet.
    void noteFields();
    // `error`, or, when a line of the record's fields holds another number of fields than the
    // layout reads, the message that names that line and its count, then `error`'s text.
    [[noreturn]] void failRecord(const common::AppError& error) const;

    platform::TextFileReader file_;
    geodesy::CoordSystem system_;
    CoordLayout layout_;
    QString line_;
    qsizetype pos_ = 0;
    bool haveLine_ = false; // the rest of line_ from pos_ is still to be read
    qint64 lineNumber_ = 0;
    qint64 recordLine_ = 0;
    // The first line of another field count read since a record last started a line (0: none).
    qint64 oddLine_ = 0;
    int oddFields_ = 0;
    std::function<void(qint64, const QString&)> leftOut_;
};

// The number of fields of one line of a coordinate import file: its commas outside double quotes,
// plus one.
int FieldsOnLine(QStringView line);

// ORIGINAL and DATUM from the fields of one record (numbers already checked by the reader).
CoordText BuildCoordText(geodesy::CoordSystem system, const QStringList& fields);

// A field read as a 16- or 32-bit integer or a single: a number with an optional sign, digits, at
// most one point and an optional exponent, blanks around it allowed; empty reads as 0. Error 13
// for any other text, 6 when it does not fit.
std::int16_t FieldInt16(const QString& field);
std::int32_t FieldInt32(const QString& field);
float FieldSingle(const QString& field);

} // namespace exchange
