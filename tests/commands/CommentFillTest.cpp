/*
 * Tests the comment fills (the grid-reference, position-text and typed-text commands) and the
 * one-point text helpers they share. Each test adds rows to the working table with Row, shows them
 * with ShowAll, arms a ScriptedPrompter with the answers its dialogs will need, runs a command,
 * and reads COMMENT back in Counter order through Comment. Expected values come from GeographicLib
 * for UTM and MGRS, from PROJ through testref::ProjGrid after ShiftDatum moves the point to the
 * grid's own datum, and from the geodesy IFBL functions. Settings().Separator, the installed free
 * fields and Document().FileModified are shared state that each test sets or checks itself.
 */
#include "commands/CommentFill.h"

#include "../support/CancellingFeedback.h"
#include "CommandsFixture.h"
#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DocumentState.h"
#include "document/FreeFields.h"
#include "geodesy/Angles.h"
#include "geodesy/Ifbl.h"

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <QStringList>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using testing_support::AnswerWith;
using testing_support::CommandsTest;
using testing_support::ExpectPosition;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

// Adds nothing to CommandsTest: every test gets its working table with the real datums and the row
// and comment helpers.
class CommentFillTest : public CommandsTest {};

// Kilometre offsets "E.EEE N.NNN" of a comment ending in letters, easting and northing.
std::pair<double, double> Offsets(const QString& reference) {
    // parts.value gives an empty string past the end of the list, so a short comment reads as 0
    // instead of failing; ×1000 turns kilometres into metres, as in 1.234 → 1234.
    const QStringList parts = reference.split(' ');
    EXPECT_EQ(parts.size(), 3) << reference.toStdString();
    return {parts.value(1).toDouble() * 1000, parts.value(2).toDouble() * 1000};
}

TEST_F(CommentFillTest, MgrsReferencesAgainstGeographicLib) {
    SetDestination("WGS84");
    struct Case {
        float lat, lon;
    };
    // Floats, like the single-precision positions the table stores, so GeographicLib sees the same
    // values as the fill; the set includes 57°N 4°E inside the widened zone 32 of band V and a
    // point just south of the 72° band line.
    const Case cases[] = {{50.85F, 4.35F}, {-33.9F, 18.4F}, {57.0F, 4.0F}, {71.9F, 20.0F}};
    for (const Case& c : cases) {
        Row(std::nullopt, QString("WGS84"), c.lat, c.lon);
    }
    // Beyond the 84°N limit of UTM, so this row gets the polar text checked at the end instead of
    // a grid reference.
    Row(std::nullopt, QString("WGS84"), 84.5F, 10.0F);
    ShowAll();
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    // Item 0 with an empty selection fills every shown row; the one scripted Ok answers the single
    // message, and exactly one beep is expected.
    ASSERT_TRUE(commands::MnuRemplirCoo(0, {}));
    EXPECT_EQ(prompter.beeps(), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        int zone = 0;
        bool northp = false;
        double x = 0;
        double y = 0;
        // Precision 5 asks MGRS for 1 m digits: five characters of zone, band and square, then
        // five of easting and five of northing, hence 15 characters.
        GeographicLib::UTMUPS::Forward(cases[i].lat, cases[i].lon, zone, northp, x, y);
        std::string expected;
        GeographicLib::MGRS::Forward(zone, northp, x, y, cases[i].lat, 5, expected);
        const std::string ours = Comment(i).toStdString();
        ASSERT_EQ(ours.size(), 15U) << ours;
        // Same zone, band and square; digits to the nearest metre against GeographicLib's floor.
        EXPECT_EQ(ours.substr(0, 5), expected.substr(0, 5)) << ours << " " << expected;
        // A tolerance of 1 accepts our rounding against GeographicLib's truncation of the same
        // metre count.
        EXPECT_NEAR(std::stod(ours.substr(5, 5)), std::stod(expected.substr(5, 5)), 1.0);
        EXPECT_NEAR(std::stod(ours.substr(10, 5)), std::stod(expected.substr(10, 5)), 1.0);
    }
    EXPECT_EQ(Comment(4), "N  POLAR REGION");
    // -1 is the value the fills leave when they change the document.
    EXPECT_EQ(document::Document().FileModified, -1);
}

