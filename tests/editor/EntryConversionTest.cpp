/*
 * Drives the record editor's coordinate entry through its free functions on one shared editor
 * state. Each test picks an input system with cmbSystem_Click, types into the three entry boxes
 * and calls EditBox_LostFocus, then reads the latitude and longitude fields, the prompter's
 * messages and the requested focus. Reference positions come from PROJ through ReferenceInverse
 * and are moved into the destination datum with ReferenceShift, then compared as a ground
 * distance. The table of systems runs end to end: a row is added, the editor is opened on it, box
 * 2 is left, the screen is saved and the stored row is checked. A refused entry must leave the
 * fields as they were and ask for the focus on the box at fault.
 */
#include "editor/EntryConversion.h"

#include "EditorFixture.h"
#include "EditorReference.h"
#include "editor/CheckPanel.h"
#include "editor/DatumChoice.h"
#include "editor/EditorTexts.h"
#include "editor/FieldEvents.h"
#include "editor/RecordSaver.h"

#include <QRegularExpression>

namespace {

using editor::Control;
using editor_test::LatLon;
using platform::Answer;
using testing_support::AnswerWith;

// A row entered in one system with its datum; where PROJ puts it, either as stated or as the
// inverse of a plane point; and what the check panel's own line must show again (plane metres,
// grades or a grid reference), empty for the degree and UTM systems.
struct SystemCase {
    // The stored ORIGINAL text: a system code followed by the boxes' contents, which opening the
    // editor on the row must load back into the boxes.
    const char* original;
    const char* datum;
    const char* geographic; // "" when the position is given in degrees
    // The plane CRS whose point (a, b) ReferenceInverse takes back into the geographic CRS; it is
    // empty whenever geographic is.
    const char* projected;
    // For the grade row the pair is x = 0 and y = 54.5, so the grades check compares the line's
    // first number with b and its second with a.
    double a, b; // x, y of the plane point, or latitude, longitude
    // Either empty, or the word metres or grades, which picks a numeric check, or the expected
    // grid reference as letters and two five-digit parts, compared part by part.
    const char* checkLine;
};

// Every row runs in the first test; ORIGINAL and DATUM go into the row as they stand and must come
// back unchanged after the save.
const SystemCase kSystems[] = {
    {"deg 50.5 4.25", "WGS84", "", "", 50.5, 4.25, ""},
    {"dms 50.3015 -4.3", "WGS84", "", "", 50.504166666666667, -4.5, ""},
    {"utm 31 571670 5539221", "EUR-M", "EPSG:4230", "EPSG:23031", 571670, 5539221, ""},
    {"mgr 31 U ER7167039221", "EUR-M", "EPSG:4230", "EPSG:23031", 571670, 5539221, ""},
    {"grp 54.5 0", "NTF", "EPSG:4275", "EPSG:4807", 0, 54.5, "grades"},
    {"bng TG 5140913177", "OGB-M", "EPSG:4277", "EPSG:27700", 651409, 313177, "TG 51409 13177"},
    {"itm IO 1234567890", "IRL", "EPSG:4300", "EPSG:29902", 312345, 267890, "IO 12345 67890"},
    {"lmb 148888.27 171039.56", "BEL72", "EPSG:4313", "EPSG:31370", 148888.27, 171039.56, "metres"},
    {"ifb E43522", "BEL72", "EPSG:4313", "EPSG:31370", 149512, 169680, "metres"},
    {"lf1 650000 180000", "NTF", "EPSG:4275", "EPSG:27561", 650000, 180000, "metres"},
    {"lf2 550000 250000", "NTF", "EPSG:4275", "EPSG:27562", 550000, 250000, "metres"},
    {"lf3 700000 150000", "NTF", "EPSG:4275", "EPSG:27563", 700000, 150000, "metres"},
    {"lf4 565000 200000", "NTF", "EPSG:4275", "EPSG:27564", 565000, 200000, "metres"},
    {"lfe 600000 2400000", "NTF", "EPSG:4275", "EPSG:27572", 600000, 2400000, "metres"},
    {"nma 444584 377770", "MER", "EPSG:4261", "EPSG:26191", 444584, 377770, "metres"},
    {"sma 350000 250000", "MER", "EPSG:4261", "EPSG:26192", 350000, 250000, "metres"},
};

// The fields carry seven significant digits and LATITUDE is a single: within 2 m of PROJ.
constexpr double kToleranceMetres = 2.0;

// Turns the fields' texts into numbers and works out where PROJ places each case, so that tests
// compare positions in metres rather than in degrees.
class EntryConversionTest : public editor_test::EditorTest {
protected:
    // The user leaves box 2 after editing it: the box is typed again as it stands.
    void LeaveBox2() {
        // Typing the same text again counts as an edit. Without it the changed flag stays clear
        // and leaving the box does nothing, as WithTheChangedFlagClearLeavingABoxDoesNothing
        // shows.
        const QString box = text(Control::EditBox2);
        Type(Control::EditBox2, box);
        editor::EditBox_LostFocus(state(), 2);
    }
    // Latitude and longitude as the fields hold them.
    LatLon Fields() {
        return {text(Control::ChampLatitude).toDouble(), text(Control::ChampLongitude).toDouble()};
    }
    // Brings the case to degrees in its own datum, either a and b taken as latitude and longitude
    // or the plane point inverted by PROJ, then shifts it from the case's datum to the destination
    // datum.
    static LatLon Reference(const SystemCase& c) {
        const LatLon entered =
            *c.geographic == '\0'
                ? LatLon{c.a, c.b}
                : editor_test::ReferenceInverse(c.geographic, c.projected, c.a, c.b);
        return editor_test::ReferenceShift(entered, geodesy::DatumIndex(c.datum),
                                           geodesy::Datums().DestIndex);
    }
    // Passes the differences in degrees to GroundMetres together with q's latitude, q being the
    // reference position in every call here.
    static double Metres(const LatLon& p, const LatLon& q) {
        return testref::GroundMetres(p.lat - q.lat, p.lon - q.lon, q.lat);
    }
    // The numbers of a check line.
    static std::vector<double> Numbers(const QString& line) {
        std::vector<double> numbers;
        // An optional minus, digits with at most one point, and an exponent only as E+nn or E-nn.
        // A plus sign is not taken, so "+50.5" yields 50.5, and "12.5 -3E+02" yields 12.5 and
        // -300.
        static const QRegularExpression number(QStringLiteral("-?[0-9]*\\.?[0-9]+(E[-+][0-9]+)?"));
        for (auto it = number.globalMatch(line); it.hasNext();) {
            numbers.push_back(it.next().captured().toDouble());
        }
        return numbers;
    }
};

// Each row follows the user's path: add the row, open the editor on it, leave box 2, save with
// SauveEcran, which must return 0, and then find the stored position within kToleranceMetres of
// PROJ's.
TEST_F(EntryConversionTest, EachSystemLoadsConvertsWithItsDatumAndSavesAgainstProj) {
    for (const SystemCase& c : kSystems) {
        // All rows run in one test, so every failure is labelled with the row's text.
        SCOPED_TRACE(c.original);
        const std::int64_t counter =
            Add({QString::fromLatin1(c.original), QString::fromLatin1(c.datum)});
        OpenOn(counter);
        LeaveBox2();
        // No message may come up. The streamed back() is evaluated only when the assertion fails,
        // so it is never called on an empty list.
        ASSERT_TRUE(prompter_.messages().empty()) << prompter_.messages().back().text.toStdString();
        ASSERT_EQ(editor::SauveEcran(state(), host_), 0);

        const document::Record row = Stored(counter);
        const LatLon expected = Reference(c);
        // Both optionals must hold a value before they are dereferenced below.
        ASSERT_TRUE(row.LATITUDE && row.LONGITUDE);
        EXPECT_LT(Metres({*row.LATITUDE, *row.LONGITUDE}, expected), kToleranceMetres)
            << *row.LATITUDE << " " << *row.LONGITUDE << " against " << expected.lat << " "
            << expected.lon;
        EXPECT_EQ(row.ORIGINAL, QString::fromLatin1(c.original));
        EXPECT_EQ(row.DATUM, QString::fromLatin1(c.datum));

        // The check panel's own line gives the entered position back.
        const QString line = state().ValeurLibre;
        // The check line is read from the state after the save.
        const std::string check = c.checkLine;
        // The degree, DMS, UTM and MGRS rows fill no check line.
        if (check.empty()) {
            EXPECT_TRUE(line.isEmpty()) << line.toStdString();
        } else if (check == "metres") {
            // Plane systems: the line holds x, then y, and each must be within 3 m of the entered
            // point.
            const std::vector<double> xy = Numbers(line);
            ASSERT_EQ(xy.size(), 2U) << line.toStdString();
            EXPECT_NEAR(xy[0], c.a, 3.0) << line.toStdString();
            EXPECT_NEAR(xy[1], c.b, 3.0) << line.toStdString();
        } else if (check == "grades") {
            // Grades: the line gives the latitude first, so g[0] is compared with b (54.5) and
            // g[1] with a (0).
            const std::vector<double> g = Numbers(line);
            ASSERT_EQ(g.size(), 2U) << line.toStdString();
            EXPECT_NEAR(g[0], c.b, 2e-5);
            EXPECT_NEAR(g[1], c.a, 2e-5);
        } else {
            // Letters then whole metres inside the square, within the fields' rounding.
            const QStringList parts = line.split(QLatin1Char(' '));
            const QStringList want = QString::fromLatin1(c.checkLine).split(QLatin1Char(' '));
            // "TG 51409 13177" must come back as three space-separated parts: the same square
            // letters, then an easting and a northing, each within 3 m.
            ASSERT_EQ(parts.size(), 3) << line.toStdString();
            EXPECT_EQ(parts[0], want[0]);
            // The easting part must be exactly five characters long.
            EXPECT_EQ(parts[1].size(), 5);
            EXPECT_NEAR(parts[1].toDouble(), want[1].toDouble(), 3.0);
            EXPECT_NEAR(parts[2].toDouble(), want[2].toDouble(), 3.0);
        }
    }
}

// With changed clear, leaving box 1 or box 2 keeps the box's untrimmed text, the highlight and the
// empty latitude field: the handler reads nothing.
TEST_F(EntryConversionTest, WithTheChangedFlagClearLeavingABoxDoesNothing) {
    OpenOn(Add({QStringLiteral("deg 50.5 4.25"), QStringLiteral("WGS84")}));
    state().FrameInputHighlighted = true;
    state().setText(Control::EditBox1, QStringLiteral(" 50 "));
    // Clearing the flag after setText sets up the case under test; with the flag clear, neither
    // box is read.
    state().changed = false;
    editor::EditBox_LostFocus(state(), 1);
    editor::EditBox_LostFocus(state(), 2);
    EXPECT_EQ(text(Control::EditBox1), QStringLiteral(" 50 "));
    EXPECT_TRUE(state().FrameInputHighlighted);
    EXPECT_TRUE(text(Control::ChampLatitude).isEmpty()); // the row has no position
}

// In system 2 (UTM), leaving box 0 trims the zone and upper-cases it, turning " 31 u " into "31U".
// Nothing is converted, because box 2 has not been left.
TEST_F(EntryConversionTest, LeavingTheFirstBoxesOnlyTidiesThem) {
    editor::cmbSystem_Click(state(), 2);
    Type(Control::EditBox0, QStringLiteral(" 31 u "));
    editor::EditBox_LostFocus(state(), 0);
    EXPECT_EQ(text(Control::EditBox0), QStringLiteral("31U"));
    EXPECT_TRUE(text(Control::ChampLatitude).isEmpty());
}

// System 0 accepts decimal commas, so "50,5" and "4,35" come out as "+50.5" and "+4.35", unshifted
// because the input datum is already the destination one.
TEST_F(EntryConversionTest, DegreesWithTheDestinationDatum) {
    editor::cmbSystem_Click(state(), 0);
    Type(Control::EditBox1, QStringLiteral("50,5"));
    Type(Control::EditBox2, QStringLiteral("4,35"));
    editor::EditBox_LostFocus(state(), 2);
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("+50.5"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("+4.35"));

    // Five decimals first, then the check panel's seven significant digits.
    Type(Control::EditBox1, QStringLiteral("50.123456"));
    // 50.123456 keeps five decimals as "+50.12346". 120.123456 has three integer digits and is cut
    // to seven significant digits, "+120.1235".
    Type(Control::EditBox2, QStringLiteral("120.123456"));
    editor::EditBox_LostFocus(state(), 2);
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("+50.12346"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("+120.1235"));
}

TEST_F(EntryConversionTest, TheTextFormsOfTheConversion) {
    // FiveDecimalText rounds to five decimals, drops trailing zeros and a leading zero, keeps the
    // point after a whole number, and writes a sign on positive values too: 0.5 gives "+.5" and 50
    // gives "+50.".
    EXPECT_EQ(editor::FiveDecimalText(50.5), QStringLiteral("+50.5"));
    EXPECT_EQ(editor::FiveDecimalText(-4.35), QStringLiteral("-4.35"));
    EXPECT_EQ(editor::FiveDecimalText(0.5), QStringLiteral("+.5"));
    EXPECT_EQ(editor::FiveDecimalText(50), QStringLiteral("+50."));
    EXPECT_EQ(editor::FiveDecimalText(120.123456), QStringLiteral("+120.12346"));
    EXPECT_EQ(editor::FiveDecimalText(0.000005), QStringLiteral("+.00001")); // half away from 0
    // PaddedFiveDecimalText pads the integer part with zeros to the given width and keeps all five
    // decimals: -4.3 at width 3 gives "-004.30000".
    EXPECT_EQ(editor::PaddedFiveDecimalText(50.3, 2), QStringLiteral("+50.30000"));
    EXPECT_EQ(editor::PaddedFiveDecimalText(-4.3, 3), QStringLiteral("-004.30000"));
    // SignedGeneralText also drops trailing zeros and the leading zero, but zero itself stays
    // "+0".
    EXPECT_EQ(editor::SignedGeneralText(0.5), QStringLiteral("+.5"));
    EXPECT_EQ(editor::SignedGeneralText(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(editor::SignedGeneralText(0), QStringLiteral("+0"));
    // SecondsText rounds to one decimal, pads to two integer digits and appends two quotes; 59.96
    // rounds up to "60.0''" and nothing carries into the minutes.
    EXPECT_EQ(editor::SecondsText(5.25), QStringLiteral("05.3''"));
    EXPECT_EQ(editor::SecondsText(59.96), QStringLiteral("60.0''"));
}

TEST_F(EntryConversionTest, ATextWithoutANumberIsToldFromOneThatReadsAsZero) {
    // BeginsWithNumber accepts a leading number even with spaces inside it or letters after it, as
    // in " - 4 .5" and "12abc", and also the overflowing "1e999".
    for (const char* text : {"0", "31U", " - 4 .5", ".5", "-.0", "12abc", "1e999"}) {
        EXPECT_TRUE(editor::BeginsWithNumber(QString::fromLatin1(text))) << text;
    }
    // Lone signs or points, a comma first, an exponent without digits, and a leading letter are
    // not numbers. PlainValue reads each of them as 0.0, just as it reads "0", so only
    // BeginsWithNumber tells the two apart.
    for (const char* text : {"", " ", "abc", "-", "+", ".", "-.", ",5", "e5", "U31", "+-1"}) {
        EXPECT_FALSE(editor::BeginsWithNumber(QString::fromLatin1(text))) << text;
        EXPECT_EQ(editor::PlainValue(QString::fromLatin1(text)), 0.0) << text;
    }
}

// A longitude without a latitude converts nothing, and the blank box is named.
TEST_F(EntryConversionTest, BlankDegreeBoxesConvertNothing) {
    // A latitude of 12 set beforehand shows that the refused entry leaves the field alone. The
    // blank box 1 is named in the message and gets the focus.
    editor::cmbSystem_Click(state(), 0);
    state().setText(Control::ChampLatitude, QStringLiteral("12"));
    Type(Control::EditBox1, QStringLiteral("  "));
    Type(Control::EditBox2, QStringLiteral("4"));
    // Queues the OK answer for the single message box the handler raises.
    prompter_.expect(AnswerWith(Answer::Ok));
    editor::EditBox_LostFocus(state(), 2);
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_TRUE(prompter_.messages()[0].text.contains(QLatin1String("La case de la latitude")))
        << prompter_.messages()[0].text.toStdString();
    EXPECT_EQ(state().focusRequest, Control::EditBox1);
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("12"));
}

// A DMS box is read as degrees, then two digits of minutes and two of seconds after the point:
// 50.3012 is 50°30'12", -4.2130 is -(4°21'30"), and 4.15 is 4°15', that is 4.25.
TEST_F(EntryConversionTest, DmsReadsEachBoxOnItsOwn) {
    editor::cmbSystem_Click(state(), 1);
    const std::tuple<const char*, const char*, double, double> cases[] = {
        {"50.3012", "-4.2130", 50 + 30 / 60.0 + 12 / 3600.0, -(4 + 21 / 60.0 + 30 / 3600.0)},
        {"50.3012", "4.15", 50 + 30 / 60.0 + 12 / 3600.0, 4.25},
    };
    for (const auto& [lat, lon, wantLat, wantLon] : cases) {
        Type(Control::EditBox1, QString::fromLatin1(lat));
        Type(Control::EditBox2, QString::fromLatin1(lon));
        editor::EditBox_LostFocus(state(), 2);
        // Within the seven significant digits the fields end with.
        EXPECT_NEAR(Fields().lat, wantLat, 5e-6);
        EXPECT_NEAR(Fields().lon, wantLon, 5e-6);
    }
}

// A typed UTM entry that places nothing is refused with the box that lacks: the fields and the
// check panel stay as they were.
TEST_F(EntryConversionTest, UtmWithoutAZoneOrAnEasting) {
    editor::cmbSystem_Click(state(), 2);
    // Known values in the fields and in ValeurDMS let each case check that a refusal leaves both
    // untouched.
    state().setText(Control::ChampLatitude, QStringLiteral("12"));
    state().setText(Control::ChampLongitude, QStringLiteral("5"));
    state().ValeurDMS = QStringLiteral("old");
    // Zone 0 is out of range and a blank zone names the zone box; an easting of 0 or a blank
    // easting names the easting box.
    const struct {
        const char* boxes[2]; // zone, easting
        Control refused;
        const char* says;
    } cases[] = {
        {{"0", "500000"}, Control::EditBox0, "entre 1 et 60"},
        {{"", "500000"}, Control::EditBox0, "case de la zone"},
        {{"31", "0"}, Control::EditBox1, "case de l'abscisse"},
        {{"31", ""}, Control::EditBox1, "case de l'abscisse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // Each case has its own prompter, whose messages are counted from zero; the assertions
        // below read it, not prompter_.
        testing_support::ScriptedPrompter prompter;
        Type(Control::EditBox0, QString::fromLatin1(c.boxes[0]));
        Type(Control::EditBox1, QString::fromLatin1(c.boxes[1]));
        Type(Control::EditBox2, QStringLiteral("5000000"));
        prompter.expect(AnswerWith(Answer::Ok));
        editor::EditBox_LostFocus(state(), 2);
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8(c.says)))
            << prompter.messages()[0].text.toStdString();
        EXPECT_EQ(state().focusRequest, c.refused);
        EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("12"));
        EXPECT_EQ(state().ValeurDMS, QStringLiteral("old"));
    }
}

