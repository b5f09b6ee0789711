/*
 * Fixed-column text helpers and the number and date forms the import readers write. Columns are
 * cut by 1-based position. Degrees are rounded to five decimals, split by ScaleFive into a whole
 * part and a fraction, and written from those. GpsDate matches one of three layouts with regular
 * expressions built once, and writes the date as year/month/day.
 */
#include "exchange/ImportText.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DistributionFormat.h"

#include <QDate>
#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace exchange {

namespace {

struct Scaled {
    bool negative = false;
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0; // five decimals
};

Scaled ScaleFive(double value) {
    const std::int64_t scaled = document::deg::ScaledHalfAway(value, 5);
    Scaled s;
    s.negative = scaled < 0;
    // Negating scaled + 1 and adding 1 after the cast gives the magnitude even for the most
    // negative int64, whose plain negation overflows; scaled -5012346 gives whole 50 and fraction
    // 12346.
    const auto magnitude = s.negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1U
                                      : static_cast<std::uint64_t>(scaled);
    s.whole = magnitude / 100000U;
    s.fraction = magnitude % 100000U;
    return s;
}

QString FixedFive(double value, int intDigits) {
    QByteArray bytes;
    AppendFixedFive(bytes, value, intDigits);
    return QString::fromLatin1(bytes);
}

} // namespace

QString Columns(QStringView text, int start, int length) {
    return ColumnsView(text, start, length).toString();
}

QStringView ColumnsView(QStringView text, int start, int length) {
    // A start before 1 or past the end, or a length of zero or less, gives an empty view; mid
    // clips a length that runs past the end, so "ABCDE" from 4 for 5 gives "DE".
    if (start < 1 || length <= 0 || start > text.size()) {
        return {};
    }
    return text.mid(start - 1, length);
}

std::string Utf8Of(QStringView text) {
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // At the first non-ASCII character the whole text is converted again through QString;
        // until then each character is stored as its own byte.
        if (c >= 0x80) {
            return text.toString().toStdString();
        }
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return bytes;
}

void AppendFixedFive(QByteArray& out, double value, int intDigits) {
    const Scaled s = ScaleFive(value);
    // A value that rounds to zero carries no sign of its own.
    const bool minus = s.negative && (s.whole != 0 || s.fraction != 0);
    out += minus ? '-' : '+';
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, s.whole).ptr;
    const auto length = static_cast<int>(end - digits);
    // Zeros pad the integer part up to intDigits: 4.5 with 3 digits gives "+004.50000".
    for (int i = length; i < intDigits; ++i) {
        out += '0';
    }
    out.append(digits, length);
    out += '.';
    char fraction[5];
    std::uint64_t rest = s.fraction;
    // Filled right to left so the fraction keeps its leading zeros: 12 is written "00012".
    for (int i = 4; i >= 0; --i) {
        fraction[i] = static_cast<char>('0' + rest % 10U);
        rest /= 10U;
    }
    out.append(fraction, 5);
}

QString LatitudeForm(double value) {
    return FixedFive(value, 2);
}

QString LongitudeForm(double value) {
    return FixedFive(value, 3);
}

QString LatLonText(std::string_view code, double lat, double lon) {
    constexpr qsizetype kRoom = 32; // "deg +50.12345 +004.12345" and a little more
    QByteArray text;
    text.reserve(kRoom);
    text.append(code.data(), static_cast<qsizetype>(code.size()));
    text += ' ';
    AppendFixedFive(text, lat, 2);
    text += ' ';
    AppendFixedFive(text, lon, 3);
    return QString::fromLatin1(text);
}

double HalvesAsWritten(QStringView text, double value) {
    // Matches exactly five decimals followed by a 5 and only zeros, with optional blanks and sign:
    // "50.301525" matches, but "50.30152" and "50.3015251" do not.
    static const QRegularExpression half(QStringLiteral(R"(^\s*[+-]?\d*\.\d{5}50*\s*$)"));
    if (!half.match(text).hasMatch()) {
        return value;
    }
    return std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);
}