TEST_F(CommentFillTest, BritishAndIrishReferencesAreThoseOfTheGridsOwnDatum) {
    SetDestination("WGS84");
    const std::int64_t london = Row(std::nullopt, QString("WGS84"), 51.5F, -0.12F, QString("abc"));
    const std::int64_t dublin = Row(std::nullopt, QString("WGS84"), 53.35F, -6.26F);
    ShowAll();
    struct Case {
        int item;
        std::size_t row;
        const char* datum;
        const char* geographic;
        const char* projected;
        const char* letters;
        std::int64_t bookmark;
    };
    // Each case pairs a fill item with the datum and EPSG codes of its grid, so the expected
    // offsets are those of the grid's own datum, not of WGS84.
    const Case cases[] = {{1, 0, "OGB-M", "EPSG:4277", "EPSG:27700", "TQ", london},
                          {2, 1, "IRL", "EPSG:4300", "EPSG:29902", "IO", dublin}};
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        const std::vector<std::int64_t> selected{c.bookmark};
        // Selecting by the row's Counter fills only that row; no message and no beep are expected.
        ASSERT_TRUE(commands::MnuRemplirCoo(c.item, selected));
        EXPECT_EQ(prompter.beeps(), 0);
        const auto [lat, lon] = Position(c.row);
        double gridLat = 0;
        double gridLon = 0;
        geodesy::ShiftDatum(lat, lon, 0, gridLat, gridLon, Index("WGS84"), Index(c.datum));
        const testref::ProjGrid grid(c.geographic, c.projected);
        double x = 0;
        double y = 0;
        grid.forward(gridLat, gridLon, x, y);
        QString comment = Comment(c.row);
        // Row 0 started with "abc", so the reference follows it after one space and is cut off
        // before being read.
        if (c.row == 0) {
            ASSERT_TRUE(comment.startsWith("abc ")) << comment.toStdString();
            comment = comment.mid(4);
        }
        EXPECT_TRUE(comment.startsWith(c.letters)) << comment.toStdString();
        const auto [e, n] = Offsets(comment);
        // fmod keeps the metres within the 100 km square that the two letters name; 1.5 m covers
        // rounding on both sides.
        EXPECT_NEAR(e, std::fmod(x, 100000), 1.5) << c.item;
        EXPECT_NEAR(n, std::fmod(y, 100000), 1.5) << c.item;
    }
}

TEST_F(CommentFillTest, OnlySelectedRowsWithAPositionChange) {
    const std::int64_t first = Row(std::nullopt, QString("EUR-M"), 50.0F, 4.0F);
    Row(std::nullopt, QString("EUR-M"), 50.0F, 4.0F);
    const std::int64_t zero = Row(std::nullopt, QString("EUR-M"), 0.0F, 4.0F);
    const std::int64_t null = Row(std::nullopt, QString("EUR-M"), std::nullopt, 4.0F);
    ShowAll();
    // The second row is left out of the selection; of the selected rows, only the first has a
    // usable position, since latitude 0 and null latitude both count as none.
    const std::vector<std::int64_t> selected{first, zero, null};
    ScriptedPrompter prompter;
    const auto result = commands::MnuRemplirCoo(1, selected);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->changed, 1);
    EXPECT_NE(Comment(0), "<null>");
    EXPECT_EQ(Comment(1), "<null>");
    EXPECT_EQ(Comment(2), "<null>");
    EXPECT_EQ(Comment(3), "<null>");
}

TEST_F(CommentFillTest, CancelledWarningChangesNothing) {
    Row(std::nullopt, QString("EUR-M"), 50.0F, 4.0F);
    ShowAll();
    // With Silence set to 1 the warning is asked, and its Cancel makes the fill return nothing
    // without a beep or a change.
    platform::Settings().Silence = 1;
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Cancel));
    EXPECT_FALSE(commands::MnuRemplirCoo(0, {}));
    EXPECT_EQ(prompter.beeps(), 0);
    EXPECT_EQ(Comment(0), "<null>");
    EXPECT_EQ(document::Document().FileModified, 0);
    EXPECT_TRUE(feedback_.progress.empty() || feedback_.progress == std::vector<int>{});
}

