/*
 * Reads numbers out of text and writes them back in the old platform's forms. Scan takes a sign,
 * digits, one point and an optional exponent, building a string std::from_chars accepts, and
 * tracks the decimal position of the leading digit. ValueOf uses that position to tell an overflow
 * (error 6) from an underflow, which reads as 0. The lenient readers drop blanks first and take
 * whatever number starts the text; the strict ones require the whole trimmed text to be a number.
 * Writing goes through CStrSignificant's printf digits, or, for singles, through SevenDigits'
 * exact 128-bit rounding, then lays the digits out plain or with an exponent.
 */
#include "common/Numeric.h"

#include "common/AppError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace common {

namespace {

// The lenient readers drop these characters anywhere in a text. A carriage return is not among
// them, so "1\r2" stops at the "\r" and reads 1.
bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The wider set, trimmed only from the two ends of a text by the strict readers.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// EOrD also accepts "d" or "D" as the exponent mark, so the lenient "1D3" reads 1000; the strict
// readers take only "e" or "E".
enum class Exponents { EOnly, EOrD };

// A number read from the start of a text: sign, digits with at most one ".", and an exponent when
// one with digits follows.
struct Scanned {
    std::string number;  // for from_chars: "-0123.45e-6" (a 0 before the digits, "e" exponent)
    std::size_t end = 0; // where the number ends in the text
    bool digits = false; // whether any digit was read
    long magnitude = 0;  // where the leading digit stands: above 0 for a number of 1 or more
};

Scanned Scan(std::string_view s, Exponents exponents) {
    Scanned out;
    std::size_t pos = 0;
    // A sign is read only at the very start; a second sign ends the scan with no digits, so "+-1"
    // holds no number.
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        if (s[pos] == '-') {
            out.number += '-';
        }
        ++pos;
    }
    out.number += '0'; // from_chars wants a digit before the point: ".5" reads as "0.5"
    bool seenPoint = false;
    bool seenNonZero = false;
    // The digits before the point from the first non-zero one; for a number below 1, minus the
    // zeros between the point and its first non-zero digit.
    long leadingPosition = 0;
    // For "123.4", leadingPosition ends at 3. For "0.004", the two zeros after the point bring it
    // to -2. Zeros before the point never count, so "00.5" leaves it at 0.
    while (pos < s.size()) {
        const char c = s[pos];
        if (IsDigit(c)) {
            out.digits = true;
            out.number += c;
            seenNonZero = seenNonZero || c != '0';
            if (seenNonZero && !seenPoint) {
                ++leadingPosition;
            } else if (!seenNonZero && seenPoint) {
                --leadingPosition;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            out.number += c;
        } else {
            break;
        }
        ++pos;
    }
    out.end = pos;
    // No exponent is looked for without digits, so "e5" and "." hold no number.
    if (!out.digits || pos >= s.size()) {
        out.magnitude = leadingPosition;
        return out;
    }
    const char e = s[pos];
    const bool exponent =
        e == 'e' || e == 'E' || (exponents == Exponents::EOrD && (e == 'd' || e == 'D'));
    // An exponent mark with no digits after it stays out of the number and out of `end`. So "12e"
    // reads 12 leniently but fails the strict test.
    std::size_t p = pos + 1;
    long power = 0;
    bool negative = false;
    if (exponent && p < s.size() && (s[p] == '+' || s[p] == '-')) {
        negative = s[p] == '-';
        ++p;
    }
    if (exponent && p < s.size() && IsDigit(s[p])) {
        std::string text = negative ? "e-" : "e";
        for (; p < s.size() && IsDigit(s[p]); ++p) {
            text += s[p];
            // The cap keeps a long run of exponent digits from overflowing `power`; from_chars
            // still sees every digit.
            power = std::min(power * 10 + (s[p] - '0'), 1'000'000L);
        }
        out.number += text;
        out.end = p;
    }
    // For "0.05e3", leadingPosition -1 plus 3 gives 2, the leading-digit position of 50. This lets
    // an out-of-range result be sorted into too large or too small.
    out.magnitude = leadingPosition + (negative ? -power : power);
    return out;
}

// The double of a scanned number: error 6 beyond the range, 0 below it.
double ValueOf(const Scanned& scanned) {
    double value = 0.0;
    const std::string& n = scanned.number;
    const auto result = std::from_chars(n.data(), n.data() + n.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // A magnitude of 0 or less means the value is below 1, so the range error can only be an
        // underflow.
        if (scanned.magnitude <= 0) {
            return 0.0; // too small: reads as zero
        }
        throw AppError(kOverflow);
    }
    return value;
}

// An "&H" or "&O" literal's value, `digits` being what follows the prefix.
std::optional<double> RadixValue(std::string_view digits, bool hex) {
    unsigned long long bits = 0;
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(first, last, bits, hex ? 16 : 8);
    // More than 32 bits of value, or too many digits for 64 bits, is the overflow error 6.
    if (error == std::errc::result_out_of_range || (error == std::errc() && bits > 0xFFFFFFFFULL)) {
        throw AppError(kOverflow);
    }
    // Any non-digit after the prefix leaves no number: "&HG1" gives nothing.
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    // Four hexadecimal digits or fewer, or an octal value within 16 bits, is reinterpreted as
    // signed 16-bit: "&HFFFF" is 65535 and gives -1. "&H0FFFF" has five digits, so it takes the
    // 32-bit form and gives 65535.
    if (bits <= 0xFFFFULL && (!hex || digits.size() <= 4)) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

template <typename Int> Int RoundToInteger(double value) {
    if (!std::isfinite(value)) {
        throw AppError(kOverflow);
    }
    // ToInt16(2.5) is 2 and ToInt16(3.5) is 4. The range test is on the rounded value, so 32767.4
    // passes, while 32767.5 rounds to 32768 and overflows.
    const double rounded = std::nearbyint(value); // default mode: halves to even
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        throw AppError(kOverflow);
    }
    return static_cast<Int>(rounded);
}

} // namespace

