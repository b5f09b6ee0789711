/*
 * Writes and reads the fixed-column text lines of a distribution file. On output, each Column
 * function turns an optional value into text of a set width: ScaledHalfAway rounds numbers half
 * away from zero, ZeroPadded pads them, and FormateCoord and ZerosEnBlancs turn leading zeros into
 * blanks. A value that cannot fit becomes a marker or an overflow error. On input, SplitRecordLine
 * cuts a byte line at 1-based columns through Mid, and the helpers below it read numbers, period
 * marks, end markers and datum codes from the pieces. PeriodLine and PeriodSchemeFromLine write
 * and read the period-scheme line at matching column positions.
 */
#include "document/DistributionFormat.h"

#include "common/AppError.h"
#include "common/Numeric.h"

#include <cmath>
#include <string_view>

namespace document::deg {

namespace {

// The index is the number of decimals, so ScaledHalfAway accepts 0 to 9; each of these powers is
// exact in a double.
constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Old ellipsoid names of the datum column and the datum each stands for.
struct OldName {
    std::string_view name;
    std::string_view datum;
};
// Searched in order by DatumOfOldName, which compares the right-trimmed column with each name
// exactly, case included.
constexpr OldName kOldNames[] = {
    {"HAYFO", "EUR-M"}, {"WGS84", "WGS84"}, {"AIRY", "OGB-M"},  {"AIRMO", "IRL"},
    {"AUSTR", "AUG"},   {"BESSE", "TOY-M"}, {"CLA66", "NAS-C"}, {"CLA80", "NTF"},
    {"EVERE", "IND-B"}, {"EVEMO", "KEA"},   {"WGS72", "WGS72"},
};

QByteArrayView View(std::string_view text) {
    return QByteArrayView(text.data(), text.size());
}

// Mid(line, first, length) of the old platform on bytes: 1-based, cut at the end of the line.
QByteArrayView Mid(QByteArrayView line, qsizetype first, qsizetype length = -1) {
    // Example: Mid("ABCDE", 4, 5) starts at index 3 and, running past the end, gives "DE";
    // Mid("ABC", 5) gives an empty view.
    const qsizetype start = first - 1;
    if (start >= line.size()) {
        return {};
    }
    if (length < 0 || start + length > line.size()) {
        length = line.size() - start;
    }
    return line.sliced(start, length);
}

QByteArrayView LeftTrimmed(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return text.sliced(i);
}

QByteArrayView RightTrimmed(QByteArrayView text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == ' ') {
        --n;
    }
    return text.first(n);
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only the text is upper-cased, so the prefix must be written in capitals for the match to ignore
// case.
bool StartsWithNoCase(QByteArrayView text, std::string_view prefix) {
    if (text.size() < static_cast<qsizetype>(prefix.size())) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[static_cast<qsizetype>(i)]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The digits of a whole number, at least `width` of them, after a "-" for a negative one.
QString ZeroPadded(std::int64_t value, int width) {
    const bool negative = value < 0;
    // -(value + 1) cannot overflow even for the lowest int64, and the 1 is added back as unsigned;
    // e.g. -5 gives 4 + 1 = 5 and, with width 4, "-0005", since width counts digits only.
    const auto magnitude =
        static_cast<std::uint64_t>(negative ? -(value + 1) : value) + (negative ? 1U : 0U);
    QString digits = QString::number(magnitude).rightJustified(width, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A number rounded to 5 decimals with its sign character and at least `intDigits` integer digits.
QString FixedFive(double value, QChar plusSign, int intDigits) {
    // Example: 12.345678 scales to 1234567.8 and rounds to 1234568, giving whole 12 and fraction
    // 34568, so "+12.34568" with two integer digits; -3.5 with three digits gives "-003.50000".
    const std::int64_t scaled = ScaledHalfAway(value, 5);
    const bool negative = scaled < 0;
    const auto magnitude = negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1U
                                    : static_cast<std::uint64_t>(scaled);
    const QString whole =
        QString::number(magnitude / 100000U).rightJustified(intDigits, QLatin1Char('0'));
    const QString fraction =
        QString::number(magnitude % 100000U).rightJustified(5, QLatin1Char('0'));
    return (negative ? QChar(QLatin1Char('-')) : plusSign) + whole + QLatin1Char('.') + fraction;
}

// The position column: the formatted value, or the no-position marker when it does not fit.
QString PositionColumn(std::optional<double> value, QChar plusSign, int intDigits, int width) {
    // The marker fills the whole width, so the columns after it stay in place.
    const QString marker = QStringLiteral("999").rightJustified(width, QLatin1Char(' '));
    if (!value || !std::isfinite(*value)) {
        return marker;
    }
    QString text;
    // ScaledHalfAway throws for a product at or beyond 9e18; such a value gets the marker too.
    try {
        text = FixedFive(*value, plusSign, intDigits);
    } catch (const common::AppError&) {
        return marker;
    }
    // FormateCoord keeps the length, so the text is kept only when sign, integer digits, point and
    // five decimals add up to exactly width; a value needing more than intDigits integer digits
    // comes out longer.
    FormateCoord(text);
    return text.size() == width ? text : marker;
}

QString LeftAligned(const std::optional<QString>& text, int width) {
    if (!text) {
        return QString(width, QLatin1Char(' '));
    }
    // Cut to width first, then padded with blanks, so "ABC" with width 5 gives "ABC  ".
    return text->left(width).leftJustified(width, QLatin1Char(' '));
}

} // namespace

// Case is ignored: "<dovazov" matches too.
bool IsCurrentLayout(QByteArrayView firstLine) {
    return StartsWithNoCase(firstLine, "<DOVAZOV");
}

QString DelimitedField(QStringView line) {
    // Leading blanks and tabs are skipped. A quoted field runs to the next quote, or to the end
    // when none closes it, and keeps its commas: "  "A, B" ,x" gives "A, B". Otherwise the field
    // runs to the first comma with trailing blanks and tabs cut: " 12 ,3" gives "12".
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) {
        ++i;
    }
    if (i < line.size() && line[i] == QLatin1Char('"')) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
        return (close < 0 ? line.sliced(i + 1) : line.sliced(i + 1, close - i - 1)).toString();
    }
    const qsizetype comma = line.indexOf(QLatin1Char(','), i);
    return WithoutTrailingBlanks(comma < 0 ? line.sliced(i) : line.sliced(i, comma - i)).toString();
}

QStringView WithoutTrailingBlanks(QStringView line) {
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == QLatin1Char(' ') || line[end - 1] == QLatin1Char('\t'))) {
        --end;
    }
    return line.first(end);
}

