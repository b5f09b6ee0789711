/*
 * These tests check the one-text coordinate parser against positions given either exactly or as
 * the PROJ inverse of a plane point, and check which texts give no position at all. A table of
 * Case rows carries an Expect, built by Exact, Plane or None, and one loop dispatches on its kind.
 * Further tests sweep Paris grades over a grid against EPSG:4807, show that an unknown datum
 * raises error 9 before any output is written, and show that the datum's ellipsoid becomes current
 * even when a text gives no position. The last test covers the splitting, replacing and
 * code-lookup helpers that the parser uses.
 */
#include "geodesy/CoordinateParser.h"

#include "../support/RealDatums.h"
#include "../support/TempSettings.h"
#include "ProjReference.h"
#include "common/AppError.h"
#include "geodesy/CoordinateText.h"
#include "geodesy/DatumTables.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using geodesy::InvalidCoord;

// What a text must give: a position stated exactly, the PROJ inverse of a plane point (x, y) from
// `projected` to `geographic`, or no position.
struct Expect {
    // kind decides how a and b are read and whether the two CRS strings are used.
    enum Kind { Exact, Plane, None } kind;
    double a = 0, b = 0; // lat, lon (Exact) or x, y (Plane)
    // The CRS strings stay empty for Exact and None; only Plane passes them to ProjGrid.
    const char* geographic = "";
    const char* projected = "";
};

Expect Exact(double lat, double lon) {
    return {Expect::Exact, lat, lon};
}
Expect Plane(const char* geographic, const char* projected, double x, double y) {
    return {Expect::Plane, x, y, geographic, projected};
}
// a and b stay 0 here; the loop ignores them and expects InvalidCoord in both outputs.
Expect None() {
    return {Expect::None};
}

struct Case {
    const char* text;
    const char* datum;
    Expect expect;
};

class CoordinateParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::TempSettings settings;
        ASSERT_EQ(testing_support::LoadRealDatums(), document::DatumLoad::Loaded);
    }
    void TearDown() override { geodesy::ResetDatumState(); }

    // EXPECT is used, not ASSERT, because ASSERT needs a void function. An unknown code is
    // reported and its 0 is still returned.
    static std::int16_t Index(const char* code) {
        const std::int16_t index = geodesy::DatumIndex(code);
        EXPECT_NE(index, 0) << code;
        return index;
    }
};