// The Cancel of the wait window stops a fill of any kind with nothing kept.
TEST_F(CommentFillTest, ACancelledFillKeepsNothing) {
    // One row with an entered position and comment "abc", so each fill has something it could
    // change.
    Row(QString("deg 50.5 4.25"), QString("EUR-M"), 50.5, 4.25, QString("abc"));
    ShowAll();
    struct Fill {
        std::function<std::optional<commands::FillResult>()> run;
        bool asksText;
    };
    const Fill fills[] = {
        {[] { return commands::MnuRemplirCoo(1, {}); }, false},
        {[] { return commands::MnuRemplirXY(2, {}); }, false},
        {[] { return commands::MnuRemplirTexte({}); }, true},
    };
    for (const Fill& fill : fills) {
        document::Document().FileModified = 0;
        // Built inside the loop, so each fill gets its own cancelling feedback and its own
        // messageShown.
        const testing_support::CancellingFeedback cancelling;
        ScriptedPrompter prompter;
        // Only the text fill asks for text before the wait window, so only it needs a scripted
        // answer.
        if (fill.asksText) {
            prompter.expect(TypeText(QStringLiteral("zz")));
        }
        const std::optional<commands::FillResult> result = fill.run();
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->cancelled);
        EXPECT_EQ(Comment(0), QStringLiteral("abc"));
        EXPECT_EQ(document::Document().FileModified, 0);
        EXPECT_FALSE(cancelling.messageShown);
    }
}

TEST_F(CommentFillTest, TypedTextJoinedWithTheSeparator) {
    struct Case {
        std::optional<QString> old;
        QString separator;
        QString typed;
        QString expected;
    };
    // A null or empty comment takes the typed text alone; an empty separator joins the two texts
    // directly; text made only of spaces is kept as typed.
    const Case cases[] = {
        {std::nullopt, ",", "b", "b"},       {QString(""), ",", "b", "b"},
        {QString("a"), ",", "b", "a,b"},     {QString("a"), "", "b", "ab"},
        {QString("a"), ",", "   ", "a,   "},
    };
    for (const Case& c : cases) {
        // Emptying the table first makes the single new row row 0.
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        Row(std::nullopt, std::nullopt, std::nullopt, std::nullopt, c.old);
        ShowAll();
        platform::Settings().Separator = c.separator;
        ScriptedPrompter prompter;
        prompter.expect(TypeText(c.typed));
        ASSERT_TRUE(commands::MnuRemplirTexte({}));
        EXPECT_EQ(Comment(0), c.expected);
    }
    document::Document().FileModified = 0;
    ScriptedPrompter prompter;
    // An empty answer is taken as cancelling: nothing is returned and the document stays unmarked.
    prompter.expect(TypeText(""));
    EXPECT_FALSE(commands::MnuRemplirTexte({}));
    EXPECT_EQ(document::Document().FileModified, 0);
}

