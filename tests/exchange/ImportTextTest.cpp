/*
 * Checks the text helpers an import applies to what it reads: the signed five-decimal latitude and
 * longitude forms, the short degree form, the two-digit year pivot, the reading of GPS dates in
 * three layouts, and the control-character test for binary data. Each test calls the free
 * functions directly with fixed inputs, and no test shares state with another.
 */
#include "exchange/ImportText.h"

#include <gtest/gtest.h>

namespace {

using exchange::GpsDate;
using exchange::GpsYear;
using exchange::LatitudeForm;
using exchange::LongitudeForm;
using exchange::ShortDegreeForm;

TEST(ImportTextTest, TheFiveDecimalFormsOfOriginal) {
    struct Case {
        double value;
        const char* latitude;
        const char* longitude;
    };
    // 0.000005 rounds up to +00.00001, while -0.000004 rounds to zero and keeps a plus sign;
    // 179.999996 carries into a third degree digit, so the latitude form widens to +180.00000.
    const Case cases[] = {
        {50.5, "+50.50000", "+050.50000"},      {-3.25, "-03.25000", "-003.25000"},
        {4.25, "+04.25000", "+004.25000"},      {0.000005, "+00.00001", "+000.00001"},
        {-0.000004, "+00.00000", "+000.00000"}, {179.999996, "+180.00000", "+180.00000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LatitudeForm(c.value), QLatin1String(c.latitude)) << c.value;
        EXPECT_EQ(LongitudeForm(c.value), QLatin1String(c.longitude)) << c.value;
    }
}

TEST(ImportTextTest, TheShortDegreeFormDropsZeros) {
    EXPECT_EQ(ShortDegreeForm(50.5), QLatin1String("+50.5"));
    // A whole number keeps its point, and a value under one loses its leading zero.
    EXPECT_EQ(ShortDegreeForm(50), QLatin1String("+50."));
    EXPECT_EQ(ShortDegreeForm(-0.25), QLatin1String("-.25"));
    EXPECT_EQ(ShortDegreeForm(-4.25), QLatin1String("-4.25"));
    // Rounding to five decimals comes before zeros are dropped.
    EXPECT_EQ(ShortDegreeForm(1.123456), QLatin1String("+1.12346"));
}

// GPS data does not predate 1980: one pivot for every two-digit year.
TEST(ImportTextTest, TwoDigitYearsPivotAt1980) {
    EXPECT_EQ(GpsYear(80), 1980);
    EXPECT_EQ(GpsYear(99), 1999);
    EXPECT_EQ(GpsYear(0), 2000);
    EXPECT_EQ(GpsYear(2), 2002);
    EXPECT_EQ(GpsYear(79), 2079);
    // Values outside 0 to 99 give no year.
    EXPECT_FALSE(GpsYear(100));
    EXPECT_FALSE(GpsYear(-1));
}

// Each layout a peer writes; anything else, a month or a day of 00 and a day the month does not
// have, is no date (never 2002/00/24 or 2000/00/00).
TEST(ImportTextTest, GpsDatesBecomeYearMonthDay) {
    struct Case {
        const char16_t* text;
        int layout;
        const char* date; // empty: no date
    };
    // Layout 0 is day-month-year with a three-letter month in any case, text after it ignored; 1
    // is day/month/year with four year digits, a space-padded day accepted; 2 is year-month-day.
    // Each refuses another layout's text.
    const Case cases[] = {
        {u"17-APR-02", 0, "2002/04/17"},
        {u"05-DEC-97", 0, "1997/12/05"},
        {u"01-JAN-80", 0, "1980/01/01"},
        {u"17-apr-02", 0, "2002/04/17"},
        {u"17-APR-02 10:31:00", 0, "2002/04/17"},
        {u"17-APX-02", 0, ""},
        {u"00-APR-02", 0, ""},
        {u"24/12/2021 18:00:00", 0, ""},
        {u"24/12/2021 18:00:00", 1, "2021/12/24"},
        {u"24/12/2021", 1, "2021/12/24"},
        {u" 4/7/2021", 1, "2021/07/04"},
        {u"24/12/202", 1, ""},
        {u"24/12/20215", 1, ""},
        {u"00/12/2021", 1, ""},
        {u"24/00/2021", 1, ""},
        {u"31/02/2021", 1, ""},
        {u"29/02/2020", 1, "2020/02/29"},
        {u"2021-12-24", 2, "2021/12/24"},
        {u"2021-12-24T18:00:00Z", 2, "2021/12/24"},
        {u"2021-12-24 18:00:00", 1, ""},
        {u"2021-13-24", 2, ""},
        {u"", 0, ""},
        {u"", 1, ""},
        {u"", 2, ""},
        {u"17-APR-02", 7, "2002/04/17"}, // a layout outside the list reads as the first
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<QString> date = GpsDate(text, c.layout);
        EXPECT_EQ(date.value_or(QString()), QLatin1String(c.date))
            << text.toStdString() << " " << c.layout;
        // Presence is checked apart from the text, so an empty string returned as a date cannot
        // pass for no date.
        EXPECT_EQ(date.has_value(), *c.date != '\0') << text.toStdString();
    }
    // 9 is the length of "17-APR-02"; 10 is the length of "24/12/2021" and of "2021-12-24".
    EXPECT_EQ(exchange::GpsDateLength(0), 9);
    EXPECT_EQ(exchange::GpsDateLength(1), 10);
    EXPECT_EQ(exchange::GpsDateLength(2), 10);
}

TEST(ImportTextTest, ControlCharactersMarkBinaryData) {
    // A tab does not count as binary, while a NUL or U+0001 does.
    EXPECT_FALSE(exchange::HoldsBinary(u"WAYPOINT\tA\tB"));
    EXPECT_TRUE(exchange::HoldsBinary(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")));
    EXPECT_TRUE(exchange::HoldsBinary(QStringLiteral("\x01")));
}

} // namespace
