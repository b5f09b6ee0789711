/*
 * Tests of the snapping commands against reference positions. Each test adds rows with Row, makes
 * them visible with ShowAll, then runs one command under a ScriptedPrompter that holds, in order,
 * the answers the command will ask for, and finally reads each row back with Position in insertion
 * order. Expected points are either literal pairs or come from testref::ProjGrid: the test
 * projects the input into the reference grid, floors it to the cell, adds the offset of the cell's
 * snapped point and maps back with FromPlane. Rows given two extra numbers, such as 11 and 12,
 * start at that position, so a row the command must leave alone is seen still holding it.
 */
#include "commands/SnapCommands.h"

#include "../support/CancellingFeedback.h"
#include "CommandsFixture.h"
#include "commands/SnapRules.h"
#include "geodesy/GridDigits.h"
#include "geodesy/Ifbl.h"

#include <cmath>

namespace {

using testing_support::AnswerWith;
using testing_support::CancellingFeedback;
using testing_support::CommandsTest;
using testing_support::ExpectPosition;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

// Adds nothing to CommandsTest; it only names the suite.
class SnapCommandsTest : public CommandsTest {};

TEST_F(SnapCommandsTest, ParisGradeCells) {
    // Inputs in decimal degrees, and the position AjusteGrades must leave on the row.
    struct Case {
        double lat, lon;
        double snappedLat, snappedLon;
    };
    // Longitudes from the Paris meridian of EPSG 8903, 2°20'14.025" = 2.33722917°.
    const Case cases[] = {
        {48.85, 2.35, 48.87, 2.33723},
        {43.3, 5.4, 43.29, 5.57723},
        {-10.0, 2.35, -9.99, 2.33723},
        {45.0, 2.337229, 45.09, 2.33723}, // on the Paris meridian
    };
    // Six decimals keep each input as given; rows are added in the order of cases, so Position(i)
    // matches cases[i].
    for (const Case& c : cases) {
        Row("deg " + QString::number(c.lat, 'f', 6) + " " + QString::number(c.lon, 'f', 6),
            QString("EUR-M"));
    }
    ShowAll();
    ScriptedPrompter prompter;
    // Worked case 0: 48.85° is 54.28 grades, in the 0.2-grade cell [54.2, 54.4), whose centre of
    // 54.3 grades is 48.87°; 2.35° lies 0.014 grade east of the Paris meridian, nearest the 0
    // multiple of 0.4 grade, so the longitude becomes the meridian itself, 2.33723.
    commands::AjusteGrades();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Position(i), std::make_pair(cases[i].snappedLat, cases[i].snappedLon)) << i;
    }
    // One beep for the whole run, not one per row.
    EXPECT_EQ(prompter.beeps(), 1);
    // The wait text is set once, yet neither the message nor the progress window is shown in this
    // run.
    EXPECT_EQ(feedback_.messages, QStringList{"Adjusting coordinates..."});
    EXPECT_FALSE(feedback_.messageShown);
    EXPECT_FALSE(feedback_.progressShown);
}

TEST_F(SnapCommandsTest, GradesTypedOnACellLineAreInTheCellItBegins) {
    // Latitude cells [54.6, 54.8) and [54.8, 55.0) grades; longitude cells centred on multiples of
    // 0.4 grade, [1.0, 1.4) and [-0.6, -0.2). Degrees from the Paris meridian of EPSG 8903.
    Row(QString("grp 54.6 1"), QString("EUR-M"));
    // 54.8 and -0.6 are the lower edges of their cells, so they snap upward to the centre of the
    // cell they begin.
    Row(QString("grp 54.8 -0.6"), QString("EUR-M"));
    ShowAll();
    ScriptedPrompter prompter;
    // 54.7 grades × 0.9 = 49.23°; 1.2 grades × 0.9 = 1.08°, plus the Paris meridian 2.33723 gives
    // 3.41723.
    commands::AjusteGrades();
    EXPECT_EQ(Position(0), std::make_pair(49.23, 3.41723)); // 54.7 and 1.2 grades
    EXPECT_EQ(Position(1), std::make_pair(49.41, 1.97723)); // 54.9 and -0.4 grades
}