// Two free fields "/": a comment short of their prefix gets it before the added text, so that
// the values read as before and the text is free text.
TEST_F(CommentFillTest, AddedTextStaysOutOfTheFreeFields) {
    // Two free fields with separator "/": a complete prefix is "a/b/", and anything after it is
    // free text.
    document::FreeFieldModel fields = document::StartFreeFieldModel("/");
    ASSERT_TRUE(document::AddDefinitionLine(fields, "TOPO,Toponyme,30"));
    ASSERT_TRUE(document::AddDefinitionLine(fields, "HAB,Habitat,3"));
    document::InstallFreeFields(fields);
    struct Case {
        std::optional<QString> old;
        QString expected;
    };
    // "x/" lacks one separator and gains it; "x/y/t" is already complete; a comment with no
    // separator becomes free text after an empty prefix; "," then joins the typed text.
    const Case cases[] = {
        {std::nullopt, "//b"},
        {QString(""), "//b"},
        {QString("abc"), "//abc,b"},
        {QString("x/"), "x//,b"},
        {QString("x/y/t"), "x/y/t,b"},
        {QString("x/y/t/u"), "x/y/t/u,b"},
        {QString("2024/07"), "2024/07/,b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old.value_or("<null>").toStdString());
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        Row(std::nullopt, std::nullopt, std::nullopt, std::nullopt, c.old);
        ShowAll();
        ScriptedPrompter prompter;
        prompter.expect(TypeText("b"));
        ASSERT_TRUE(commands::MnuRemplirTexte({}));
        EXPECT_EQ(Comment(0), c.expected);
        // SplitComment checks the rule itself: the field values before and after are the same, and
        // only the free text grows.
        const auto before = document::SplitComment(c.old.value_or(QString()), "/", 2);
        const auto after = document::SplitComment(Comment(0), "/", 2);
        EXPECT_EQ(after.values, before.values);
        EXPECT_TRUE(after.freeText.endsWith("b"));
    }
}

// The typed text may not hold the separator of a document with free fields: refused with the
// record editor's message, nothing changed. Without free fields it is text like any other.
TEST_F(CommentFillTest, TypedTextHoldingTheFreeFieldSeparatorIsRefused) {
    // Before free fields are installed, "/" in the typed text is ordinary text and is appended
    // after ",".
    Row(std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString("x/y/"));
    ShowAll();
    {
        ScriptedPrompter prompter;
        prompter.expect(TypeText("R\u00E9f. 2024/07"));
        ASSERT_TRUE(commands::MnuRemplirTexte({}));
        EXPECT_EQ(Comment(0), QString::fromUtf8("x/y/,R\u00E9f. 2024/07"));
    }
    document::FreeFieldModel fields = document::StartFreeFieldModel("/");
    ASSERT_TRUE(document::AddDefinitionLine(fields, "TOPO,Toponyme,30"));
    ASSERT_TRUE(document::AddDefinitionLine(fields, "HAB,Habitat,3"));
    document::InstallFreeFields(fields);
    document::Document().FileModified = 0;
    ScriptedPrompter prompter;
    prompter.expect(TypeText("R\u00E9f. 2024/07"));
    prompter.expect(AnswerWith(platform::Answer::Ok));
    // With the fields installed the same text is refused: one message, no result, and the comment
    // stays as the first fill left it.
    EXPECT_FALSE(commands::MnuRemplirTexte({}));
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text,
              QString::fromUtf8("R\u00E9f. 2024/07: \"/\" separates the free fields and cannot "
                                "be part of a value."));
    EXPECT_EQ(Comment(0), QString::fromUtf8("x/y/,R\u00E9f. 2024/07"));
}

// The box gives its text back whole: a character the file cannot hold refuses it, named.
TEST_F(CommentFillTest, ATypedTextTheFileCannotHoldIsRefusedWithAMessage) {
    Row(std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString("a"));
    ShowAll();
    document::Document().FileModified = 0;
    ScriptedPrompter prompter;
    prompter.expect(TypeText(QString::fromUtf8("Łąka")));
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_FALSE(commands::MnuRemplirTexte({}));
    ASSERT_EQ(prompter.messages().size(), 1U);
    // The message names the character the file cannot hold together with its U+ code.
    EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8("\"Ł\" (U+0141)")))
        << prompter.messages()[0].text.toStdString();
    EXPECT_EQ(Comment(0), "a");
    EXPECT_EQ(document::Document().FileModified, 0);
}

TEST_F(CommentFillTest, PositionTexts) {
    platform::Settings().Separator = QStringLiteral(";");
    Row(std::nullopt, QString("EUR-M"), 50.8503F, 4.3517F, QString("abc"));
    Row(std::nullopt, QString("EUR-M"), -33.5F, 4.3517F);
    Row(std::nullopt, std::nullopt, 50.8503F, 4.3517F);  // no datum: unchanged
    Row(std::nullopt, QString("EUR-M"), 999.0F, 999.0F); // no position: unchanged
    ShowAll();
    ScriptedPrompter prompter;
    commands::MnuRemplirXY(0, {});
    // With Separator ";" the latitude and longitude are joined by ";", while the old comment "abc"
    // is followed by ",".
    EXPECT_EQ(Comment(0), QString::fromUtf8("abc,50°51'01.1'';4°21'06.1''"));
    EXPECT_TRUE(Comment(1).startsWith(QString::fromUtf8("-33°30'00.0'';")))
        << Comment(1).toStdString();
    EXPECT_EQ(Comment(2), "<null>");
    EXPECT_EQ(Comment(3), "<null>");
    // SecondsText rounds to tenths with the given mark and pads to two integer digits: 1.08 →
    // "01.1''", and 59.97 → "60,0''" with no carry into the minutes.
    EXPECT_EQ(commands::SecondsText(59.97F, ','), "60,0''");
    EXPECT_EQ(commands::SecondsText(1.08F, '.'), "01.1''");
    // Grades from the Paris meridian of EPSG 8903 (2.33722917°): (2.5 - 2.33722917) / 0.9.
    EXPECT_EQ(*commands::PositionText(1, 45.0, 2.5), "50,.1808565");
}