QString PeriodLine(const PeriodScheme& scheme, int year) {
    // The layouts put the first "0 - 0" and the pivot years at the columns PeriodSchemeFromLine
    // looks for; e.g. option 1 with PivotYear1 1990 and year 2024 gives " 0000 - 1989   1990 -
    // 2024   0 - 0", whose "0 - 0" starts at index 29.
    const QString y = ZeroPadded(year, 4);
    const QString head = QStringLiteral(" 0000 - ");
    switch (scheme.PeriodOption) {
    case 1:
        return head + ZeroPadded(scheme.PivotYear1 - 1, 4) + QStringLiteral("   ") +
               ZeroPadded(scheme.PivotYear1, 4) + QStringLiteral(" - ") + y +
               QStringLiteral("   0 - 0");
    case 2:
        return head + ZeroPadded(scheme.PivotYear1 - 1, 4) + QStringLiteral("   ") +
               ZeroPadded(scheme.PivotYear1, 4) + QStringLiteral(" - ") +
               ZeroPadded(scheme.PivotYear2 - 1, 4) + QStringLiteral("   ") +
               ZeroPadded(scheme.PivotYear2, 4) + QStringLiteral(" - ") + y;
    default:
        // Option 0, and any other option value: the year is followed by "0 - 0" at index 15.
        return head + y + QStringLiteral("   0 - 0   0 - 0");
    }
}

std::optional<PeriodScheme> PeriodSchemeFromLine(QStringView line, const PeriodScheme& current) {
    // Reads four characters at a 1-based column; a text YearFromText rejects is raised as an
    // overflow error.
    auto year = [&](qsizetype column) {
        const std::optional<std::int16_t> value = YearFromText(line.mid(column - 1, 4).toString());
        if (!value) {
            throw common::AppError(common::kOverflow);
        }
        return *value;
    };
    // The index of the first "0 - 0" picks the option, as PeriodLine writes it: 15 for option 0,
    // 29 for option 1 with its pivot at column 16, and none for option 2 with pivots at columns 16
    // and 30. Any other index gives nullopt, and fields the line does not carry keep their values
    // from current.
    const qsizetype found = line.indexOf(u"0 - 0");
    PeriodScheme scheme = current;
    if (found == 15) {
        scheme.PeriodOption = 0;
    } else if (found == 29) {
        scheme.PeriodOption = 1;
        scheme.PivotYear1 = year(16);
    } else if (found < 0) {
        scheme.PeriodOption = 2;
        scheme.PivotYear1 = year(16);
        scheme.PivotYear2 = year(30);
    } else {
        return std::nullopt;
    }
    return scheme;
}