// Easting 500000 in zone 31 lies on the zone's central meridian at 3° east, so the longitude must
// be 3 to within 1e-6. The latitude is compared with PROJ on EPSG:23031.
TEST_F(EntryConversionTest, UtmOnTheCentralMeridianAndSouthOfTheEquator) {
    const int eurM = Index("EUR-M");
    editor::cmbSystem_Click(state(), 2);
    Type(Control::EditBox0, QStringLiteral("31"));
    Type(Control::EditBox1, QStringLiteral("500000"));
    Type(Control::EditBox2, QStringLiteral("5000000"));
    editor::EditBox_LostFocus(state(), 2);
    EXPECT_NEAR(Fields().lon, 3.0, 1e-6);
    const LatLon north = editor_test::ReferenceInverse("EPSG:4230", "EPSG:23031", 500000, 5000000);
    EXPECT_NEAR(Fields().lat, north.lat, 1e-5);

    // Northing -1000000 must give the latitude that PROJ gives for northing 1000000 on southern
    // zone 31, a negative latitude, and the input datum must stay EUR-M.
    Type(Control::EditBox2, QStringLiteral("-1000000"));
    editor::EditBox_LostFocus(state(), 2);
    const LatLon south = editor_test::ReferenceInverse("+proj=longlat +ellps=intl +type=crs",
                                                       "+proj=utm +zone=31 +south +ellps=intl "
                                                       "+type=crs",
                                                       500000, 1000000);
    EXPECT_NEAR(Fields().lat, south.lat, 1e-5);
    EXPECT_LT(Fields().lat, 0);
    EXPECT_EQ(geodesy::Datums().InputDatum, eurM);
}