TEST_F(SnapCommandsTest, UnknownDatumsAreSkippedCountedAndToldOnce) {
    Row(QString("deg 48.85 2.35"), QString("NOPE"), 11, 12);
    Row(QString("deg 48.85 2.35"), QString("  "), 13, 14); // blank: WGS84
    Row(QString("deg 48.85 2.35"), QString("ZZZ"), 15, 16);
    Row(QString("deg 48.85 2.35"), QString("EUR-M"), 17, 18);
    ShowAll();
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    const commands::WalkResult result = commands::AjusteGrades();
    // NOPE and ZZZ are counted; the blank datum is read as WGS84 and so is snapped, which is why
    // row 1 must have moved from 13, 14.
    EXPECT_EQ(result.unknownDatums, 2);
    EXPECT_EQ(Position(0), std::make_pair(11.0, 12.0));
    EXPECT_EQ(Position(2), std::make_pair(15.0, 16.0));
    EXPECT_NE(Position(1), std::make_pair(13.0, 14.0));
    EXPECT_EQ(Position(3), std::make_pair(48.87, 2.33723));
    // Both unknown datums are told in a single message that begins with their count.
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("2 "))
        << prompter.messages()[0].text.toStdString();
}

TEST_F(SnapCommandsTest, APositionUnknownOnOneAxisStaysUnknown) {
    Row(QString("deg 999 4.2"), QString("EUR-M"), 11, 12);
    Row(QString("deg 50.7 999"), QString("EUR-M"), 13, 14);
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 15, 16);
    ShowAll();
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    // One-degree cells: 50.7 lies in [50, 51) and snaps to 50.5, 4.2 in [4, 5) to 4.5; the rows
    // with 999 on one axis keep their start positions.
    commands::AjusteDegreesCells(1.0F, 1.0F);
    ASSERT_EQ(prompter.messages().size(), 1U);
    // Both half-unknown rows are counted together as unsnapped and told once.
    EXPECT_EQ(prompter.messages()[0].text, commands::UnsnappedMessage(2));
    EXPECT_EQ(Position(0), std::make_pair(11.0, 12.0));
    EXPECT_EQ(Position(1), std::make_pair(13.0, 14.0));
    EXPECT_EQ(Position(2), std::make_pair(50.5, 4.5));
}

TEST_F(SnapCommandsTest, ACancelOrAFailureLeavesTheTableAsItWas) {
    Row(QString("deg 48.85 2.35"), QString("EUR-M"), 11, 12);
    // A Lambert row this large makes AjusteGrades throw partway; row 0, which comes before it,
    // must still hold 11, 12, so nothing is written before the failure.
    Row(QString("lmb 1e308 1e308"), QString("BEL72"), 13, 14);
    ShowAll();
    {
        ScriptedPrompter prompter;
        EXPECT_THROW(commands::AjusteGrades(), std::exception);
        EXPECT_EQ(Position(0), std::make_pair(11.0, 12.0));
        EXPECT_FALSE(feedback_.messageShown);
        EXPECT_FALSE(feedback_.progressShown);
    }
    // The failing row is removed by its original text so the second run reaches the cancel instead
    // of throwing again.
    document::WorkDb().exec("DELETE FROM DOVAZOV WHERE ORIGINAL LIKE 'lmb%'");
    ShowAll();
    CancellingFeedback cancelling;
    ScriptedPrompter prompter;
    // Under CancellingFeedback the run reports cancelled, row 0 is untouched, and there is neither
    // a beep nor a message window.
    EXPECT_TRUE(commands::AjusteGrades().cancelled);
    EXPECT_EQ(Position(0), std::make_pair(11.0, 12.0));
    EXPECT_EQ(prompter.beeps(), 0);
    EXPECT_FALSE(cancelling.messageShown);
}

TEST_F(SnapCommandsTest, GridSquaresAfterCancelDoNothing) {
    Row(QString("deg 48.85 2.35"), QString("EUR-M"), 11, 12);
    ShowAll();
    ScriptedPrompter prompter;
    // With false, AjusteCoor moves no row, gives no beep and sets no wait text.
    commands::AjusteCoor(false);
    EXPECT_EQ(Position(0), std::make_pair(11.0, 12.0));
    EXPECT_EQ(prompter.beeps(), 0);
    EXPECT_TRUE(feedback_.messages.isEmpty());
}