// Exact cases must agree within 1e-9 degrees, Plane cases within 1 cm of ground distance from the
// PROJ inverse, and None cases must give InvalidCoord in both outputs.
TEST_F(CoordinateParserTest, EverySystemAndEveryTextWithoutAPosition) {
    // The value that "DMS 50.3015" must give, read as degrees, minutes and seconds. In the same
    // text, -4,3 reads as 4°30′ west, hence -4.5.
    const double dms50 = testref::Dms(50, 30, 15);
    // For Plane rows of GRP, x is the longitude and y the latitude in grades. In the Exact GRP
    // rows, grades times 0.9 give degrees: latitude 50 × 0.9 = 45, and longitude (250 + 2.5969213)
    // × 0.9 ≈ 227.34°.
    const std::vector<Case> cases{
        // One valid text per system, against PROJ or the published value.
        {"DEG 50,5 4,25", "EUR-M", Exact(50.5, 4.25)},
        {"DMS 50.3015 -4,3", "EUR-M", Exact(dms50, -4.5)},
        {"DMS 50.301525 4.3", "WGS84", Exact(testref::Dms(50, 30, 15.25), 4.5)},
        {"UTM 31U 571669.865 5539221.465", "EUR-M",
         Plane("EPSG:4230", "EPSG:23031", 571669.865, 5539221.465)},
        {"UTM 34 259583.222 -6245888.045", "WGS84",
         Plane("EPSG:4326", "EPSG:32734", 259583.222, 6245888.045)},
        {"UTM 31 500000 0", "EUR-M", Plane("EPSG:4230", "EPSG:23031", 500000, 0)},
        {"MGR 31 U ER7167039221", "EUR-M", Plane("EPSG:4230", "EPSG:23031", 571670, 5539221)},
        {"MGR 31 U ER7139", "EUR-M", Plane("EPSG:4230", "EPSG:23031", 571499, 5539499)},
        {"MGR 6 T TQ6354387422", "EUR-M",
         Plane("+proj=longlat +ellps=intl +type=crs", "+proj=utm +zone=6 +ellps=intl +type=crs",
               263543, 4987422)},
        {"GRP 54,5 0", "NTF", Plane("EPSG:4275", "EPSG:4807", 0, 54.5)},
        {"GRP 53.123456 -3,5", "NTF", Plane("EPSG:4275", "EPSG:4807", -3.5, 53.123456)},
        // Past the antimeridian once counted from Greenwich: on its other side.
        {"GRP 50 199.9", "NTF", Plane("EPSG:4275", "EPSG:4807", 199.9, 50)},
        // Past 200 grades, off the globe: kept so (past 180°), not carried over to a plausible
        // longitude. Paris lies 2.5969213 grades east of Greenwich (EPSG 8903).
        {"GRP 50 250", "NTF", Exact(45, (250 + 2.5969213) * 0.9)},
        {"GRP 50 -250", "NTF", Exact(45, (-250 + 2.5969213) * 0.9)},
        {"BNG TG 5140913177", "OGB-M", Plane("EPSG:4277", "EPSG:27700", 651409, 313177)},
        {"BNG tq 3080", "OGB-M", Plane("EPSG:4277", "EPSG:27700", 530499, 180499)},
        {"ITM IO 1234567890", "IRL", Plane("EPSG:4300", "EPSG:29902", 312345, 267890)},
        {"ITM io 12346789", "IRL", Plane("EPSG:4300", "EPSG:29902", 312344, 267894)},
        // The Irish grid's own one-letter square: O 15902 34672 is Dublin.
        {"ITM O 1590234672", "IRL", Plane("EPSG:4300", "EPSG:29902", 315902, 234672)},
        {"ITM O 3080", "IRL", Plane("EPSG:4300", "EPSG:29902", 330499, 280499)},
        {"LMB 148888.27 171039.56", "BEL72",
         Plane("EPSG:4313", "EPSG:31370", 148888.27, 171039.56)},
        {"IFB E43522", "BEL72", Plane("EPSG:4313", "EPSG:31370", 149512, 169680)},
        {"IFB  E43522", "BEL72", Plane("EPSG:4313", "EPSG:31370", 149512, 169680)},
        {"IFB e5", "BEL72", Plane("EPSG:4313", "EPSG:31370", 178012, 168180)},
        {"IFB L6.23.43", "BEL72", Plane("EPSG:4313", "EPSG:31370", 204512, 50680)},
        {"LF1 650000 180000", "NTF", Plane("EPSG:4275", "EPSG:27561", 650000, 180000)},
        {"LF2 550000 250000", "NTF", Plane("EPSG:4275", "EPSG:27562", 550000, 250000)},
        {"LF3 700000 150000", "NTF", Plane("EPSG:4275", "EPSG:27563", 700000, 150000)},
        {"LF4 565000 200000", "NTF", Plane("EPSG:4275", "EPSG:27564", 565000, 200000)},
        {"LFE 600000 2400000", "NTF", Plane("EPSG:4275", "EPSG:27572", 600000, 2400000)},
        {"NMA 444584.13 377770.18", "MER", Plane("EPSG:4261", "EPSG:26191", 444584.13, 377770.18)},
        {"SMA 350000 250000", "MER", Plane("EPSG:4261", "EPSG:26192", 350000, 250000)},

        // Texts that give no position.
        {"DEG 50,5", "EUR-M", None()}, // one value, not 0 and 0
        {"DEG 50 4 3", "EUR-M", None()},
        {"DEG 50   4", "EUR-M", None()}, // three blanks leave an empty item
        {"DMS 50.3015", "EUR-M", None()},
        {"GRP 54,5", "NTF", None()}, // not 0 and the Paris meridian
        {"GRP", "NTF", None()},
        {"UTM 0 571670 5539221", "EUR-M", None()},
        {"UTM 61 571670 5539221", "EUR-M", None()},
        {"UTM 99999 571670 5539221", "EUR-M", None()}, // no overflow either
        {"UTM 1e999 571670 5539221", "EUR-M", None()},
        {"UTM 31 0 5539221", "EUR-M", None()},
        {"UTM 31 571670", "EUR-M", None()},
        {"MGR 31 U", "EUR-M", None()},
        {"MGR 32 X MA0000000000", "EUR-M", None()},  // refused: no zone 32 in band X
        {"MGR 31 U ZR7167039221", "EUR-M", None()},  // refused: column outside the zone
        {"MGR 31 U ER7167039221", "TIL", None()},    // refused: no lettering for the ellipsoid
        {"MGR 61 U ER7167039221", "EUR-M", None()},  // zone outside 1 to 60
        {"MGR 31 I ER7167039221", "EUR-M", None()},  // no band I
        {"MGR 31 U ER716", "EUR-M", None()},         // odd digit count
        {"MGR 31 U E", "EUR-M", None()},             // shorter than the square letters
        {"MGR 31 U ER71670392211", "EUR-M", None()}, // more than ten digits
        {"MGR 31 U ER71A7039221", "EUR-M", None()},  // not a digit
        {"BNG TQ", "OGB-M", None()},
        {"BNG XQ 3080", "OGB-M", None()}, // no such 500 km letter
        {"BNG TI 3080", "OGB-M", None()}, // no such 100 km letter
        {"BNG T 3080", "OGB-M", None()},  // one letter would read as TV
        {"BNG TQ 308", "OGB-M", None()},
        {"BNG TQ 308012345678", "OGB-M", None()},
        {"ITM IO", "IRL", None()},
        {"ITM II 3080", "IRL", None()},
        {"ITM I 3080", "IRL", None()},
        {"ITM IO 30801", "IRL", None()},
        {"IFB N5", "BEL72", None()},
        {"IFB E5 1", "BEL72", None()},
        {"IFB", "BEL72", None()},
        {"IFB 12.34", "BEL72", None()}, // a number, not a dotted code
        {"IFB 1.5", "BEL72", None()},
        {"IFB 0.5", "BEL72", None()},
        {"LMB 0 171039.56", "BEL72", None()},
        {"LF2 600000", "NTF", None()},
        {"LF2 600000 0", "NTF", None()},
        {"NMA 0 300000", "MER", None()},
        {"deg 50 4", "EUR-M", None()}, // codes are compared in upper case
        {"XYZ 50 4", "EUR-M", None()},
        {"", "EUR-M", None()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The outputs are preset to -1 and the code to "old", so a parser that left them unwritten
        // would fail every kind of case.
        double lat = -1, lon = -1;
        std::string code = "old";
        geodesy::ParseCoordinates(c.text, Index(c.datum), lat, lon, code);
        // The code output is always the text's first three characters, even for unknown,
        // lower-case or empty texts: "deg 50 4" gives "deg", and "" gives "".
        EXPECT_EQ(code, std::string(c.text).substr(0, 3));
        switch (c.expect.kind) {
        case Expect::Exact:
            EXPECT_NEAR(lat, c.expect.a, 1e-9);
            EXPECT_NEAR(lon, c.expect.b, 1e-9);
            break;
        case Expect::Plane: {
            // ASSERT stops the test if PROJ cannot build this pair, rather than comparing against
            // nothing.
            const testref::ProjGrid reference(c.expect.geographic, c.expect.projected);
            ASSERT_TRUE(reference.valid());
            double refLat = 0, refLon = 0;
            // The inverse takes x before y and gives back latitude and longitude.
            reference.inverse(c.expect.a, c.expect.b, refLat, refLon);
            // The degree differences are turned into metres at the reference latitude; the bound
            // of 0.01 is 1 cm.
            EXPECT_LT(testref::GroundMetres(lat - refLat, lon - refLon, refLat), 0.01)
                << lat << " " << lon << " against " << refLat << " " << refLon;
            break;
        }
        case Expect::None:
            // The marker is compared exactly; a nearby value would not count as no position.
            EXPECT_EQ(lat, InvalidCoord);
            EXPECT_EQ(lon, InvalidCoord);
            break;
        }
    }
}

// The loops step through 16 latitudes from 45.9 to 56.865 grades and 16 longitudes from -6.1 to
// 7.595 grades, which gives 256 texts.
TEST_F(CoordinateParserTest, ParisGradesAgreeWithEpsg4807WithinOneCentimetre) {
    const testref::ProjGrid reference("EPSG:4275", "EPSG:4807");
    ASSERT_TRUE(reference.valid());
    const std::int16_t ntf = Index("NTF");
    for (double latGr = 45.9; latGr <= 56.9; latGr += 0.731) {
        for (double lonGr = -6.1; lonGr <= 8.2; lonGr += 0.913) {
            char text[64];
            // Seven decimals keep the text within well under a centimetre of the loop values.
            std::snprintf(text, sizeof text, "GRP %.7f %.7f", latGr, lonGr);
            double lat = 0, lon = 0, refLat = 0, refLon = 0;
            std::string code;
            geodesy::ParseCoordinates(text, ntf, lat, lon, code);
            // Longitude is passed first, as x, matching the plane order of EPSG:4807.
            reference.inverse(lonGr, latGr, refLat, refLon);
            EXPECT_LT(testref::GroundMetres(lat - refLat, lon - refLon, refLat), 0.01) << text;
        }
    }
}

TEST_F(CoordinateParserTest, AnUnknownDatumRaisesError9BeforeTheCodeIsRead) {
    // Both 0 and one past the datum count lie outside the valid indexes.
    for (const int datum : {0, geodesy::Datums().datumCount() + 1}) {
        double lat = 1, lon = 2;
        std::string code = "old";
        try {
            geodesy::ParseCoordinates("DEG 50 4", static_cast<std::int16_t>(datum), lat, lon, code);
            ADD_FAILURE() << "no error for datum " << datum;
        } catch (const common::AppError& e) {
            EXPECT_EQ(e.number(), 9);
        }
        // The code and both coordinates keep their old values, which shows that the datum is
        // checked before the text is read.
        EXPECT_EQ(code, "old");
        EXPECT_EQ(lat, 1);
        EXPECT_EQ(lon, 2);
    }
}

TEST_F(CoordinateParserTest, TheDatumsEllipsoidBecomesCurrent) {
    double lat = 0, lon = 0;
    std::string code;
    // "XYZ" names no system and gives no position, yet the call still makes the OGB-M ellipsoid
    // current.
    geodesy::ParseCoordinates("XYZ", Index("OGB-M"), lat, lon, code);
    // This is an exact comparison with the Airy semi-major axis in metres.
    EXPECT_EQ(geodesy::Datums().EllipsoidA, 6377563.396); // Airy 1830
    EXPECT_EQ(code, "XYZ");
}

TEST(CoordinateText, SplittingAndReplacing) {
    std::string text = "UTM 31   571670  5539221";
    std::string a, b, c;
    // SplitTriple rewrites the text in place and splits the rewritten text. A count other than
    // four items leaves all three outputs empty.
    geodesy::SplitTriple(text, a, b, c);
    EXPECT_EQ(text, "UTM 31  571670 5539221"); // pairs collapse once, from the left
    EXPECT_EQ(a + "|" + b + "|" + c, "||");    // five items now
    // A second pass collapses the remaining pair of blanks, leaving four items: the code and three
    // values.
    text = "UTM 31  571670 5539221";
    geodesy::SplitTriple(text, a, b, c);
    EXPECT_EQ(a + "|" + b + "|" + c, "31|571670|5539221");
    text = "BNG TQ 3080";
    geodesy::SplitPair(text, a, b);
    EXPECT_EQ(a + "|" + b, "TQ|3080");
    // An empty text gives two empty items rather than failing.
    text = "";
    geodesy::SplitPair(text, a, b);
    EXPECT_EQ(a + "|" + b, "|");

    // ReplaceChar replaces every occurrence. A pattern that does not occur leaves the text
    // unchanged, and an empty replacement deletes the matches.
    std::string s = "4,25,1";
    geodesy::ReplaceChar(s, ",", ".");
    EXPECT_EQ(s, "4.25.1");
    geodesy::ReplaceChar(s, "..", ",");
    EXPECT_EQ(s, "4.25.1");
    geodesy::ReplaceChar(s, ".", "");
    EXPECT_EQ(s, "4251");

    // CoordSystemCode gives lower case, while the lookup accepts only upper case. This is why "deg
    // 50 4" gave no position above.
    EXPECT_EQ(geodesy::CoordSystemCode(geodesy::CoordSystem::Lfe), "lfe");
    EXPECT_EQ(geodesy::CoordSystemFromComparedCode("SMA"), geodesy::CoordSystem::Sma);
    EXPECT_FALSE(geodesy::CoordSystemFromComparedCode("sma").has_value());
    EXPECT_EQ(geodesy::CoordSystemNameId(geodesy::CoordSystem::Ifb), 308);
}

} // namespace
