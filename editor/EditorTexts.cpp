/*
 * Builds the record editor's number texts from whole integers rather than from locale formatting,
 * and reads numbers back from field texts. Scale rounds a value once into an unsigned magnitude
 * and a sign, and the decimal formatters split that magnitude into integer and fraction digits. A
 * value that cannot become a single or a 64-bit whole raises the overflow error.
 */
#include "editor/EditorTexts.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DistributionFormat.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace editor {

namespace {

// The magnitude of value x 10^decimals rounded half away from zero, and its sign.
struct Scaled {
    std::uint64_t magnitude = 0;
    bool negative = false;
};

Scaled Scale(double value, int decimals) {
    const std::int64_t scaled = document::deg::ScaledHalfAway(value, decimals);
    Scaled s;
    // A negative value that rounds to zero keeps its minus, as the negative section of a pattern
    // is chosen by the value, not by its rounded text.
    s.negative = value < 0;
    // Adding one after negating keeps the negation in range even for the smallest int64, where
    // -scaled itself would overflow.
    s.magnitude = scaled < 0 ? static_cast<std::uint64_t>(-(scaled + 1)) + 1U
                             : static_cast<std::uint64_t>(scaled);
    return s;
}

QString Sign(bool negative) {
    return negative ? QStringLiteral("-") : QStringLiteral("+");
}

float ToSingle(double value) {
    // The single conversion is refused for infinities, NaN and magnitudes beyond the float range,
    // so CStrSingle never sees an overflowed value.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        throw common::AppError(common::kOverflow);
    }
    return static_cast<float>(value);
}

} // namespace

double CommaValue(const QString& text) {
    return common::CommaNumericValue(text.toStdString());
}

double PlainValue(const QString& text) {
    return common::NumericValue(text.toStdString());
}

bool BeginsWithNumber(const QString& text) {
    // Blanks are removed before the checks, so " - 4 .5" is tested as "-4.5".
    QString s = text;
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        ++i;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
    }
    return i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9');
}

QString GeneralText(double value) {
    return QString::fromStdString(common::CStrSingle(ToSingle(value)));
}

QString SignedGeneralText(double value) {
    const QString text = GeneralText(value);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text;
}

// 50.5 scales to 5050000: whole 50, fraction "50000" chopped to "5", giving "+50.5". 0.5 has whole
// 0 and so no integer digit: "+.5".
QString FiveDecimalText(double value) {
    const Scaled s = Scale(value, 5);
    const std::uint64_t whole = s.magnitude / 100000U;
    QString fraction = QString::number(s.magnitude % 100000U).rightJustified(5, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    return Sign(s.negative) + (whole == 0 ? QString() : QString::number(whole)) + QLatin1Char('.') +
           fraction;
}

QString PaddedFiveDecimalText(double value, int integerDigits) {
    const Scaled s = Scale(value, 5);
    return Sign(s.negative) +
           QString::number(s.magnitude / 100000U).rightJustified(integerDigits, QLatin1Char('0')) +
           QLatin1Char('.') +
           QString::number(s.magnitude % 100000U).rightJustified(5, QLatin1Char('0'));
}

QString SecondsText(double seconds) {
    // 5.26 scales to 53: "05", ".", "3", then the apostrophes, giving "05.3''". A positive value
    // gets no sign.
    const Scaled s = Scale(seconds, 1);
    return (s.negative ? QStringLiteral("-") : QString()) +
           QString::number(s.magnitude / 10U).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char('.') + QString::number(s.magnitude % 10U) + QStringLiteral("''");
}

QString WholeText(double wholeValue) {
    // The 9.0e18 bound keeps the cast below the int64 maximum. The cast drops any fraction toward
    // zero.
    if (!std::isfinite(wholeValue) || std::fabs(wholeValue) >= 9.0e18) {
        throw common::AppError(common::kOverflow);
    }
    return QString::number(static_cast<std::int64_t>(wholeValue));
}

QString FiveDigitText(double wholeValue) {
    // The absolute value is padded before the sign is added, so -450 gives "-00450" rather than
    // "0-450".
    const QString digits = WholeText(std::fabs(wholeValue)).rightJustified(5, QLatin1Char('0'));
    return wholeValue < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace editor
