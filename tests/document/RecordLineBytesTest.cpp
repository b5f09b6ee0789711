/*
 * Checks that the deg byte writers produce exactly the Windows-1252 encoding of what the matching
 * QString column functions give, for latitudes, longitudes, counts, fixed-width texts and
 * comments. Each case feeds one input to both paths. The byte writer appends to a std::string, and
 * the column's text is encoded with EncodeWindows1252 and compared. Texts reach the byte writers
 * as raw UTF-8 and the text columns as decoded QStrings. A final test pins a few literal byte
 * results, so that both paths cannot agree on the same wrong answer.
 */
#include "document/RecordLineBytes.h"

#include "document/DistributionFormat.h"
#include "platform/Windows1252.h"

#include <QString>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace deg = document::deg;

// Turns a column's QString into code-page bytes held in a std::string, so it compares directly
// with what a byte writer appended.
std::string Encoded(const QString& text) {
    const QByteArray bytes = platform::EncodeWindows1252(text);
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// An absent text stays absent, so the text column sees the same null the byte writer gets.
std::optional<QString> Decoded(std::optional<std::string_view> utf8) {
    if (!utf8) {
        return std::nullopt;
    }
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

template <typename Append, typename Value> std::string Bytes(Append append, const Value& value) {
    std::string out = "x"; // appended to, never replaced
    append(out, value);
    // Drops the leading "x" marker. A writer that assigned instead of appending would have lost
    // it, and the result would then differ from the encoded column.
    return out.substr(1);
}

// The byte columns give what the text columns give, encoded, for positions of every kind.
TEST(RecordLineBytes, PositionsAsTheTextColumns) {
    const double inf = std::numeric_limits<double>::infinity();
    // Fixed cases sit where formatting is likely to slip: signed zeros, values that round across
    // five decimals or across 100 and 1000, huge magnitudes, infinities, NaN and the smallest
    // denormal.
    std::vector<std::optional<double>> values{std::nullopt,
                                              0.0,
                                              -0.0,
                                              -0.000004,
                                              0.000005,
                                              -0.000005,
                                              5.25,
                                              -3.5,
                                              50.85,
                                              99.99999,
                                              99.999995,
                                              -99.999995,
                                              100.0,
                                              -100.0,
                                              999.99999,
                                              999.9999,
                                              -999.9999,
                                              1000.0,
                                              -1000.0,
                                              999.0,
                                              1e10,
                                              -1e30,
                                              inf,
                                              -inf,
                                              std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::denorm_min(),
                                              150.12345,
                                              -179.99999,
                                              128.00001,
                                              179.99999,
                                              -89.99999,
                                              999.999995};
    // A fixed seed keeps the 40000 random values the same on every run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> wide(-1100.0, 1100.0);
    for (int i = 0; i < 20000; ++i) {
        values.emplace_back(wide(random));
        // Random bit patterns reach doubles a range distribution never yields, such as NaNs with
        // payloads and extreme exponents.
        values.emplace_back(std::bit_cast<double>(static_cast<std::uint64_t>(random())));
    }
    for (const std::optional<double>& v : values) {
        SCOPED_TRACE(v ? std::to_string(*v) : "Null");
        EXPECT_EQ(Bytes(deg::AppendLatitude, v), Encoded(deg::LatitudeColumn(v)));
        EXPECT_EQ(Bytes(deg::AppendLongitude, v), Encoded(deg::LongitudeColumn(v)));
    }
}

// AppendCount reports whether the count fits its column; a refused count must leave the output
// empty.
TEST(RecordLineBytes, CountsAsTheTextColumnOrRefused) {
    std::vector<std::optional<std::int64_t>> counts{
        std::nullopt, 0, 1, 7, 120, 99999, 100000, -1, -9999, -10000, 2147483647, -2147483647};
    // A step of 37 from -10010 to 100010 lands values on both sides of each limit.
    for (std::int64_t c = -10010; c <= 100010; c += 37) {
        counts.emplace_back(c);
    }
    for (const std::optional<std::int64_t>& count : counts) {
        SCOPED_TRACE(count ? std::to_string(*count) : "Null");
        std::string out;
        const bool fits = deg::AppendCount(out, count);
        // A null count always fits; otherwise the accepted range is -9999 to 99999.
        const bool inRange = !count || (*count <= 99999 && *count >= -9999);
        EXPECT_EQ(fits, inRange);
        if (inRange) {
            EXPECT_EQ(out, Encoded(deg::CountColumn(count)));
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

// Texts as the table may hold them: accents and the code page's own characters, characters it
// lacks, characters beyond the Basic Multilingual Plane (at the edge of a column too), controls,
// line breaks, a byte-order mark, and bytes that are no UTF-8 at all.
const std::vector<std::optional<std::string_view>>& Texts() {
    // Built once as a function-local static; every string_view points at a literal, so none
    // dangles.
    static const std::vector<std::optional<std::string_view>> texts{
        std::nullopt,
        "",
        "F",
        "EUR-M",
        "2001/__/__",
        "deg 50.85 4.35",
        "bng TQ 3080 and far too long for any column",
        "Prairie/Fauch\xC3\xA9"
        "e/haie",
        "\xE2\x82\xAC \xC5\x92uvre \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 \xC3\xBF",
        "\xCE\xA9 \xE4\xB8\xAD \xEF\xBC\xA1",      // outside the code page
        "\xC2\x81\xC2\x9D\xC2\xA0",                // C1 controls, NBSP
        "\xF0\x9F\x90\x9D bee",                    // beyond the BMP
        "123456789\xF0\x9F\x90\x9D",               // split by a 10 column
        "1234\xF0\x9F\x90\x9D",                    // split by a 5 column
        "12345678901234567890123\xF0\x9F\x90\x9D", // split by a 24 column
        "\xEF\xBB\xBF"
        "bom",
        "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90", // non-characters
        "line\r\nbreak\rand\nmore\r\r\n\n\r",
        "\r\n",
        std::string_view("tab\tand\0nul", 11),
        "bad \xC3 byte",
        "bad \x80\xBF continuation",
        "overlong \xC0\xAF \xE0\x80\xAF",
        "surrogate \xED\xA0\x80\xED\xB0\x80",
        "cut \xE2\x82",
        "beyond \xF4\x90\x80\x80 \xF8\x88\x80\x80\x80",
        "\xFF\xFE",
    };
    return texts;
}

TEST(RecordLineBytes, TextColumnsAsTheTextColumns) {
    // Pairs each text column function with the width its byte writer is given, so both cut and pad
    // alike.
    struct Column {
        int width;
        QString (*column)(const std::optional<QString>&);
    };
    const Column columns[] = {{deg::kDateWidth, deg::DateColumn},
                              {1, deg::SexColumn},
                              {deg::kDatumWidth, deg::DatumColumn},
                              {deg::kOriginalWidth, deg::OriginalColumn}};
    for (const std::optional<std::string_view>& text : Texts()) {
        SCOPED_TRACE(text ? std::string(*text) : "Null");
        for (const Column& c : columns) {
            // The same "x" marker as in Bytes, so appending rather than assigning is checked here
            // too.
            std::string out = "x";
            deg::AppendFixedText(out, text, c.width);
            EXPECT_EQ(out.substr(1), Encoded(c.column(Decoded(text)))) << "width " << c.width;
        }
        std::string out = "x";
        deg::AppendComment(out, text);
        EXPECT_EQ(out.substr(1), Encoded(deg::CommentColumn(Decoded(text))));
    }
}

// The bytes themselves for a few texts, so that the comparison above is not with a column that
// went wrong the same way.
TEST(RecordLineBytes, WritesTheCodePage) {
    std::string out;
    // The character the code page lacks becomes "?", and the line-break pair and the lone line
    // feed each become one space, as the expected bytes show.
    deg::AppendComment(out, std::string_view("\xE2\x82\xAC\xC5\x92\xC3\xA9\xCE\xA9\r\nx\ny"));
    EXPECT_EQ(out, "\x80\x8C\xE9? x y");
    out.clear();
    // Only one column is left after the four digits, and the character beyond the plane is written
    // as a single "?" that fills it.
    deg::AppendFixedText(out, std::string_view("1234\xF0\x9F\x90\x9D"), 5);
    EXPECT_EQ(out, "1234?");
    out.clear();
    // The pair takes two of the five columns but writes one "?", so three spaces pad it and four
    // bytes come out.
    deg::AppendFixedText(out, std::string_view("\xF0\x9F\x90\x9D"), 5);
    EXPECT_EQ(out, "?   "); // the pair counts two characters
    out.clear();
    // A negative value that rounds to zero is written with "+". Both calls append to the same
    // string, so the expected bytes show the two columns side by side.
    deg::AppendLatitude(out, -0.000004F);
    deg::AppendLongitude(out, -12.5F);
    EXPECT_EQ(out, " +0.00000 -12.50000");
}

} // namespace