TEST_F(CommentFillTest, DegreesMinutesSecondsKeepTheSignOfAnAngleBetweenMinusOneAndZero) {
    platform::Settings().Separator = QStringLiteral(";");
    struct Case {
        double lat, lon;
        const char* text;
    };
    // The sign is written only when the shown value is not zero: -0.00002° is 0.072'', shown 0.1,
    // so it keeps "-"; -0.0 loses it.
    const Case cases[] = {
        // 0.1246° = 7' 28.56''; 0.99999° = 59' 59.964'', written 60.0 in the same minute.
        {-0.1246, -0.99999, "-0°7'28.6'';-0°59'60.0''"},
        {0.1246, -1.0, "0°7'28.6'';-1°0'00.0''"},
        {-0.0, -0.00002, "0°0'00.0'';-0°0'00.1''"},
        {-0.00001, -4.35, "0°0'00.0'';-4°21'00.0''"}, // 0.036'' shows as zero: no sign
    };
    for (const Case& c : cases) {
        EXPECT_EQ(*commands::PositionText(0, c.lat, c.lon), QString::fromUtf8(c.text)) << c.text;
    }
    // Through the command, from the stored single-precision position.
    Row(std::nullopt, QString("EUR-M"), -0.1246F, 2.0F);
    ShowAll();
    ScriptedPrompter prompter;
    commands::MnuRemplirXY(0, {});
    EXPECT_EQ(Comment(0), QString::fromUtf8("-0°7'28.6'';2°0'00.0''"));
}

// The fill's degrees-minutes-seconds text as it was written with the float printing of each
// part: the reference that the byte-buffer text must match for every value.
QString PreviousDmsText(double degrees, QChar mark) {
    // Degrees and minutes go through CStrSingle, the float printing the fill's text must match.
    const auto single = [](double value) {
        return QString::fromStdString(common::CStrSingle(static_cast<float>(value)));
    };
    const geodesy::ShownDms dms = geodesy::DmsOfDegrees(degrees, 1);
    // The seconds are rounded as a float to tenths by floor(x·10 + 0.5): 28.56 → floor(286.1) =
    // 286 → 28.6.
    const double tenths =
        std::floor(static_cast<double>(static_cast<float>(dms.seconds())) * 10.0 + 0.5);
    QString seconds = QString::number(tenths / 10.0, 'f', 1);
    // A dot before index 2 means one integer digit, so "7.5" becomes "07.5".
    if (seconds.indexOf(QLatin1Char('.')) < 2) {
        seconds.prepend(QLatin1Char('0'));
    }
    seconds.replace(QLatin1Char('.'), mark);
    return (dms.negative ? QStringLiteral("-") : QString()) + single(dms.degrees) + QChar(0xB0) +
           single(dms.minutes) + QLatin1Char('\'') + seconds + QStringLiteral("''");
}