// In system 3 (MGRS), the square letters FR in zone 31 band U are refused with the bare "UTM Non
// valide", the exclamation icon and one beep, and box 2 gets the focus.
TEST_F(EntryConversionTest, AnOddMgrsSquareIsRefusedAsInvalidUtm) {
    editor::cmbSystem_Click(state(), 3);
    Type(Control::EditBox0, QStringLiteral("31"));
    Type(Control::EditBox1, QStringLiteral("U"));
    Type(Control::EditBox2, QStringLiteral("FR1664123"));
    prompter_.expect(AnswerWith(Answer::Ok));
    editor::EditBox_LostFocus(state(), 2);
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_EQ(prompter_.messages()[0].text, QStringLiteral("UTM Non valide"));
    EXPECT_EQ(prompter_.messages()[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(prompter_.beeps(), 1);
    EXPECT_EQ(state().focusRequest, Control::EditBox2);
    EXPECT_TRUE(text(Control::ChampLatitude).isEmpty());
}

// Each case fills the fields with +50.5 and +4.5 first and checks that they stay. The message
// checked is the last one, since only its presence is asserted, not a count.
TEST_F(EntryConversionTest, ReferencesThatNameNoSquareAreRefusedAndLeaveThePosition) {
    struct Case {
        int mode;
        const char* boxes[3];
        const char* says;
    };
    const Case cases[] = {
        {3, {"31", "U", "ZR7167039221"}, "OUTSIDE RANGE"}, // no such column in zone 31
        {3, {"32", "X", "MA0000000000"}, "INVALID MGRS"},  // no zone 32 in band X
        {3, {"61", "U", "ER7167039221"}, "entre 1 et 60"},
        {3, {"31", "I", "ER7167039221"}, "bande de latitude"},
        {3, {"31", "U", "E1"}, "lettres de carré"},
        {5, {"", "XQ", "3080"}, "aucun carré de 100 km"},
        {5, {"", "TI", "3080"}, "aucun carré de 100 km"},
        {5, {"", "TQ", "308"}, "nombre pair"},
        {6, {"", "II", "3080"}, "aucun carré de 100 km"},
        {8, {"", "", "N5"}, "de A à M"},
        {8, {"", "", "I5"}, "de A à M"},
        {8, {"", "", "E465"}, "de 1 à 5"},
        {8, {"", "", "E439"}, "de 1 à 8"},
        {8, {"", "", "E43"}, "2, 4 ou 6"},
        {8, {"", "", "E43559"}, "de 1 à 4"},
        {8, {"", "", "15"}, "de A à M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes[2]);
        editor::cmbSystem_Click(state(), c.mode);
        state().setText(Control::ChampLatitude, QStringLiteral("+50.5"));
        state().setText(Control::ChampLongitude, QStringLiteral("+4.5"));
        for (int i = 0; i < 3; ++i) {
            Type(editor::EditBoxControl(i), QString::fromLatin1(c.boxes[i]));
        }
        prompter_.expect(AnswerWith(Answer::Ok));
        editor::EditBox_LostFocus(state(), 2);
        ASSERT_FALSE(prompter_.messages().empty());
        EXPECT_TRUE(prompter_.messages().back().text.contains(QString::fromUtf8(c.says)))
            << prompter_.messages().back().text.toStdString();
        EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("+50.5"));
        EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("+4.5"));
        EXPECT_EQ(state().focusRequest, Control::EditBox2);
        // Resets the focus request so that the next case has to set it again.
        state().focusRequest = Control::None;
    }
}

// A reference with few digits stands for a cell, and the position falls one metre short of the
// cell's centre. SM 2354 has 1 km cells, so x ends in 499 rather than 500; the eight-digit MGRS
// case has 10 m cells, so 6354 becomes 263544.
TEST_F(EntryConversionTest, ShortReferencesPointJustInsideTheCentreOfTheirSquare) {
    const int dest = geodesy::Datums().DestIndex;
    struct Case {
        int mode;
        const char* boxes[3];
        const char* datum;
        const char* geographic;
        const char* projected;
        double x, y;
    };
    const Case cases[] = {
        {5, {"", "SM", "2354"}, "OGB-M", "EPSG:4277", "EPSG:27700", 123499, 254499},
        {6, {"", "IL", "2354"}, "IRL", "EPSG:4300", "EPSG:29902", 23499, 254499},
        {3,
         {"6", "T", "TQ63548742"},
         "EUR-M",
         "+proj=longlat +ellps=intl +type=crs",
         "+proj=utm +zone=6 +ellps=intl +type=crs",
         263544,
         4987424},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes[2]);
        editor::cmbSystem_Click(state(), c.mode);
        for (int i = 0; i < 3; ++i) {
            Type(editor::EditBoxControl(i), QString::fromLatin1(c.boxes[i]));
        }
        editor::EditBox_LostFocus(state(), 2);
        // The expected point is PROJ's inverse of x and y in the case's system, shifted from the
        // case's datum to the destination datum.
        const LatLon expected = editor_test::ReferenceShift(
            editor_test::ReferenceInverse(c.geographic, c.projected, c.x, c.y),
            geodesy::DatumIndex(c.datum), dest);
        EXPECT_LT(Metres(Fields(), expected), kToleranceMetres);
    }
}