// UTM squares on ED50 (the default destination EUR-M) against PROJ's ED50 UTM zones: the snapped
// point is the square's centre less 1 m, as the grid digits are completed.
TEST_F(SnapCommandsTest, UtmSquaresAgainstProj) {
    struct Case {
        double lat, lon;
        const char* utm; // the zone's ED50 UTM in PROJ
        int size;        // UtmAjust
        double cell;     // metres
        double centre;   // the square's point: its centre, 1 m short (55 m beyond for 5 km)
    };
    // Worked 1 km case: a projected easting of 123456 m gives floor(123.456) × 1000 + 499 =
    // 123499.
    const Case cases[] = {
        {50.85, 4.35, "EPSG:23031", geodesy::kSnap1km, 1000, 499},
        {50.85, 5.99999, "EPSG:23031", geodesy::kSnap10km, 10000, 4999}, // west of the zone edge
        {50.85, 6.00001, "EPSG:23032", geodesy::kSnap10km, 10000, 4999}, // east of it
        {57.0, 4.0, "EPSG:23032", geodesy::kSnap1km, 1000, 499},         // band V, south Norway
        {55.99, 4.0, "EPSG:23031", geodesy::kSnap100m, 100, 49},         // band U below it
        {40.2, -3.7, "EPSG:23030", geodesy::kSnap5km, 5000, 2555},
        {45.5, 12.3, "EPSG:23033", geodesy::kSnap100km, 100000, 49999},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table, so Position(0) is always that case's own row.
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        Row("deg " + QString::number(c.lat, 'f', 6) + " " + QString::number(c.lon, 'f', 6),
            QString("EUR-M"));
        ShowAll();
        // UtmAjust picks the square size and GridAjust the grid; both must be set before
        // AjusteCoor runs.
        platform::Settings().UtmAjust = static_cast<std::int16_t>(c.size);
        platform::Settings().GridAjust = commands::kGridUtm;
        ScriptedPrompter prompter;
        commands::AjusteCoor(true);
        // EPSG:4230 is ED50 geographic; the second code is the ED50 UTM zone the case expects,
        // which matters most on either side of the 6° zone edge.
        const testref::ProjGrid grid("EPSG:4230", c.utm);
        double x = 0;
        double y = 0;
        grid.forward(c.lat, c.lon, x, y);
        // Our references are to the nearest metre before the square is taken.
        x = std::round(x);
        y = std::round(y);
        const double cx = std::floor(x / c.cell) * c.cell + c.centre;
        const double cy = std::floor(y / c.cell) * c.cell + c.centre;
        SCOPED_TRACE(std::to_string(c.lat) + " " + std::to_string(c.lon));
        ExpectPosition(Position(0), FromPlane("EPSG:4230", c.utm, cx, cy, "EUR-M"));
    }
}

// Zones 1 to 9 (written with a blank before their digit) are snapped like the others, north and
// south, against PROJ's WGS84 UTM zones; a row no square holds is counted and told at the end.
TEST_F(SnapCommandsTest, UtmZonesOneToNineAreSnappedAndRowsLeftAreTold) {
    // The destination becomes WGS84, so squares are taken on WGS84 UTM, not the ED50 of the
    // default.
    SetDestination("WGS84");
    struct Case {
        double lat, lon;
        int zone;
    };
    // Zones 1 to 9 are mixed with zone 10 cases on both sides of the equator, so the blank-padded
    // zones are checked against two-digit ones.
    const Case cases[] = {
        {61.2, -149.9, 6},  {21.3, -157.8, 4}, {-17.5, -149.6, 6}, {52.0, -176.5, 1},
        {-14.3, -170.7, 2}, {58.3, -134.4, 8}, {40.0, -128.5, 9},  {-45.0, -160.0, 4},
        {48.5, -123.4, 10}, {0.5, -179.9, 1},  {-0.5, -122.0, 10},
    };
    for (const Case& c : cases) {
        Row("deg " + QString::number(c.lat, 'f', 4) + " " + QString::number(c.lon, 'f', 4),
            QString("WGS84"));
    }
    Row(QString("deg 85 -150"), QString("WGS84"), 13, 14); // polar: no UTM square
    Row(QString("MGR 6 V"), QString("WGS84"), 15, 16);     // no position
    ShowAll();
    platform::Settings().UtmAjust = geodesy::kSnap10km;
    platform::Settings().GridAjust = commands::kGridUtm;
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    const commands::WalkResult result = commands::AjusteCoor(true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Builds the WGS84 UTM code: 326 plus the zone in the north, 327 in the south, zone padded
        // to two digits, such as zone 6 south giving EPSG:32706.
        const std::string utm = "EPSG:32" + std::string(c.lat >= 0 ? "6" : "7") +
                                (c.zone < 10 ? "0" : "") + std::to_string(c.zone);
        const testref::ProjGrid grid("EPSG:4326", utm.c_str());
        double x = 0;
        double y = 0;
        grid.forward(c.lat, c.lon, x, y);
        SCOPED_TRACE(utm);
        ExpectPosition(Position(i),
                       FromPlane("EPSG:4326", utm.c_str(),
                                 std::floor(std::round(x) / 10000) * 10000 + 4999,
                                 std::floor(std::round(y) / 10000) * 10000 + 4999, "WGS84"));
    }
    // The polar row counts as unsnapped and the MGRS text without a square part as having no
    // position; both keep their start positions.
    EXPECT_EQ(Position(std::size(cases)), std::make_pair(13.0, 14.0));
    EXPECT_EQ(Position(std::size(cases) + 1), std::make_pair(15.0, 16.0));
    EXPECT_EQ(result.unsnapped, 1);
    EXPECT_EQ(result.noPosition, 1);
    ASSERT_EQ(prompter.messages().size(), 1U);
    // One message gives the sum of the two counts, 1 + 1 = 2.
    EXPECT_EQ(prompter.messages()[0].text, commands::UnsnappedMessage(2));
}

