#include "exchange/GpsPositionText.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DistributionFormat.h"
#include "exchange/ImportText.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace exchange {

namespace {

constexpr int kSixty = 60; // minutes in a degree, seconds in a minute
// Grid references name metres with five digits per half.
constexpr int kGridDigits = 5;
// Seconds with more decimals than this never fit a coordinate text as written.
constexpr int kMaxSecondDecimals = 9;

QString Part(const QStringList& parts, int index) {
    if (index >= parts.size()) {
        throw common::AppError(common::kSubscript,
                               "the position holds fewer parts than its grid format needs");
    }
    return parts[index];
}

QString Sign(const QString& part, QChar negative) {
    return part.startsWith(negative) ? QStringLiteral("-") : QString();
}

double Number(const QString& text) {
    return common::NumericValue(text.toStdString());
}

[[noreturn]] void Refuse(int number, const QString& what) {
    throw common::AppError(number, what.toStdString());
}

[[noreturn]] void DoesNotFit(const QString& position) {
    Refuse(common::kInvalidCall,
           QStringLiteral("the position \"%1\" does not fit the %2 characters of a coordinate "
                          "text, even rounded to five decimals of a degree")
               .arg(position)
               .arg(document::deg::kOriginalWidth));
}

// "deg" with both values rounded to five decimals, the precision a coordinate text holds.
QString RoundedDegrees(double lat, double lon, const QString& position) {
    QString text = LatLonText("deg", lat, lon);
    if (text.size() > document::deg::kOriginalWidth) {
        DoesNotFit(position);
    }
    return text;
}

// The pieces of a position: the texts between its blanks, in upper case.
QStringList Pieces(const QString& position) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return position.toUpper().split(blanks, Qt::SkipEmptyParts);
}

// A signed decimal value of a degree piece, checked to be a plain decimal number.
double PlainDegrees(const QString& value, const QString& position) {
    static const QRegularExpression plain(QStringLiteral(R"(^-?\d+(\.\d*)?$)"));
    if (!plain.match(value).hasMatch()) {
        DoesNotFit(position);
    }
    return HalvesAsWritten(value, Number(value));
}

QString DecimalDegrees(const QStringList& parts, const QString& position) {
    const QString lat = Sign(Part(parts, 0), QLatin1Char('S')) + parts[0].mid(1);
    const QString lon = Sign(Part(parts, 1), QLatin1Char('W')) + parts[1].mid(1);
    QString text = QStringLiteral("deg ") + lat + QLatin1Char(' ') + lon;
    if (text.size() <= document::deg::kOriginalWidth) {
        return text;
    }
    return RoundedDegrees(PlainDegrees(lat, position), PlainDegrees(lon, position), position);
}

// Minutes (or seconds) of a position: 0 to 60, 60 itself being the next unit as peers round.
double CheckedSixty(double value, const QString& position) {
    if (!(value >= 0 && value <= kSixty)) {
        Refuse(common::kInvalidCall,
               QStringLiteral("the minutes or seconds of \"%1\" are beyond 60").arg(position));
    }
    return value;
}

QString DegreesMinutes(const QStringList& parts, const QString& position) {
    double lat =
        Number(Part(parts, 0).mid(1)) + CheckedSixty(Number(Part(parts, 1)), position) / kSixty;
    double lon =
        Number(Part(parts, 2).mid(1)) + CheckedSixty(Number(Part(parts, 3)), position) / kSixty;
    if (parts[0].startsWith(QLatin1Char('S'))) {
        lat = -lat;
    }
    if (parts[2].startsWith(QLatin1Char('W'))) {
        lon = -lon;
    }
    return QStringLiteral("deg ") + ShortDegreeForm(lat) + QLatin1Char(' ') + ShortDegreeForm(lon);
}