std::string CStrSignificant(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) {
        return "0";
    }
    char buffer[64];
    // printf rounds to `digits` significant digits in scientific form; the text is then rebuilt
    // from its digits and exponent.
    std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, value);
    // buffer: [-]d.dddddE[+-]xx
    std::string text(buffer);
    const auto ePos = text.find('E');
    const int exponent = std::stoi(text.substr(ePos + 1));
    std::string mantissa = text.substr(0, ePos);
    const bool negative = mantissa[0] == '-';
    if (negative) {
        mantissa.erase(0, 1);
    }
    std::string significant;
    for (char c : mantissa) {
        if (IsDigit(c)) {
            significant += c;
        }
    }
    // Trailing zeros are dropped, keeping at least one digit.
    while (significant.size() > 1 && significant.back() == '0') {
        significant.pop_back();
    }
    std::string out;
    // With 15 digits, 1E15 prints "1E+15" but 1E14 prints as fifteen plain digits. Likewise 1E-16
    // prints "1E-16" but 1E-15 prints ".000000000000001".
    if (exponent >= digits || exponent < -digits) {
        out = significant.substr(0, 1);
        if (significant.size() > 1) {
            out.append(".").append(significant, 1);
        }
        char expText[16];
        std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        out += expText;
    } else if (exponent < 0) {
        // One zero fewer than the negated exponent follows the point: 0.05 (exponent -2) gives
        // ".05".
        out.assign(".").append(static_cast<size_t>(-exponent - 1), '0').append(significant);
    } else {
        const auto intDigits = static_cast<size_t>(exponent + 1);
        // Digits that end before the point are padded with zeros: 1200 has the digits "12" and
        // four integer places, giving "1200". Otherwise the point splits them.
        if (significant.size() <= intDigits) {
            out.assign(significant).append(intDigits - significant.size(), '0');
        } else {
            out.assign(significant, 0, intDigits).append(".").append(significant, intDigits);
        }
    }
    return negative ? "-" + out : out;
}