TEST_F(SnapCommandsTest, MgrsTextsInTheDestinationDatumAreSnappedOnTheirText) {
    // Snapped on its text alone: the reference 571670, 5539221 floored to 1 km plus 499 gives
    // 571499, 5539499.
    Row(QString("MGR 31 U ER7167039221"), QString("EUR-M"));
    // The same text in another datum is not snapped on its text; it is read as WGS84, shifted to
    // ED50 and projected again, as traced below.
    Row(QString("MGR 31 U ER7167039221"), QString("WGS84")); // converted from its position
    Row(QString("MGR 31 U"), QString("EUR-M"), 11, 12);      // no square part
    Row(QString("deg 85 10"), QString("EUR-M"), 13, 14);     // polar: no UTM square
    ShowAll();
    platform::Settings().UtmAjust = geodesy::kSnap1km;
    platform::Settings().GridAjust = commands::kGridUtm;
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok)); // the two rows left
    commands::AjusteCoor(true);
    // Rows 2 and 3 are the two rows left, told in one message.
    EXPECT_EQ(prompter.messages().at(0).text, commands::UnsnappedMessage(2));
    ExpectPosition(Position(0), FromPlane("EPSG:4230", "EPSG:23031", 571499, 5539499, "EUR-M"));
    // Read as a WGS84 reference, shifted to ED50, then snapped on ED50's UTM.
    const testref::ProjGrid wgs84("EPSG:4326", "EPSG:32631");
    double lat = 0;
    double lon = 0;
    wgs84.inverse(571670, 5539221, lat, lon);
    double edLat = 0;
    double edLon = 0;
    geodesy::ShiftDatum(lat, lon, 0, edLat, edLon, Index("WGS84"), Index("EUR-M"));
    const testref::ProjGrid ed50("EPSG:4230", "EPSG:23031");
    double x = 0;
    double y = 0;
    ed50.forward(edLat, edLon, x, y);
    ExpectPosition(Position(1), FromPlane("EPSG:4230", "EPSG:23031",
                                          std::floor(std::round(x) / 1000) * 1000 + 499,
                                          std::floor(std::round(y) / 1000) * 1000 + 499, "EUR-M"));
    EXPECT_EQ(Position(2), std::make_pair(11.0, 12.0));
    EXPECT_EQ(Position(3), std::make_pair(13.0, 14.0));
}