// One angle of a degrees-minutes-seconds position: whole degrees and minutes, seconds with
// their decimals as written.
struct DmsAngle {
    bool negative = false;
    qint64 degrees = 0;
    qint64 minutes = 0;
    QString seconds; // as written, its point included
    QString secondDecimals;

    double decimalDegrees() const {
        const double value = static_cast<double>(degrees) + static_cast<double>(minutes) / kSixty +
                             Number(seconds) / 3600.0;
        return negative ? -value : value;
    }

    // The packed "dms" value: degrees, a point, the minutes and the seconds on two digits each,
    // then the seconds' decimals. 60 seconds carry into the minutes and 60 minutes into the
    // degrees; nothing when the decimals are too many to count exactly.
    std::optional<QString> packed() const {
        const int places = static_cast<int>(secondDecimals.size());
        if (places > kMaxSecondDecimals) {
            return std::nullopt;
        }
        qint64 unit = 1;
        for (int i = 0; i < places; ++i) {
            unit *= 10;
        }
        const QString whole = seconds.section(QLatin1Char('.'), 0, 0);
        qint64 units = minutes * kSixty * unit + whole.toLongLong() * unit +
                       (places > 0 ? secondDecimals.toLongLong() : 0);
        const qint64 perDegree = qint64{kSixty} * kSixty * unit;
        const qint64 d = degrees + units / perDegree;
        units %= perDegree;
        const qint64 m = units / (kSixty * unit);
        units %= kSixty * unit;
        const auto two = [](qint64 v) {
            return QString::number(v).rightJustified(2, QLatin1Char('0'));
        };
        QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(d) +
                       QLatin1Char('.') + two(m) + two(units / unit);
        if (places > 0) {
            text += QString::number(units % unit).rightJustified(places, QLatin1Char('0'));
        }
        return text;
    }
};

DmsAngle ReadDmsAngle(const QStringList& parts, int first, QChar negative,
                      const QString& position) {
    static const QRegularExpression whole(QStringLiteral(R"(^\d+$)"));
    static const QRegularExpression seconds(QStringLiteral(R"(^(\d+)(?:\.(\d*))?$)"));
    const QString hemisphere = Part(parts, first);
    const QString degrees = hemisphere.mid(1);
    const QString minutes = Part(parts, first + 1);
    const QString secondsText = Part(parts, first + 2);
    const auto s = seconds.match(secondsText);
    if (!whole.match(degrees).hasMatch() || degrees.size() > 3 ||
        !whole.match(minutes).hasMatch() || !s.hasMatch()) {
        Refuse(common::kTypeMismatch,
               QStringLiteral("the position \"%1\" is not hemisphere and whole degrees, whole "
                              "minutes and seconds")
                   .arg(position));
    }
    CheckedSixty(minutes.toDouble(), position);
    CheckedSixty(Number(secondsText), position);
    DmsAngle angle;
    angle.negative = hemisphere.startsWith(negative);
    angle.degrees = degrees.toLongLong();
    angle.minutes = minutes.toLongLong();
    angle.seconds = secondsText;
    angle.secondDecimals = s.captured(2);
    return angle;
}

QString DegreesMinutesSeconds(const QStringList& parts, const QString& position) {
    const DmsAngle lat = ReadDmsAngle(parts, 0, QLatin1Char('S'), position);
    const DmsAngle lon = ReadDmsAngle(parts, 3, QLatin1Char('W'), position);
    const std::optional<QString> latText = lat.packed();
    const std::optional<QString> lonText = lon.packed();
    if (latText && lonText) {
        QString text = QStringLiteral("dms ") + *latText + QLatin1Char(' ') + *lonText;
        if (text.size() <= document::deg::kOriginalWidth) {
            return text;
        }
    }
    return RoundedDegrees(lat.decimalDegrees(), lon.decimalDegrees(), position);
}