QString ShortDegreeForm(double value) {
    const Scaled s = ScaleFive(value);
    const bool minus = s.negative && (s.whole != 0 || s.fraction != 0);
    QString text(QLatin1Char(minus ? '-' : '+'));
    // A whole part of 0 is left out, so -0.25 starts "-."; a zero fraction is chopped away
    // entirely, which leaves "+50.".
    if (s.whole != 0) {
        text += QString::number(s.whole);
    }
    text += QLatin1Char('.');
    QString decimals = QString::number(s.fraction).rightJustified(5, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0'))) {
        decimals.chop(1);
    }
    return text + decimals;
}

std::optional<int> GpsYear(int twoDigits) {
    if (twoDigits < 0 || twoDigits > 99) {
        return std::nullopt;
    }
    // 80 gives 1980, and 79 gives 2079.
    return twoDigits >= 80 ? 1900 + twoDigits : 2000 + twoDigits;
}

int MonthNumber(QStringView name) {
    static constexpr std::array<const char*, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (name == QLatin1String(kMonths[i])) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

namespace {

struct DateLayout {
    const char* name;
    const char* pattern; // the captures in the order given by the three places below
    int day, month, year;
};

// The three numbers are the capture indexes of day, month and year, and the ISO layout captures
// the year first, hence 3, 2, 1. The (?!\d) refuses a longer number, so "24/12/20215" does not
// match.
constexpr std::array<DateLayout, kGpsDateLayoutCount> kDateLayouts{{
    {"17-APR-02", R"(^\s*(\d{1,2})-([A-Za-z]{3})-(\d{2})(?!\d))", 1, 2, 3},
    {"24/12/2021", R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?!\d))", 1, 2, 3},
    {"2021-12-24", R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?!\d))", 3, 2, 1},
}};

// A layout outside the list reads as the first.
std::size_t LayoutIndex(int layout) {
    return static_cast<std::size_t>(layout >= 0 && layout < kGpsDateLayoutCount ? layout : 0);
}

} // namespace

QString GpsDateLayoutName(int layout) {
    return QLatin1String(kDateLayouts[LayoutIndex(layout)].name);
}

int GpsDateLength(int layout) {
    // This is the example's length: 9 for "17-APR-02" and 10 for the other two.
    return static_cast<int>(std::char_traits<char>::length(kDateLayouts[LayoutIndex(layout)].name));
}

std::optional<QString> GpsDate(QStringView text, int layout) {
    // The patterns are compiled once, at the first call, from kDateLayouts.
    static const std::array<QRegularExpression, kGpsDateLayoutCount> patterns = [] {
        std::array<QRegularExpression, kGpsDateLayoutCount> built;
        for (std::size_t i = 0; i < built.size(); ++i) {
            built[i].setPattern(QLatin1String(kDateLayouts[i].pattern));
        }
        return built;
    }();
    const std::size_t at = LayoutIndex(layout);
    const DateLayout& l = kDateLayouts[at];
    const QRegularExpressionMatch match = patterns[at].match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    int year = match.captured(l.year).toInt();
    int month = 0;
    // Only the first layout has a two-digit year and a month name. A name outside JAN to DEC gives
    // month 0, which QDate then refuses.
    if (at == 0) {
        const std::optional<int> full = GpsYear(year);
        year = full.value_or(0);
        month = MonthNumber(match.captured(l.month).toUpper());
    } else {
        month = match.captured(l.month).toInt();
    }
    const int day = match.captured(l.day).toInt();
    if (!QDate(year, month, day).isValid() || year < 1) {
        return std::nullopt;
    }
    const auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // The date is written zero-padded as year/month/day: "24/12/2021" gives "2021/12/24", and
    // "17-apr-02" gives "2002/04/17".
    return QString::number(year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('/') +
           two(month) + QLatin1Char('/') + two(day);
}

bool HoldsBinary(QStringView line) {
    for (const QChar c : line) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
            return true;
        }
    }
    return false;
}

bool HoldsBinary(QByteArrayView line) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            return true;
        }
    }
    return false;
}

QString AtLine(qint64 line, const QString& description) {
    // The line fills %1 first, so when the description is inserted at %2 its own text is not
    // substituted.
    return QStringLiteral("Line %1: %2").arg(line).arg(description);
}

} // namespace exchange