TEST_F(SnapCommandsTest, BritishAndIrishSquaresAgainstProj) {
    // The ten digits split into 12345 east and 67890 north within square TQ; with its 100 km
    // offsets that is 512345, 167890, which floors to the 1 km square's 512499, 167499.
    Row(QString("BNG TQ 1234567890"), QString("OGB-M"));  // snapped on its text
    Row(QString("deg 51.5 -0.12"), QString("WGS84"));     // through OSGB 36
    Row(QString("deg 40 -20"), QString("WGS84"), 11, 12); // no British square
    Row(QString("ITM IO 1234567890"), QString("IRL"));
    ShowAll();
    platform::Settings().UtmAjust = geodesy::kSnap1km;
    platform::Settings().GridAjust = commands::kGridBritish;
    {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(platform::Answer::Ok)); // the row no British square holds
        // Only the Atlantic row, outside the British grid, is counted; the Irish row is not
        // counted in this British run.
        EXPECT_EQ(commands::AjusteCoor(true).unsnapped, 1);
    }
    ExpectPosition(Position(0), FromPlane("EPSG:4277", "EPSG:27700", 512499, 167499, "OGB-M"));
    double lat = 0;
    double lon = 0;
    // The WGS84 row goes through a datum shift to OSGB 36 before it is projected and floored.
    geodesy::ShiftDatum(51.5, -0.12, 0, lat, lon, Index("WGS84"), Index("OGB-M"));
    const testref::ProjGrid bng("EPSG:4277", "EPSG:27700");
    double x = 0;
    double y = 0;
    bng.forward(lat, lon, x, y);
    ExpectPosition(Position(1),
                   FromPlane("EPSG:4277", "EPSG:27700", std::floor(x / 1000) * 1000 + 499,
                             std::floor(y / 1000) * 1000 + 499, "OGB-M"));
    EXPECT_EQ(Position(2), std::make_pair(11.0, 12.0));

    platform::Settings().GridAjust = commands::kGridIrish;
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    // The Irish run keeps the 1 km size, so 312345, 267890 in square O floors to 312499, 267499.
    commands::AjusteCoor(true);
    // Irish square O: 300 km east, 200 km north.
    ExpectPosition(Position(3), FromPlane("EPSG:4300", "EPSG:29902", 312499, 267499, "IRL"));
}

TEST_F(SnapCommandsTest, IfblSquaresAgainstProj) {
    SetDestination("BEL72");
    const testref::ProjGrid lambert("EPSG:4313", "EPSG:31370");
    // Turns Lambert 72 metres into a "deg" row text through the inverse projection, so rows can be
    // placed just either side of the grid's edges.
    const auto at = [&](double x, double y) {
        double lat = 0;
        double lon = 0;
        lambert.inverse(x, y, lat, lon);
        return "deg " + QString::number(lat, 'f', 6) + " " + QString::number(lon, 'f', 6);
    };
    Row(QString("IFB M0"), QString("BEL72"));
    Row(QString("IFB A9"), QString("EUR-M")); // snapped on its code whatever its datum
    Row(QString("IFB E435"), QString("BEL72"));
    Row(at(2011, 100000), QString("BEL72"), 11, 12);   // west of the grid
    Row(at(2013, 100000), QString("BEL72"));           // just inside
    Row(at(150000, 258181), QString("BEL72"), 13, 14); // north of the grid
    ShowAll();
    {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(platform::Answer::Ok)); // the rows off the grid
        // AjusteIfbl(0) counts the two rows off the grid and tells them in one message.
        EXPECT_EQ(commands::AjusteIfbl(0).unsnapped, 2);
    }
    ExpectPosition(Position(0), FromPlane("EPSG:4313", "EPSG:31370", 18012, 28180, "BEL72"));
    ExpectPosition(Position(1), FromPlane("EPSG:4313", "EPSG:31370", 306012, 248180, "BEL72"));
    EXPECT_EQ(Position(3), std::make_pair(11.0, 12.0));
    EXPECT_EQ(Position(5), std::make_pair(13.0, 14.0));

    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    // A second run with the other argument over rows the first run already snapped.
    commands::AjusteIfbl(2);
    const auto e435 = Position(2); // a 4 km code keeps its square's centre under 1 x 1 km
    ExpectPosition(Position(4), FromPlane("EPSG:4313", "EPSG:31370", 2512, 99680, "BEL72"));
    EXPECT_EQ(Position(3), std::make_pair(11.0, 12.0));
    double x = 0;
    double y = 0;
    std::int32_t status = 0;
    std::string code = "E435";
    // The expected point for E435 comes from IfblToLambert on that same code, so after both runs
    // the row must sit at the point its own code gives.
    geodesy::IfblToLambert(code, x, y, status);
    ExpectPosition(e435, FromPlane("EPSG:4313", "EPSG:31370", x, y, "BEL72"));
}