TEST_F(CommentFillTest, DegreesMinutesSecondsTextIsThatOfTheFloatPrinting) {
    platform::Settings().Separator = QStringLiteral(";");
    // Signed zeros, ±1, the ends of the latitude and longitude ranges, and magnitudes up to 5e36
    // where the float printing of the degrees changes form.
    std::vector<double> values = {-0.1246,  0.1246,  -0.0,     0.0,      -1.0,         1.0,
                                  -0.99999, 0.99999, -0.00001, -0.00002, 59.97 / 3600, 179.99999,
                                  -180.0,   90.0,    -90.0,    1.0e6,    9999999.0,    1.0e7,
                                  -1.0e7,   1.6e7,   -1.0e30,  5.0e36};
    // Seconds that round to 60.0 in the same minute, and values a hair either side of each
    // minute and tenth of a second.
    for (int minute = 0; minute < 120; ++minute) {
        const double at = minute / 60.0;
        // For each of 120 minutes (two degrees): the minute itself, its negative, its two float
        // neighbours, 0.03'' below it (59.97'', shown 60.0 in the previous minute) and 0.05''
        // above it, a tenth's rounding boundary.
        values.insert(values.end(), {at, -at, std::nextafter(at, 0.0), std::nextafter(at, 1.0),
                                     at - 0.03 / 3600, -(at - 0.03 / 3600), at + 0.05 / 3600});
    }
    // A fixed seed repeats the same values on every run, so a failure can be reproduced.
    std::mt19937_64 random(20261211);
    std::uniform_real_distribution<double> world(-180.0, 180.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> exponent(-8.0, 30.0);
    for (int i = 0; i < 50000; ++i) {
        values.push_back(world(random));
        // Cast through float, as positions read from the table are.
        values.push_back(static_cast<float>(world(random))); // as the fill reads them
        values.push_back(unit(random));
        // Exponents from -8 to 30 spread the magnitudes widely.
        values.push_back(unit(random) * std::pow(10.0, exponent(random)));
    }
    int mismatches = 0;
    for (const double value : values) {
        for (const QChar mark : {QChar('.'), QChar(',')}) {
            // The value and its negative give the latitude and longitude, so each sign is checked
            // with both decimal marks.
            const QString expected =
                PreviousDmsText(value, mark) + ';' + PreviousDmsText(-value, mark);
            const QString shown = *commands::PositionText(0, value, -value, mark);
            // Only the first ten mismatches are reported; the count below fails the test for any
            // mismatch.
            if (shown != expected && ++mismatches <= 10) {
                ADD_FAILURE() << value << ": " << shown.toStdString() << " instead of "
                              << expected.toStdString();
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // 59.97'' is written 60.0 in the same minute; a float too large for minutes is error 6.
    EXPECT_EQ(*commands::PositionText(0, 59.97 / 3600, 1.0e6),
              QString::fromUtf8("0°0'60.0'';1000000°0'00.0''"));
    EXPECT_THROW(commands::PositionText(0, 1.0e37, 0.0), common::AppError);
}

TEST_F(CommentFillTest, LambertAndIfblAgainstProj) {
    SetDestination("WGS84");
    const float lat = 50.85F;
    const float lon = 4.35F;
    const std::int64_t inside = Row(std::nullopt, QString("WGS84"), lat, lon);
    const std::int64_t outside = Row(std::nullopt, QString("WGS84"), 48.0F, 2.0F); // off the grid
    ShowAll();
    double bel72Lat = 0;
    double bel72Lon = 0;
    // The reference is the PROJ Belgian Lambert 72 plane, reached from WGS84 through the BEL72
    // datum.
    geodesy::ShiftDatum(lat, lon, 0, bel72Lat, bel72Lon, Index("WGS84"), Index("BEL72"));
    const testref::ProjGrid lambert("EPSG:4313", "EPSG:31370");
    double x = 0;
    double y = 0;
    lambert.forward(bel72Lat, bel72Lon, x, y);
    {
        ScriptedPrompter prompter;
        commands::MnuRemplirXY(2, {});
    }
    // The row had no comment, so the fill leaves exactly "x,y", each within 0.1 m of PROJ.
    const QStringList xy = Comment(0).split(',');
    ASSERT_EQ(xy.size(), 2);
    EXPECT_NEAR(xy[0].toDouble(), x, 0.1);
    EXPECT_NEAR(xy[1].toDouble(), y, 0.1);

    // The inside row is emptied for the next fill, and the outside row gets "x" to show that the
    // fill leaves it alone.
    document::WorkDb().exec("UPDATE DOVAZOV SET COMMENT = NULL WHERE Counter = " +
                            std::to_string(inside));
    document::WorkDb().exec("UPDATE DOVAZOV SET COMMENT = 'x' WHERE Counter = " +
                            std::to_string(outside));
    ScriptedPrompter prompter;
    commands::MnuRemplirXY(3, {});
    // The 1 km square that holds the point, counted from the grid's south-west corner.
    std::string code;
    std::int32_t status = 0;
    geodesy::LambertToIfbl(x, y, code, status, 6);
    double cx = 0;
    double cy = 0;
    geodesy::IfblToLambert(code, cx, cy, status);
    // The square code converted back lies within half a kilometre of the point on each axis.
    EXPECT_LT(std::fabs(cx - x), 500.0);
    EXPECT_LT(std::fabs(cy - y), 500.0);
    EXPECT_EQ(Comment(0).toStdString(), code);
    EXPECT_EQ(Comment(1), "x") << "a row off the grid is left as it was";
}

// The fills that convert a block at a time: every row must read what the one-point text gives,
// world-wide and on the zone and band edges of MGRS, where the one-point path decides.
TEST_F(CommentFillTest, BlockFillsWriteWhatEachRowWouldReceive) {
    SetDestination("EUR-M");
    std::mt19937 random(20261211);
    std::uniform_real_distribution<float> latitude(-80.0F, 84.0F);
    std::uniform_real_distribution<float> longitude(-180.0F, 180.0F);
    std::uniform_real_distribution<float> nearLatitude(20.0F, 60.0F);
    std::uniform_real_distribution<float> nearLongitude(-15.0F, 15.0F);
    std::vector<std::pair<float, float>> positions;
    for (int i = 0; i < 1500; ++i) {
        positions.emplace_back(latitude(random), longitude(random));
        positions.emplace_back(nearLatitude(random), nearLongitude(random));
    }
    // Points on the 52°, 56° and 72° parallels and the 3°, 6°, 9° and −9° meridians, added to the
    // random ones.
    for (const float lat : {52.0F, 56.0F, 72.0F}) {
        for (const float lon : {3.0F, 6.0F, 9.0F, -9.0F}) {
            positions.emplace_back(lat, lon);
        }
    }
    for (const auto& [lat, lon] : positions) {
        Row(std::nullopt, QString("EUR-M"), lat, lon);
    }
    // Latitude 0 counts as no position, so this last row must stay null under every fill.
    Row(std::nullopt, QString("EUR-M"), 0.0F, 4.0F); // on the equator: unchanged
    struct Fill {
        const char* name;
        std::function<void()> run;
        std::function<std::optional<QString>(double, double)> one;
    };
    const Fill fills[] = {
        {"MGRS",
         [] {
             ScriptedPrompter prompter;
             // Only the MGRS fill shows a message, so only its prompter is given an Ok answer.
             prompter.expect(AnswerWith(platform::Answer::Ok));
             commands::MnuRemplirCoo(0, {});
         },
         [](double lat, double lon) { return commands::GridReferenceText(0, lat, lon); }},
        {"British", [] { commands::MnuRemplirCoo(1, {}); },
         [](double lat, double lon) { return commands::GridReferenceText(1, lat, lon); }},
        {"Irish", [] { commands::MnuRemplirCoo(2, {}); },
         [](double lat, double lon) { return commands::GridReferenceText(2, lat, lon); }},
        {"Lambert 72", [] { commands::MnuRemplirXY(2, {}); },
         [](double lat, double lon) { return commands::PositionText(2, lat, lon); }},
        {"North Morocco", [] { commands::MnuRemplirXY(4, {}); },
         [](double lat, double lon) { return commands::PositionText(4, lat, lon); }},
        {"South Morocco", [] { commands::MnuRemplirXY(5, {}); },
         [](double lat, double lon) { return commands::PositionText(5, lat, lon); }},
    };
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.name);
        // Each fill starts from null comments, so no text is appended to another fill's output.
        document::WorkDb().exec("UPDATE DOVAZOV SET COMMENT = NULL");
        ShowAll();
        fill.run();
        SQLite::Statement comments(document::WorkDb(),
                                   "SELECT COMMENT FROM DOVAZOV ORDER BY Counter");
        for (const auto& [lat, lon] : positions) {
            // The one-point helper gets the double of the stored float, the same value the block
            // fill reads.
            const std::optional<QString> expected =
                fill.one(static_cast<double>(lat), static_cast<double>(lon));
            ASSERT_TRUE(expected);
            ASSERT_TRUE(comments.executeStep());
            ASSERT_EQ(comments.getColumn(0).getString(), expected->toStdString())
                << lat << " " << lon;
        }
        // The equator row comes after all the generated positions, so its index is
        // positions.size().
        EXPECT_EQ(Comment(positions.size()), "<null>");
    }
}

} // namespace