std::int64_t ScaledHalfAway(double value, int decimals) {
    if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) {
        throw common::AppError(common::kInvalidCall);
    }
    const double scale = kPowersOfTen[decimals];
    const double product = value * scale;
    // 9e18 stays below the int64 limit even after the 1 added in rounding.
    if (!std::isfinite(product) || std::fabs(product) >= 9.0e18) {
        throw common::AppError(common::kOverflow);
    }
    // value * scale == product + error exactly, so the half can be judged without rounding error.
    const double error = std::fma(value, scale, -product);
    // A product of exactly 0 takes its sign from the error; such a tiny value still rounds to 0.
    const bool negative = product < 0 || (product == 0 && error < 0);
    const double magnitude = std::fabs(product);
    const double whole = std::floor(magnitude);
    // The distance past the half is corrected by the error measured toward the magnitude. A
    // product that landed on .5 while the true value lies just below gives a negative result and
    // rounds down. Example: 1.25 with 1 decimal gives product 12.5, error 0, beyondHalf 0, hence
    // 13; -1.25 gives -13.
    const double beyondHalf = ((magnitude - whole) - 0.5) + (negative ? -error : error);
    const auto rounded = static_cast<std::int64_t>(whole) + (beyondHalf >= 0 ? 1 : 0);
    return negative ? -rounded : rounded;
}

void FormateCoord(QString& text) {
    // A comma decimal separator becomes a point first.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        text[comma] = QLatin1Char('.');
    }
    if (text.isEmpty()) {
        return;
    }
    const QChar sign = text[0];
    // Zeros after the sign are skipped up to the first non-zero character or the zero just before
    // the point. The sign moves right over them, blanks fill in front, and the length is kept:
    // "-003.50000" gives "  -3.50000", and "+00.5" gives " +0.5".
    qsizetype i = 2; // 1-based, as the old code counted
    while (i <= text.size()) {
        if (text.mid(i - 1, 2) == QLatin1String("0.") || text[i - 1] != QLatin1Char('0')) {
            break;
        }
        ++i;
    }
    // i stays 2 when the character after the sign is already significant, and nothing moves.
    if (i >= 3) {
        text = QString(i - 2, QLatin1Char(' ')) + sign + text.mid(i - 1);
    }
}

void ZerosEnBlancs(QString& text, int start) {
    // start is 1-based; a start at or past the last character leaves the text as it is.
    if (start < 1 || start >= text.size()) {
        return;
    }
    // Only the run of zeros from start is blanked, so "00042" from start 1 gives "   42".
    for (qsizetype i = start - 1; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('0')) {
            break;
        }
        text[i] = QLatin1Char(' ');
    }
}

QString PeriodColumn(std::optional<std::int16_t> period) {
    if (!period) {
        // No period gives one blank, keeping the one-column width.
        return QStringLiteral(" ");
    }
    if (*period < 0 || *period > 9) {
        throw common::AppError(common::kOverflow, "Overflow: the period " +
                                                      std::to_string(*period) +
                                                      " does not fit its one column");
    }
    return QString::number(*period);
}

QString LatitudeColumn(std::optional<double> latitude) {
    return PositionColumn(latitude, QLatin1Char('+'), 2, kLatitudeWidth);
}

QString LongitudeColumn(std::optional<double> longitude) {
    return PositionColumn(longitude, QLatin1Char(' '), 3, kLongitudeWidth);
}

QString CountColumn(std::optional<std::int64_t> count) {
    // Zero and no count give the same text.
    const QString zero = QStringLiteral("    0");
    if (!count || *count == 0) {
        return zero;
    }
    // -9999 is the lowest count that fits five characters with its minus sign.
    if (*count > 99999 || *count < -9999) {
        throw common::AppError(common::kOverflow, "Overflow: the count " + std::to_string(*count) +
                                                      " does not fit its five columns");
    }
    if (*count < 0) {
        return QString::number(*count).rightJustified(kCountWidth, QLatin1Char(' '));
    }
    // Example: 42 gives "00042", then "   42"; -37 is right-justified as "  -37" above.
    QString text = ZeroPadded(*count, kCountWidth);
    ZerosEnBlancs(text, 1);
    return text;
}