TEST_F(SnapCommandsTest, MeshPrompts) {
    {
        ScriptedPrompter prompter;
        // An empty answer to the first prompt cancels: no sizes and no beep.
        prompter.expect(TypeText(""));
        EXPECT_FALSE(commands::AskMeshSizes());
        EXPECT_EQ(prompter.beeps(), 0);
    }
    {
        ScriptedPrompter prompter;
        // Traced: 100 brings a beep and the first prompt again, -0.5 is taken as 0.5, 200 brings a
        // second beep, and 180 is taken, giving 0.5 and 180 with two beeps.
        prompter.expect(TypeText("100"));
        prompter.expect(TypeText("-0.5"));
        prompter.expect(TypeText("200"));
        prompter.expect(TypeText("180"));
        platform::Settings().Silence = 1; // the prompts beep all the same
        EXPECT_EQ(commands::AskMeshSizes(), std::make_pair(0.5F, 180.0F));
        EXPECT_EQ(prompter.beeps(), 2);
        ASSERT_EQ(prompter.inputs().size(), 4U);
        // Inputs 0 and 1 share the first size prompt because 100 was refused; input 3 is the
        // second size's prompt with its own title.
        EXPECT_EQ(prompter.inputs()[0].prompt, platform::ResText(166));
        EXPECT_EQ(prompter.inputs()[1].prompt, platform::ResText(166));
        EXPECT_EQ(prompter.inputs()[3].prompt, platform::ResText(168));
        EXPECT_EQ(prompter.inputs()[3].title, platform::ResText(167));
    }
    {
        // A decimal comma reads as a point.
        ScriptedPrompter prompter;
        prompter.expect(TypeText("999"));
        prompter.expect(TypeText("0,5"));
        EXPECT_EQ(commands::AskMeshSizes(), std::make_pair(999.0F, 0.5F));
        EXPECT_TRUE(prompter.messages().empty());
    }
    // An answer that gives no size is told, and its prompt comes back; Cancel then ends.
    for (const char* answer : {"0", "abc", "0,0"}) {
        SCOPED_TRACE(answer);
        ScriptedPrompter prompter;
        prompter.expect(TypeText(answer));
        prompter.expect(AnswerWith(platform::Answer::Ok));
        prompter.expect(TypeText(""));
        EXPECT_FALSE(commands::AskMeshSizes());
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(prompter.messages()[0].text,
                  QString("\"%1\" gives no mesh size. Type a size in decimal degrees, such as "
                          "0.1, or Cancel to change nothing.")
                      .arg(answer));
        // Two inputs, both the first size prompt: a refused answer repeats the same prompt instead
        // of moving on to the second size.
        ASSERT_EQ(prompter.inputs().size(), 2U);
        EXPECT_EQ(prompter.inputs()[1].prompt, platform::ResText(166));
    }
}

} // namespace

namespace {

// Either side of a 100 km line of the British grid (TQ | TR, SV's row | the next): the square
// that holds the point, never its neighbour.
TEST_F(SnapCommandsTest, BritishSquaresEitherSideOfA100kmLine) {
    const testref::ProjGrid bng("EPSG:4277", "EPSG:27700");
    // Each pair lies 0.7 m either side of both the 600000 easting and the 150000 northing, so the
    // two points fall in squares of different 100 km letters.
    const double points[][2] = {{599999.3, 150000.7}, {600000.7, 149999.3}};
    for (const auto& p : points) {
        double lat = 0;
        double lon = 0;
        bng.inverse(p[0], p[1], lat, lon);
        Row("deg " + QString::number(lat, 'f', 6) + " " + QString::number(lon, 'f', 6),
            QString("OGB-M"));
    }
    ShowAll();
    platform::Settings().UtmAjust = geodesy::kSnap1km;
    platform::Settings().GridAjust = commands::kGridBritish;
    ScriptedPrompter prompter;
    commands::AjusteCoor(true);
    for (std::size_t i = 0; i < std::size(points); ++i) {
        SCOPED_TRACE(i);
        // The expected squares are floored from the grid metres as given, with no rounding:
        // 599999.3 gives 599499 and 150000.7 gives 150499, while the second point gives 600499 and
        // 149499.
        ExpectPosition(Position(i),
                       FromPlane("EPSG:4277", "EPSG:27700",
                                 std::floor(points[i][0] / 1000) * 1000 + 499,
                                 std::floor(points[i][1] / 1000) * 1000 + 499, "OGB-M"));
    }
}

} // namespace