namespace {

using Wide = unsigned __int128;

// 10^0 to 10^32, all below 2^107.
constexpr std::array<Wide, 33> kWidePowers = [] {
    std::array<Wide, 33> powers{};
    Wide p = 1;
    for (Wide& power : powers) {
        power = p;
        p *= 10U;
    }
    return powers;
}();

constexpr std::uint32_t kSevenDigits = 10'000'000U;
constexpr std::uint32_t kSixDigits = 1'000'000U;

// The seven significant digits of a single: |value| = mantissa * 2^power, rounded to
// digits * 10^(exponent - 6) with halves to even, as the C library prints it, in exact integer
// arithmetic. False for the values too small for it (below about 1E-25), left to the C library.
bool SevenDigits(std::uint32_t mantissa, int power, std::uint32_t& digits, int& exponent) {
    // floor(log10(2) * the position of the leading bit), one off at most.
    const int leadingBit = 31 - std::countl_zero(mantissa) + power;
    exponent = static_cast<int>(std::floor(leadingBit * 0.30102999566398120));
    // Each miss moves the estimate by one and tries again. A quotient under 1,000,000 means the
    // exponent was one too high; one of 10,000,000 or more means it was one too low.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int scale = 6 - exponent; // value * 10^scale has seven digits before the point
        Wide quotient = 0;
        int beyondHalf = -1; // the rest against one half: -1 below (none), 0 equal, 1 above
        // A scale above 31 would run past the table of powers, and a shift of more than 126 bits
        // past the 128-bit width. Either case hands the value back to the C library.
        if (scale > 31 || (scale >= 0 && power < -126)) {
            return false;
        }
        if (scale >= 0) {
            Wide n = static_cast<Wide>(mantissa) * kWidePowers[static_cast<std::size_t>(scale)];
            if (power >= 0) {
                quotient = n << power;
            } else {
                const int shift = -power;
                quotient = n >> shift;
                const Wide rest = n & ((static_cast<Wide>(1) << shift) - 1U);
                const Wide half = static_cast<Wide>(1) << (shift - 1);
                // The bits shifted out are the fraction, and comparing them with the half bit
                // decides rounding: with shift 3, a rest of 5 against a half of 4 rounds up.
                beyondHalf = rest > half ? 1 : (rest == half ? 0 : -1);
            }
        } else {
            const Wide divisor = kWidePowers[static_cast<std::size_t>(-scale)];
            const Wide n = static_cast<Wide>(mantissa) << power; // power > 0 for 1E7 and more
            quotient = n / divisor;
            const Wide rest = n % divisor;
            beyondHalf = 2U * rest > divisor ? 1 : (2U * rest == divisor ? 0 : -1);
        }
        if (quotient < kSixDigits) {
            --exponent;
            continue;
        }
        if (quotient >= kSevenDigits) {
            ++exponent;
            continue;
        }
        digits = static_cast<std::uint32_t>(quotient);
        // A rest of exactly one half rounds up only an odd quotient.
        if (beyondHalf > 0 || (beyondHalf == 0 && (digits & 1U) != 0)) {
            ++digits;
        }
        // Rounding 9999999 up carries into an eighth digit, so the digits become 1000000 and the
        // exponent goes up by one.
        if (digits == kSevenDigits) {
            digits = kSixDigits;
            ++exponent;
        }
        return true;
    }
    return false;
}

} // namespace

double NumericValue(std::string_view text) {
    return NumberAtStart(text).value_or(0.0);
}

std::optional<double> NumberAtStart(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (!IsSkipped(c)) {
            s += c;
        }
    }
    const Scanned scanned = Scan(s, Exponents::EOrD);
    return scanned.digits ? std::optional<double>(ValueOf(scanned)) : std::nullopt;
}

std::optional<double> CommaNumberAtStart(std::string_view text) {
    if (text.find(',') == std::string_view::npos) {
        return NumberAtStart(text);
    }
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    return NumberAtStart(s);
}

double CommaNumericValue(std::string_view text) {
    return CommaNumberAtStart(text).value_or(0.0);
}