// Blank grade boxes give no position: not the equator on the Paris meridian, a place the user
// never gave.
TEST_F(EntryConversionTest, BlankGradeBoxesConvertNothing) {
    // System 4 takes grades. With EUR-M as both label and input datum, no shift is involved, so
    // only the blank boxes decide the outcome.
    editor::cmbSystem_Click(state(), 4);
    state().lblDatum = QStringLiteral("EUR-M"); // the destination datum: no shift
    geodesy::Datums().InputDatum = Index("EUR-M");
    state().setText(Control::ChampLatitude, QStringLiteral("12"));
    state().setText(Control::ChampLongitude, QStringLiteral("3"));
    // A blank longitude converts nothing whether the latitude is blank or 55.5. markChanged is
    // needed for the handler to read the boxes at all.
    for (const char* latitude : {"", "55.5"}) {
        SCOPED_TRACE(latitude);
        Type(Control::EditBox1, QString::fromLatin1(latitude));
        Type(Control::EditBox2, QString());
        state().markChanged();
        editor::EditBox_LostFocus(state(), 2);
        EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("12"));
        EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("3"));
    }
}

// In plane systems 7, 9, 13 and 14, a y of 0 is taken as blank: the one message names the y box
// and the latitude field keeps its 12.
TEST_F(EntryConversionTest, PlaneZerosConvertNothing) {
    for (const int mode : {7, 9, 13, 14}) {
        SCOPED_TRACE(mode);
        testing_support::ScriptedPrompter prompter;
        editor::cmbSystem_Click(state(), mode);
        state().setText(Control::ChampLatitude, QStringLiteral("12"));
        Type(Control::EditBox1, QStringLiteral("150000"));
        Type(Control::EditBox2, QStringLiteral("0"));
        prompter.expect(AnswerWith(Answer::Ok));
        editor::EditBox_LostFocus(state(), 2);
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_TRUE(prompter.messages()[0].text.contains(QLatin1String("La case du y")))
            << prompter.messages()[0].text.toStdString();
        EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("12"));
    }
}

