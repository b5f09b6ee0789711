// UTF-8 one character at a time, against the forms RFC 3629 gives and the byte runs it forbids.

#include "common/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Utf8, EachCharacterTakesTheFormTheRfcGives) {
    const struct {
        char32_t c;
        std::string utf8;
    } cases[] = {
        {U'A', "\x41"},
        {U'\u00E9', "\xC3\xA9"},
        {U'\u07FF', "\xDF\xBF"},
        {U'\u20AC', "\xE2\x82\xAC"},
        {U'\uFFFD', "\xEF\xBF\xBD"},
        {U'\U0001F600', "\xF0\x9F\x98\x80"},
        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out;
        common::AppendUtf8(out, c.c);
        EXPECT_EQ(out, c.utf8) << static_cast<unsigned long>(c.c);
        const auto decoded = common::DecodeUtf8At("x" + c.utf8, 1);
        if (c.c < 0x80) {
            EXPECT_FALSE(decoded) << "ASCII is read byte by byte";
        } else {
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->first, c.c);
            EXPECT_EQ(decoded->second, c.utf8.size());
        }
    }
}

TEST(Utf8, BytesThatAreNoUtf8DecodeToNothing) {
    for (const std::string bytes : {
             "\xC0\x80",         // overlong NUL
             "\xE0\x80\xAF",     // overlong "/"
             "\xED\xA0\x80",     // a surrogate
             "\xF4\x90\x80\x80", // beyond U+10FFFF
             "\xE9 t",           // Windows-1252 "é" in a UTF-8 text
             "\xE2\x82",         // cut at the end
             "\x82\xAC",         // a continuation byte first
         }) {
        EXPECT_FALSE(common::DecodeUtf8At(bytes, 0)) << testing::PrintToString(bytes);
    }
}

} // namespace