// "bng TQ 1234" from "TQ 12 34", or a reference read by GridReferenceText.
QString GridReference(const QString& code, const QString& position, bool irish) {
    if (auto text = GridReferenceText(code, position, irish)) {
        return *text;
    }
    const QStringList parts = position.toUpper().split(QLatin1Char(' '));
    return code + QLatin1Char(' ') + Part(parts, 0) + QLatin1Char(' ') + Part(parts, 1) +
           Part(parts, 2);
}

// "31U 500000 5600000" or "31 U 500000 5600000"; a band below N is south of the equator, which
// the utm text marks with a negative northing.
QString UtmOriginal(const QString& position) {
    static const QRegularExpression layout(
        QStringLiteral(
            R"(^\s*(\d{1,2})\s*([C-X])?\s+(\d{1,7}(?:\.\d*)?)\s+(\d{1,8}(?:\.\d*)?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = layout.match(position);
    if (!match.hasMatch()) {
        throw common::AppError(common::kTypeMismatch,
                               "the UTM position is not \"zone band easting northing\"");
    }
    const QString band = match.captured(2).toUpper();
    const bool south = !band.isEmpty() && band < QLatin1String("N");
    const auto whole = [](const QString& text) {
        return QString::number(common::ToInt32(common::NumericValue(text.toStdString())));
    };
    return QStringLiteral("utm ") + QString::number(match.captured(1).toInt()) + QLatin1Char(' ') +
           whole(match.captured(3)) + QLatin1Char(' ') + (south ? QStringLiteral("-") : QString()) +
           whole(match.captured(4));
}

} // namespace

// Peers write the easting and northing as numbers of metres, some aligned with blanks
// ("NF  9600 99401"): then, and when the two differ in length, each is padded to its five digits.
std::optional<QString> GridReferenceText(const QString& code, const QString& reference,
                                         bool irish) {
    static const QRegularExpression apart(
        QStringLiteral(R"(^\s*([A-Z]{1,2})( +)(\d{1,5})( +)(\d{1,5})\s*$)"));
    static const QRegularExpression joined(QStringLiteral(R"(^\s*([A-Z]{1,2}) *(\d+)\s*$)"));
    const QString upper = reference.toUpper();
    QString letters;
    QString digits;
    if (const auto match = apart.match(upper); match.hasMatch()) {
        letters = match.captured(1);
        QString easting = match.captured(3);
        QString northing = match.captured(5);
        const bool aligned = match.capturedLength(2) > 1 || match.capturedLength(4) > 1;
        if (aligned || easting.size() != northing.size()) {
            easting = easting.rightJustified(kGridDigits, QLatin1Char('0'));
            northing = northing.rightJustified(kGridDigits, QLatin1Char('0'));
        }
        digits = easting + northing;
    } else if (const auto whole = joined.match(upper); whole.hasMatch()) {
        letters = whole.captured(1);
        digits = whole.captured(2);
    } else {
        return std::nullopt;
    }
    if (irish && letters.size() == 1) {
        letters.prepend(QLatin1Char('I'));
    }
    return code + QLatin1Char(' ') + letters + QLatin1Char(' ') + digits;
}

QString WaypointOriginal(int grid, const QString& position) {
    switch (grid) {
    case 0:
        return DecimalDegrees(Pieces(position), position);
    case 1:
        return DegreesMinutes(Pieces(position), position);
    case 2:
        return DegreesMinutesSeconds(Pieces(position), position);
    case 3: {
        const qsizetype n = position.size();
        if (n < 13) {
            throw common::AppError(common::kInvalidCall,
                                   "the MGRS position is shorter than 13 characters");
        }
        return QStringLiteral("mgr ") + position.left(n == 14 ? 1 : 2) + QLatin1Char(' ') +
               position.mid(n - 13, 1) + QLatin1Char(' ') + position.right(12);
    }
    case 4:
        return UtmOriginal(position);
    case 5:
        return GridReference(QStringLiteral("bng"), position, false);
    case 6:
        return GridReference(QStringLiteral("itm"), position, true);
    default:
        return {};
    }
}

} // namespace exchange
