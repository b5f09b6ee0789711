#include "exchange/ImportPcx5.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/FreeFields.h"
#include "exchange/ImportText.h"
#include "exchange/LineColumns.h"
#include "geodesy/Angles.h"
#include "geodesy/DatumTables.h"
#include "geodesy/Molodensky.h"
#include "platform/TextFile.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace exchange {

namespace {

// A waypoint line is about 100 characters; anything far longer is not a PCX5 file.
constexpr qsizetype kMaxLineBytes = 4096;
// The line of the position's form as the program's own files have it, and where the datum line and
// the first waypoint stand from it.
constexpr int kPositionLine = 9;
// Where the PCX5 writers of other programs put it: one line higher.
constexpr int kPeersPositionLine = kPositionLine - 1;
constexpr int kDatumLinesAbove = 3;
constexpr int kWaypointLinesBelow = 3;

constexpr int kNameColumn = 4;
constexpr int kNameWidth = 6;
constexpr int kLatitudeColumn = 11;
constexpr int kLongitudeColumn = 23;
// The text of a line without a date, and what PCX5 writers put after it: a blank, then the
// proximity and the symbol, numbers both.
constexpr int kTextColumn = 61;
constexpr int kTextWidth = 40;
// What a line left out because its letters stand elsewhere is named by: its first characters from
// its name on.
constexpr qsizetype kNamedCharacters = 40;

double NumberAt(QStringView line, int start, int length) {
    const double value = common::NumericValue(Utf8Of(ColumnsView(line, start, length)));
    if (!std::isfinite(value)) {
        throw common::AppError(common::kOverflow);
    }
    return value;
}

float SingleAt(QStringView line, int start, int length) {
    const double value = NumberAt(line, start, length);
    if (std::fabs(value) > 3.4e38) {
        throw common::AppError(common::kOverflow);
    }
    return static_cast<float>(value);
}

// Degrees, minutes and the fraction of a minute from their columns, as decimal degrees.
double Angle(QStringView line, QChar negative, int hemisphere, int degreeWidth) {
    const std::string sign =
        ColumnsView(line, hemisphere, 1) == QStringView(&negative, 1) ? "-" : "+";
    const int degrees = hemisphere + 1;
    const float d = SingleAt(line, degrees, degreeWidth);
    const float m = SingleAt(line, degrees + degreeWidth, 2);
    const float s = static_cast<float>(60.0 * NumberAt(line, degrees + degreeWidth + 2, 4));
    return geodesy::DmsToDecimal(d, m, s, sign);
}

// A waypoint line left out, and why.
struct LeftOutLine {
    QString what; // what the line holds: its name and position, or its first characters
    Pcx5LeftOut why;