QString DateColumn(const std::optional<QString>& date) {
    return LeftAligned(date, kDateWidth);
}

QString SexColumn(const std::optional<QString>& sex) {
    return LeftAligned(sex, 1);
}

QString DatumColumn(const std::optional<QString>& datum) {
    return LeftAligned(datum, kDatumWidth);
}

QString OriginalColumn(const std::optional<QString>& original) {
    return LeftAligned(original, kOriginalWidth);
}

QString CommentColumn(const std::optional<QString>& comment) {
    return comment ? SingleLine(*comment) : QString();
}

QString SingleLine(const QString& text) {
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
        return text;
    }
    QString line = text;
    // CRLF pairs are replaced first, so each becomes one space rather than two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

RecordLineColumns SplitRecordLine(QByteArrayView line) {
    // Columns are 1-based: period at 1, latitude from 3, longitude from 12, counts from 22 and 27,
    // each number piece without its leading blanks. The optional pieces are set only when the line
    // reaches them, so a short line leaves them unset rather than empty.
    RecordLineColumns c;
    c.period = Mid(line, 1, 1);
    c.latitude = LeftTrimmed(Mid(line, 3, kLatitudeWidth));
    c.longitude = LeftTrimmed(Mid(line, 12, kLongitudeWidth));
    c.n1 = LeftTrimmed(Mid(line, 22, kCountWidth));
    c.n2 = LeftTrimmed(Mid(line, 27, kCountWidth));
    const qsizetype length = line.size();
    if (length > kShortLineLength) {
        c.date = Mid(line, 32, kDateWidth);
    }
    // line[41] is column 42.
    if (length >= 42 && line[41] != ' ') {
        c.sex = Mid(line, 42, 1); // a blank column means no value
    }
    if (length > 42) {
        c.datum = Mid(line, 43, kDatumWidth);
    }
    if (length > 47) {
        c.original = Mid(line, 48, kOriginalWidth);
    }
    if (length > kFixedColumnsLength) {
        c.comment = Mid(line, kFixedColumnsLength + 1);
    }
    return c;
}

bool IsEndMarker(QByteArrayView line) {
    // Only a short line can be the end marker; "FIN DU" may stand anywhere in it, in any case.
    if (line.size() > kShortLineLength) {
        return false;
    }
    for (qsizetype i = 0; i + 6 <= line.size(); ++i) {
        if (StartsWithNoCase(line.sliced(i), "FIN DU")) {
            return true;
        }
    }
    return false;
}

double ColumnNumber(QByteArrayView text, bool commaIsPoint) {
    // A piece with no number at its start reads as 0; ColumnNumberAtStart keeps that case apart.
    return ColumnNumberAtStart(text, commaIsPoint).value_or(0.0);
}

std::optional<double> ColumnNumberAtStart(QByteArrayView text, bool commaIsPoint) {
    const std::string_view view(text.data(), static_cast<size_t>(text.size()));
    return commaIsPoint ? common::CommaNumberAtStart(view) : common::NumberAtStart(view);
}

bool IsPeriodColumn(QByteArrayView period) {
    // Exactly one byte, a blank or a digit, as PeriodColumn writes it.
    return period.size() == 1 && (period[0] == ' ' || (period[0] >= '0' && period[0] <= '9'));
}

std::optional<QByteArrayView> DatumOfOldName(QByteArrayView datum) {
    const QByteArrayView name = RightTrimmed(datum);
    for (const OldName& old : kOldNames) {
        if (name == View(old.name)) {
            return View(old.datum);
        }
    }
    return std::nullopt;
}

std::optional<QByteArrayView> DatumOfSystem(QByteArrayView original, bool olderLayout) {
    if (original.isEmpty()) {
        return std::nullopt;
    }
    struct SystemDatum {
        std::string_view code;
        std::string_view datum;
        bool olderOnly;
    };
    static constexpr SystemDatum kSystems[] = {
        {"GRP", "NTF", false},   {"BNG", "OGB-M", false}, {"ITM", "IRL", false},
        {"LMB", "BEL72", false}, {"IFB", "BEL72", false}, {"UTM", "EUR-M", true},
        {"MGR", "EUR-M", true},
    };
    // The first code in table order that the original starts with wins, case ignored; UTM and MGR
    // count only for the older layout.
    for (const SystemDatum& s : kSystems) {
        if ((!s.olderOnly || olderLayout) && StartsWithNoCase(original, s.code)) {
            return View(s.datum);
        }
    }
    return std::nullopt;
}

} // namespace document::deg
