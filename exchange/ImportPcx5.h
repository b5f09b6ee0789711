#pragma once

#include "document/Record.h"
#include "platform/TextEncoding.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace exchange {

// The exact text of the line of a PCX5 waypoint file that says its positions are in degrees and
// decimal minutes: line 9 of the program's own files, line 8 of its peers'.
inline constexpr const char* kPcx5PositionLine = "U  LAT LON DM";

// The file's positions are not in degrees and decimal minutes: refused before anything is read.
class Pcx5NotLatLonDm : public std::runtime_error {
public:
    Pcx5NotLatLonDm() : std::runtime_error("positions not in LAT LON DM") {}
};

// Why a waypoint line is left out.
enum class Pcx5LeftOut {
    // Its position cannot be on the globe: a latitude beyond 90 degrees, a longitude beyond 180,
    // minutes beyond 60.
    OffTheGlobe,
    // Its hemisphere letters and digits do not stand in their columns, counted in bytes or in
    // characters: where it lies cannot be told.
    NotInItsColumns,
};

// The five shift parameters of a PCX5 file's datum towards WGS84.
struct Pcx5Shift {
    double da = 0, df = 0, dx = 0, dy = 0, dz = 0;
};
Pcx5Shift Pcx5ShiftOf(const QString& line6);

// What a waypoint's COMMENT needs of the document: its free-field count and separator.
struct Pcx5Document {
    int freeFieldCount = 0;
    QString separator = QStringLiteral("/");
};

// Reads a PCX5 waypoint file (a header whose position line stands on line 9, or on line 8 as
// peers write it, the datum line three lines above it, the waypoints from three lines below it,
// one a line; blank lines are skipped), read as UTF-16, UTF-8 or Windows-1252
// (platform::TextDecoding Detected), and hands each waypoint's row and its line to `sink`.
//
// A waypoint line becomes a row of DOVAZOV: PERIOD, N1, N2 1, DATUM FromCode, ORIGINAL "deg" with
// the position shifted from the file's datum to FromCode, DATE, COMMENT. Its columns are taken
// where its writer put them: one a byte (Windows-1252, and UTF-8 padded with C's printf widths),
// else one a character of UTF-8 (as a UTF-16 file is read), whichever holds the latitude's letter
// in column 11 and, where both do, ends the 40 columns of text where the writer ended them; a
// letter is read as its base letters (platform::TextFileReader::decode) only once its field is cut
// out. The position is read by its hemisphere letters and digits
// ("N5142.35400 W00831.33200", however many leading zeros the degrees have), and the fields after
// it where the longitude's letter puts them; a line whose position is not written so is read by
// the columns when its letters and digits stand in them.
//
// Pcx5NotLatLonDm when neither line is the position line; AppErrors whose description names the
// line for a file that ends inside its header, a line that holds binary data or one too long, and
// any conversion error. A waypoint left out goes to `leftOut` with its line, what it holds
// ("CAMP01 N9530.000 E00415.300" for a position off the globe, the line from its name on for one
// whose letters stand elsewhere) and why, or, without it, is an error 5. `read`, when given, is
// told before each waypoint how much of the file has been read (0 to 1). Returns the encoding, its
// stray lines and the characters read as base letters (platform::TextFileReader::letters).
platform::FileLetters
ReadPcx5(const QString& path, const Pcx5Document& doc,
         const std::function<void(const document::Record&, qint64)>& sink,
         const std::function<void(double)>& read = {},
         const std::function<void(qint64, const QString&, Pcx5LeftOut)>& leftOut = {});

} // namespace exchange