// With UTM boxes filled, leaving the longitude field only rewrites the typed degrees in signed
// form and raises no message. With MGRS boxes filled, the same handler replaces the fields with
// the reference's position.
TEST_F(EntryConversionTest, LeavingTheLongitudeMakesNoMgrsPositionOutOfAnotherSystemsBoxes) {
    platform::Settings().UtmAjust = 2;
    editor::cmbSystem_Click(state(), 2); // UTM: zone, easting, northing are no MGRS reference
    Type(Control::EditBox0, QStringLiteral("31"));
    Type(Control::EditBox1, QStringLiteral("500000"));
    Type(Control::EditBox2, QStringLiteral("5000000"));
    Type(Control::ChampLatitude, QStringLiteral("50.5"));
    Type(Control::ChampLongitude, QStringLiteral("4.5"));
    editor::ChampLongitude_LostFocus(state());
    // The typed 50.5 and 4.5 come back signed and otherwise unchanged, not moved by the UTM boxes.
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("+50.5"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("+4.5"));
    EXPECT_TRUE(prompter_.messages().empty());

    // With MGRS entered, the reference is converted again.
    editor::cmbSystem_Click(state(), 3);
    Type(Control::EditBox0, QStringLiteral("31"));
    Type(Control::EditBox1, QStringLiteral("U"));
    Type(Control::EditBox2, QStringLiteral("ER7167039221"));
    editor::ChampLongitude_LostFocus(state());
    const LatLon expected =
        editor_test::ReferenceInverse("EPSG:4230", "EPSG:23031", 571670, 5539221);
    EXPECT_LT(Metres(Fields(), expected), kToleranceMetres);
}

// The failed conversion shows as one message whose text starts with the error number followed by a
// carriage return.
TEST_F(EntryConversionTest, AnErrorOfTheConversionGoesToTheErrorBox) {
    editor::cmbSystem_Click(state(), 0);
    geodesy::Datums().InputDatum = 0; // a datum code the table does not hold
    Type(Control::EditBox1, QStringLiteral("50"));
    Type(Control::EditBox2, QStringLiteral("4"));
    prompter_.expect(AnswerWith(Answer::Ok));
    editor::EditBox_LostFocus(state(), 2);
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_TRUE(prompter_.messages()[0].text.startsWith(QStringLiteral("Error 9\r")));
}

TEST_F(EntryConversionTest, DmsEnDegresAddsThePartsInSinglePrecision) {
    // The degrees, minutes over 60 and seconds over 3600 must equal their double sum rounded once
    // to float.
    EXPECT_EQ(editor::DmsEnDegres(52, 57, 19.8), static_cast<float>(52 + 57 / 60.0 + 19.8 / 3600));
}

} // namespace