    // The error of a read that has nowhere to leave the line out.
    std::string description() const {
        return (why == Pcx5LeftOut::OffTheGlobe
                    ? QStringLiteral("the position of %1 cannot be on the globe")
                    : QStringLiteral("the hemisphere letters and digits of \"%1\" do not stand "
                                     "in their columns"))
            .arg(what)
            .toStdString();
    }
};

// A waypoint's position as the line writes it, and how far its fields stand from their columns.
struct Pcx5Position {
    double lat = 0;
    double lon = 0;
    int shift = 0; // columns the fields after the position stand left (-) or right of their own
    bool possible = true;
    QString written; // the two angles as the line writes them
};

// "5142.35400": degrees before the last two whole digits, minutes from them on; minutes of 60,
// which a peer's rounding writes, are the next degree.
std::optional<double> DegreesOfMinutesText(const QString& text, bool negative, double limit) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype whole = point < 0 ? text.size() : point;
    const double degrees = whole > 2 ? text.left(whole - 2).toDouble() : 0.0;
    const double minutes = text.mid(std::max<qsizetype>(0, whole - 2)).toDouble();
    const double value = degrees + minutes / 60.0;
    if (!(minutes <= 60.0) || !(value <= limit)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Peers write the degrees without leading zeros ("N121.12600" for 1 21.126 N, "S10.84200" for
// 0 10.842 S), which moves every later field to the left: the position is read by its hemisphere
// letters and digits, the latitude's letter in its column, and the later fields where the
// longitude's letter puts them.
std::optional<Pcx5Position> PositionByLetters(QStringView line) {
    static const QRegularExpression markers(
        QStringLiteral(R"(^([NS])(\d{1,4}(?:\.\d+)?) +([EW])(\d{1,5}(?:\.\d+)?)(?= |$))"));
    const QRegularExpressionMatch match = markers.match(line.mid(kLatitudeColumn - 1));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    Pcx5Position p;
    const auto lat =
        DegreesOfMinutesText(match.captured(2), match.captured(1) == QLatin1String("S"), 90.0);
    const auto lon =
        DegreesOfMinutesText(match.captured(4), match.captured(3) == QLatin1String("W"), 180.0);
    p.possible = lat && lon;
    p.lat = lat.value_or(0.0);
    p.lon = lon.value_or(0.0);
    p.shift = static_cast<int>(match.capturedStart(3)) + kLatitudeColumn - kLongitudeColumn;
    p.written = match.captured(1) + match.captured(2) + QLatin1Char(' ') + match.captured(3) +
                match.captured(4);
    return p;
}

// Whether column `column` holds one of `letters`.
bool LetterAt(QStringView line, int column, QLatin1StringView letters) {
    const QStringView at = ColumnsView(line, column, 1);
    return at.size() == 1 && letters.contains(at);
}

// Whether columns `column` to `column + count - 1` all hold digits.
bool DigitsAt(QStringView line, int column, int count) {
    const QStringView at = ColumnsView(line, column, count);
    return at.size() == count &&
           std::all_of(at.begin(), at.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A position not written as PositionByLetters reads it, read by the columns, when its hemisphere
// letters and the whole degrees and minutes stand in them.
std::optional<Pcx5Position> PositionByColumns(QStringView line) {
    if (!LetterAt(line, kLatitudeColumn, QLatin1StringView("NS")) ||
        !DigitsAt(line, kLatitudeColumn + 1, 4) ||
        !LetterAt(line, kLongitudeColumn, QLatin1StringView("EW")) ||
        !DigitsAt(line, kLongitudeColumn + 1, 5)) {
        return std::nullopt;
    }
    Pcx5Position p;
    p.lat = Angle(line, QLatin1Char('S'), kLatitudeColumn, 2);
    p.lon = Angle(line, QLatin1Char('W'), kLongitudeColumn, 3);
    if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) {
        throw common::AppError(common::kOverflow);
    }
    p.possible = std::fabs(p.lat) <= 90.0 && std::fabs(p.lon) <= 180.0;
    p.written = ColumnsView(line, kLatitudeColumn, 9).trimmed().toString() + QLatin1Char(' ') +
                ColumnsView(line, kLongitudeColumn, 10).trimmed().toString();
    return p;
}

// A waypoint line in the columns its writer counted, and its position.
struct PlacedLine {
    LineColumns columns;
    Pcx5Position position;
};

// Whether the text columns of a placed line end where its writer ended them: at the end of the
// line, or before a blank and nothing beyond ASCII. Counted otherwise than the writer counted, they
// end inside the text (a letter, or a byte of one).
bool TextEndsInItsColumns(const PlacedLine& placed) {
    const QStringView after =
        placed.columns.text().mid(kTextColumn + kTextWidth - 1 + placed.position.shift);
    return after.isEmpty() ||
           (after.front() == QLatin1Char(' ') && !after.contains(LineColumns::kNotAscii));
}

// The columns of a line are its bytes, or in UTF-8 its characters when they are not the bytes: the
// first counting whose columns hold the position's letters and end the text where the writer
// ended it. A waypoint named in ASCII stands in the same columns either way, up to its first
// letter beyond ASCII: its text tells how its writer counted.
std::optional<PlacedLine> Placed(const QByteArray& line, bool utf8) {
    std::vector<LineColumns> countings{LineColumns(line, ColumnUnit::Byte)};
    if (utf8 && std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
        countings.emplace_back(line, ColumnUnit::Character);
    }
    for (const auto read : {PositionByLetters, PositionByColumns}) {
        std::optional<PlacedLine> first;
        for (const LineColumns& columns : countings) {
            if (std::optional<Pcx5Position> position = read(columns.text())) {
                PlacedLine placed{columns, std::move(*position)};
                if (TextEndsInItsColumns(placed)) {
                    return placed;
                }
                if (!first) {
                    first = std::move(placed);
                }
            }
        }
        if (first) {
            return first;
        }
    }
    return std::nullopt;
}

// "1998/03/27" when columns 63, 67 and 73 hold "-", "-" and ":" and the month is one of the
// twelve; empty otherwise. Whether the date test held goes to `dated`.
QString WaypointDate(const LineColumns& columns, int shift, platform::TextFileReader& file,
                     bool& dated) {
    const auto at = [&](int column, int length) {
        return ColumnsView(columns.text(), column + shift, length);
    };
    dated = at(63, 1) == QLatin1String("-") && at(67, 1) == QLatin1String("-") &&
            at(73, 1) == QLatin1String(":");
    if (!dated) {
        return {};
    }
    const int month = MonthNumber(at(64, 3));
    const QStringView yy = at(68, 2);
    const bool digits = yy.size() == 2 && yy[0].isDigit() && yy[1].isDigit();
    const std::optional<int> year = digits ? GpsYear(yy.toInt()) : std::nullopt;
    if (month == 0 || !year) {
        return {};
    }
    QString date = QString::number(*year);
    date.reserve(10);
    date += QLatin1Char('/');
    date += QLatin1Char(static_cast<char>('0' + month / 10)); // two digits: 1 to 12
    date += QLatin1Char(static_cast<char>('0' + month % 10));
    date += QLatin1Char('/');
    date += file.decode(columns.bytes(61 + shift, 2));
    return date;
}

// One waypoint line as a row of DOVAZOV; LeftOutLine for a line left out.
document::Record Pcx5Waypoint(const QByteArray& line, platform::TextFileReader& file,
                              const Pcx5Shift& shift, const Pcx5Document& doc) {
    const std::optional<PlacedLine> placed = Placed(line, file.readsUtf8());
    if (!placed) {
        const QByteArrayView fromName =
            QByteArrayView(line).sliced(std::min<qsizetype>(kNameColumn - 1, line.size()));
        throw LeftOutLine{file.decode(fromName).simplified().left(kNamedCharacters),
                          Pcx5LeftOut::NotInItsColumns};
    }
    const LineColumns& columns = placed->columns;
    const Pcx5Position& position = placed->position;
    const QString name = file.decode(columns.bytes(kNameColumn, kNameWidth));
    if (!position.possible) {
        throw LeftOutLine{name.trimmed() + QLatin1Char(' ') + position.written,
                          Pcx5LeftOut::OffTheGlobe};
    }
    double wgsLat = 0;
    double wgsLon = 0;
    geodesy::MolodenskyParams(position.lat, position.lon, 0, shift.da, shift.df, shift.dx, shift.dy,
                              shift.dz, wgsLat, wgsLon);
    const geodesy::DatumState& datums = geodesy::Datums();
    double outLat = 0;
    double outLon = 0;
    geodesy::MolodenskyTable(wgsLat, wgsLon, 0, outLat, outLon, datums.FromIndex, -1);

    bool dated = false;
    document::Record r;
    r.PERIOD = 1;
    r.N1 = 1;
    r.N2 = 1;
    r.DATUM = QString::fromStdString(datums.FromCode);
    r.ORIGINAL = LatLonText("deg", outLat, outLon);
    r.DATE = WaypointDate(columns, position.shift, file, dated);
    constexpr qsizetype kCommentRoom = 64; // the longest comment: 6 + 1 + 40 + 1 + 5 characters
    QString text;
    text.reserve(kCommentRoom);
    text += name;
    if (!dated) {
        text += QLatin1Char(' ');
        text += file.decode(columns.bytes(kTextColumn + position.shift, kTextWidth));
    }
    text += QLatin1Char(' ');
    text += file.decode(columns.bytes(55 + position.shift, 5));
    if (!doc.separator.isEmpty()) {
        text.replace(doc.separator, QStringLiteral(" "));
    }
    r.COMMENT = document::CommentWithFreeFieldPart(text, doc.freeFieldCount, doc.separator);
    return r;
}

} // namespace

Pcx5Shift Pcx5ShiftOf(const QString& line6) {
    Pcx5Shift s;
    s.da = NumberAt(line6, 31, 13);
    s.df = NumberAt(line6, 45, 13);
    s.dx = NumberAt(line6, 59, 13);
    s.dy = NumberAt(line6, 73, 13);
    s.dz = NumberAt(line6, 87, 13);
    return s;
}

platform::FileLetters
ReadPcx5(const QString& path, const Pcx5Document& doc,
         const std::function<void(const document::Record&, qint64)>& sink,
         const std::function<void(double)>& read,
         const std::function<void(qint64, const QString&, Pcx5LeftOut)>& leftOut) {
    platform::TextFileReader file(path, kMaxLineBytes, platform::TextDecoding::Detected);
    qint64 lineNumber = 0;
    // A line's bytes: the waypoints' fields are cut from them, in the columns the writer counted.
    const auto nextLine = [&] {
        ++lineNumber;
        if (file.atEnd()) {
            throw common::AppError(
                common::kInputPastEnd,
                AtLine(lineNumber, QStringLiteral("the file ends inside its header"))
                    .toStdString());
        }
        QByteArray line = file.readRawLine();
        if (HoldsBinary(QByteArrayView(line))) {
            throw common::AppError(
                common::kTypeMismatch,
                AtLine(lineNumber, QStringLiteral("the line holds binary data, not text"))
                    .toStdString());
        }
        return line;
    };
    const auto atLine = [&](const common::AppError& e) {
        return common::AppError(
            e.number(), AtLine(lineNumber, QString::fromStdString(e.description())).toStdString());
    };
    // The position line stands on line 9, or, as every PCX5 writer we know puts it, on line 8;
    // the datum line stands three lines above it and the waypoints begin three lines below it.
    std::vector<QString> header;
    for (int i = 1; i <= kPositionLine; ++i) {
        header.push_back(file.decode(nextLine()));
    }
    const auto isPositionLine = [&](int number) {
        return header[static_cast<std::size_t>(number - 1)] == QLatin1String(kPcx5PositionLine);
    };
    // Higher still, the first waypoints would lie among the header lines read above.
    int positionLine = kPositionLine;
    if (!isPositionLine(positionLine)) {
        positionLine = kPeersPositionLine;
        if (!isPositionLine(positionLine)) {
            throw Pcx5NotLatLonDm();
        }
    }
    Pcx5Shift shift;
    try {
        shift = Pcx5ShiftOf(header[static_cast<std::size_t>(positionLine - kDatumLinesAbove - 1)]);
    } catch (const common::AppError& e) {
        throw common::AppError(e.number(), AtLine(positionLine - kDatumLinesAbove,
                                                  QString::fromStdString(e.description()))
                                               .toStdString());
    }
    for (int i = kPositionLine + 1; i < positionLine + kWaypointLinesBelow; ++i) {
        nextLine();
    }
    while (!file.atEnd()) {
        const QByteArray line = nextLine();
        if (line.trimmed().isEmpty()) {
            continue;
        }
        if (read && file.size() > 0) {
            read(static_cast<double>(file.position()) / static_cast<double>(file.size()));
        }
        try {
            sink(Pcx5Waypoint(line, file, shift, doc), lineNumber);
        } catch (const LeftOutLine& e) {
            if (!leftOut) {
                throw atLine(common::AppError(common::kInvalidCall, e.description()));
            }
            leftOut(lineNumber, e.what, e.why);
        } catch (const common::AppError& e) {
            throw atLine(e);
        }
    }
    return file.letters();
}

} // namespace exchange