std::optional<double> StrictNumber(std::string_view text, RadixPrefixes prefixes) {
    const std::string_view s = Trimmed(text);
    if (prefixes == RadixPrefixes::Read && s.size() > 2 && s[0] == '&') {
        const char kind = static_cast<char>(s[1] | 0x20); // lower case
        if (kind == 'h' || kind == 'o') {
            return RadixValue(s.substr(2), kind == 'h');
        }
    }
    const Scanned scanned = Scan(s, Exponents::EOnly);
    if (!scanned.digits || scanned.end != s.size()) {
        return std::nullopt;
    }
    return ValueOf(scanned);
}

// Only the form is checked, never the value, so "1E999" passes here while StrictNumber raises
// error 6 for it. "&H" literals fail here.
bool IsStrictNumber(std::string_view text) {
    const std::string_view s = Trimmed(text);
    const Scanned scanned = Scan(s, Exponents::EOnly);
    return scanned.digits && scanned.end == s.size();
}

std::int16_t ToInt16(double value) {
    return RoundToInteger<std::int16_t>(value);
}
std::int32_t ToInt32(double value) {
    return RoundToInteger<std::int32_t>(value);
}

// IntPart(-1.5) is -2, while FixPart(-1.5) is -1.
double IntPart(double value) {
    return std::floor(value);
}
double FixPart(double value) {
    return std::trunc(value);
}

std::string CStrSingle(float value) {
    if (value == 0.0F || !std::isfinite(value)) {
        return "0";
    }
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t biased = bits >> 23 & 0xFFU;
    // Subnormals (biased exponent 0) have no hidden bit and the fixed power -149. Normals add the
    // hidden bit 2^23 and use biased - 150, so 1.0F (biased 127) is 0x800000 times 2^-23.
    const std::uint32_t mantissa = biased == 0 ? bits & 0x7FFFFFU : (bits & 0x7FFFFFU) | 0x800000U;
    const int power = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    std::uint32_t digits = 0;
    int exponent = 0;
    if (!SevenDigits(mantissa, power, digits, exponent)) {
        return CStrSignificant(static_cast<double>(value), 7);
    }
    char significant[8];
    // The seven digits are written right to left, then trailing zeros are trimmed from `count`:
    // 1.5F has the digits 1500000 and a count of 2.
    int count = 7;
    for (int i = 6; i >= 0; --i) {
        significant[i] = static_cast<char>('0' + digits % 10U);
        digits /= 10U;
    }
    while (count > 1 && significant[count - 1] == '0') {
        --count;
    }
    char text[24];
    int n = 0;
    if ((bits >> 31) != 0U) {
        text[n++] = '-';
    }
    // The exponent form applies from 1E7 up and below 1E-7. Two exponent digits suffice, since a
    // single stays under 1E39 and values below about 1E-25 went to the C library.
    if (exponent >= 7 || exponent < -7) {
        text[n++] = significant[0];
        if (count > 1) {
            text[n++] = '.';
            for (int i = 1; i < count; ++i) {
                text[n++] = significant[i];
            }
        }
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text[n++] = 'E';
        text[n++] = exponent < 0 ? '-' : '+';
        text[n++] = static_cast<char>('0' + magnitude / 10);
        text[n++] = static_cast<char>('0' + magnitude % 10);
    } else if (exponent < 0) {
        // 0.5F (exponent -1) gives ".5"; 0.05F gives ".05".
        text[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) {
            text[n++] = '0';
        }
        for (int i = 0; i < count; ++i) {
            text[n++] = significant[i];
        }
    } else {
        // The integer part is padded with zeros up to the point, and any remaining digits follow
        // it. 1234.5F (digits 1234500, count 5) gives "1234.5"; 1200000F gives "1200000".
        for (int i = 0; i <= exponent || i < count; ++i) {
            if (i == exponent + 1) {
                text[n++] = '.';
            }
            text[n++] = i < count ? significant[i] : '0';
        }
    }
    return std::string(text, static_cast<std::size_t>(n));
}

std::string StrSingle(float value) {
    const std::string text = CStrSingle(value);
    // Non-negative values, zero and -0 included, get the leading blank; a negative value already
    // starts with "-".
    return value < 0 ? text : " " + text;
}

std::string CStrDouble(double value) {
    return CStrSignificant(value, 15);
}

} // namespace common
