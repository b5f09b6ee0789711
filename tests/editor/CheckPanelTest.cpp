/*
 * Tests the editor's check panel, which ControleRecalcul fills from the latitude and longitude
 * fields into the state's ValeurDMS, ValeurUtmMetrique, ValeurUtmAlpha and ValeurLibre labels.
 * Check sets both fields and recalculates, so each test first chooses the input system
 * (cmbSystem_Click or Settings().InputMode) and the datums, then reads the labels back. UTM, MGRS
 * and plane-system values are compared within a metre against PROJ, through ReferenceForward and
 * ReferenceShift, and against GeographicLib; the degree-minute-second text and edge cases are
 * compared as exact strings. The last test drives the editor window itself to check that a panel
 * error reaches the prompter.
 */
#include "editor/CheckPanel.h"

#include "EditorFixture.h"
#include "EditorReference.h"
#include "editor/DatumChoice.h"

#include <GeographicLib/MGRS.hpp>
#include <QRegularExpression>

namespace {

using editor::Control;
using editor_test::LatLon;
using platform::Answer;
using testing_support::AnswerWith;

class CheckPanelTest : public editor_test::EditorTest {
protected:
    // Sets both fields before recalculating, so the panel always sees a consistent pair rather
    // than one new value beside an old one.
    void Check(const QString& lat, const QString& lon) {
        state().setText(Control::ChampLatitude, lat);
        state().setText(Control::ChampLongitude, lon);
        editor::ControleRecalcul(state());
    }
    // The numbers of a label, exponents included.
    static std::vector<double> Numbers(const QString& line) {
        std::vector<double> numbers;
        // The E of the "E=" label has no sign or digits after it, so it is not taken as an
        // exponent; only a form like "6.1E+05" is.
        static const QRegularExpression number(QStringLiteral("-?[0-9]*\\.?[0-9]+(E[-+][0-9]+)?"));
        for (auto it = number.globalMatch(line); it.hasNext();) {
            numbers.push_back(it.next().captured().toDouble());
        }
        return numbers;
    }
};

TEST_F(CheckPanelTest, TheFieldsTakeTheirFinalFormAndShowInDegreesMinutesSeconds) {
    // Commas are accepted as decimal marks and rewritten with a point and a plus sign.
    Check(QStringLiteral("50,5"), QStringLiteral("4,35"));
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("+50.5"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("+4.35"));
    EXPECT_EQ(state().ValeurDMS, QStringLiteral("50° 30' 00.0'' 4° 21' 00.0''"));

    Check(QStringLiteral("-33.5"), QStringLiteral("-.5"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("-.5"));
    EXPECT_EQ(state().ValeurDMS, QStringLiteral("-33° 30' 00.0'' -0° 30' 00.0''"));

    // 0.1246° = 7' 28.56''; -0.0 and an angle that shows as zero take no sign.
    Check(QStringLiteral("-0.1246"), QStringLiteral("-0.0"));
    EXPECT_EQ(state().ValeurDMS, QStringLiteral("-0° 7' 28.6'' 0° 0' 00.0''"));
    Check(QStringLiteral("-0.00001"), QStringLiteral("-0.99999"));
    // 0.99999° is 59.9994', that is 59' and 59.964'', which shows with one decimal as 60.0;
    // 0.00001° is 0.036'', which shows as zero and so loses its minus sign.
    EXPECT_EQ(state().ValeurDMS, QStringLiteral("0° 0' 00.0'' -0° 59' 60.0''"));
}

TEST_F(CheckPanelTest, SecondsThatRoundUpShowSixty) {
    // 59.97 seconds written with one decimal.
    EXPECT_EQ(editor::DmsText(50 + 59.97 / 3600.0), QStringLiteral("50° 0' 60.0''"));
}

TEST_F(CheckPanelTest, ThePointZeroShowsNoUtmWhenTheDatumsAgree) {
    platform::Settings().InputMode = 7;
    state().ValeurLibre = QStringLiteral("kept");
    Check(QStringLiteral("0"), QStringLiteral("0"));
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("+0"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("+0"));
    EXPECT_EQ(state().ValeurDMS, QStringLiteral("0° 0' 00.0'' 0° 0' 00.0''"));
    EXPECT_TRUE(state().ValeurUtmMetrique.isEmpty());
    EXPECT_TRUE(state().ValeurUtmAlpha.isEmpty());
    // ValeurLibre keeps its earlier text at this point, so the point zero leaves the system's own
    // line untouched.
    EXPECT_EQ(state().ValeurLibre, QStringLiteral("kept"));

    // With another UTM datum the point is shifted first and shown like any other.
    geodesy::Datums().UTMIndex = Index("WGS84");
    Check(QStringLiteral("0"), QStringLiteral("0"));
    EXPECT_FALSE(state().ValeurUtmMetrique.isEmpty());
}

// Empty fields are a row without a position, and a text without a number gives none either: they
// are not shown as 0, and the panel shows nothing for them.
TEST_F(CheckPanelTest, FieldsWithoutANumberShowNoPosition) {
    platform::Settings().InputMode = 7;
    const std::pair<const char*, const char*> cases[] = {{"", ""}, {"50", ""}, {"abc", "4"}};
    for (const auto& [lat, lon] : cases) {
        SCOPED_TRACE(std::string(lat) + " " + lon);
        // A valid position first fills every label, so finding them all empty afterwards proves
        // the empty or wordless fields cleared them.
        Check(QStringLiteral("50"), QStringLiteral("4"));
        ASSERT_FALSE(state().ValeurLibre.isEmpty());
        Check(QString::fromLatin1(lat), QString::fromLatin1(lon));
        // Only a field holding "50" or "4" is rewritten in final form; an empty field or "abc"
        // stays as typed.
        EXPECT_EQ(text(Control::ChampLatitude), QString::fromLatin1(*lat == '5' ? "+50" : lat));
        EXPECT_EQ(text(Control::ChampLongitude), QString::fromLatin1(*lon == '4' ? "+4" : lon));
        for (const QString* label : {&state().ValeurDMS, &state().ValeurUtmMetrique,
                                     &state().ValeurUtmAlpha, &state().ValeurLibre}) {
            EXPECT_TRUE(label->isEmpty()) << label->toStdString();
        }
    }
}

TEST_F(CheckPanelTest, UtmAndMgrsOfTheUtmDatumAgainstProjAndGeographicLib) {
    const LatLon points[] = {{50.8, 4.35}, {-33.9, 18.4}, {64.1, -21.9}};
    for (const LatLon& p : points) {
        SCOPED_TRACE(p.lat);
        Check(QString::number(p.lat), QString::number(p.lon));
        // The zone follows the 6° bands from 180° W: 4.35 gives floor(184.35 / 6) + 1 = 31, 18.4
        // gives 34 and -21.9 gives 27.
        const int zone = static_cast<int>(std::floor((p.lon + 180) / 6)) + 1;
        const std::string utm = "+proj=utm +zone=" + std::to_string(zone) +
                                (p.lat < 0 ? " +south" : "") + " +ellps=intl +type=crs";
        double x = 0, y = 0;
        editor_test::ReferenceForward("+proj=longlat +ellps=intl +type=crs", utm.c_str(), p, x, y);
        // E= and N= with seven significant digits.
        const std::vector<double> en = Numbers(state().ValeurUtmMetrique);
        ASSERT_EQ(en.size(), 2U) << state().ValeurUtmMetrique.toStdString();
        EXPECT_NEAR(en[0], x, 1.0);
        EXPECT_NEAR(en[1], y, 1.0);
        EXPECT_TRUE(state().ValeurUtmMetrique.contains(QStringLiteral("   N=")));

        std::string mgrs;
        GeographicLib::MGRS::Forward(zone, p.lat >= 0, x, y, p.lat, 5, mgrs);
        // "31 U ES9876543210": zone, band and square letters as GeographicLib gives them.
        const QString shown = state().ValeurUtmAlpha;
        const QString expected = QString::fromStdString(mgrs);
        // The panel separates the parts with spaces while GeographicLib runs them together, so the
        // zone is at 0–1 in both, the band at 3 against 2, the square at 5–6 against 3–4, and the
        // easting and northing start at 7 and 12 against 5 and 10.
        EXPECT_EQ(shown.left(2), expected.left(2));
        EXPECT_EQ(shown.mid(3, 1), expected.mid(2, 1));
        EXPECT_EQ(shown.mid(5, 2), expected.mid(3, 2));
        EXPECT_NEAR(shown.mid(7, 5).toDouble(), expected.mid(5, 5).toDouble(), 1.0);
        EXPECT_NEAR(shown.mid(12, 5).toDouble(), expected.mid(10, 5).toDouble(), 1.0);
    }
}

TEST_F(CheckPanelTest, BeyondTheMgrsRangeThePolarTextIsCutAsUsual) {
    Check(QStringLiteral("85"), QStringLiteral("10"));
    // At latitude 85 there is no MGRS square, so both UTM lines show their fixed polar texts.
    EXPECT_EQ(state().ValeurUtmMetrique, QStringLiteral("E=0   N=0"));
    EXPECT_EQ(state().ValeurUtmAlpha, QStringLiteral("N    POLAR REGION"));
}

TEST_F(CheckPanelTest, TheUtmLineStaysInTheSettingsDatumWhateverTheEntryDatum) {
    editor::cmbSystem_Click(state(), 2);
    Check(QStringLiteral("50.8"), QStringLiteral("4.35"));
    const QString inSettingsDatum = state().ValeurUtmMetrique;
    // Changing both the entry datum and its label leaves the UTM line alone, since it depends only
    // on the settings' UTM datum.
    geodesy::Datums().InputDatum = Index("WGS84");
    state().lblDatum = QStringLiteral("WGS84");
    Check(QStringLiteral("50.8"), QStringLiteral("4.35"));
    EXPECT_EQ(state().ValeurUtmMetrique, inSettingsDatum);
}

// The check panel's line in the input system, against PROJ's forward projection of the position
// shifted into the system's datum.
TEST_F(CheckPanelTest, ThePlaneSystemsShowWholeMetres) {
    struct Case {
        int mode;
        const char* datum;
        const char* geographic;
        const char* projected;
        LatLon at;
    };
    const Case cases[] = {
        {7, "BEL72", "EPSG:4313", "EPSG:31370", {50.8, 4.35}},
        {8, "BEL72", "EPSG:4313", "EPSG:31370", {50.8, 4.35}},
        {9, "NTF", "EPSG:4275", "EPSG:27561", {49.5, 2.5}},
        {13, "NTF", "EPSG:4275", "EPSG:27572", {45.5, 1.5}},
        {14, "MER", "EPSG:4261", "EPSG:26191", {33.5, -6.5}},
        {15, "MER", "EPSG:4261", "EPSG:26192", {30.5, -8.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        editor::cmbSystem_Click(state(), c.mode);
        Check(QString::number(c.at.lat), QString::number(c.at.lon));
        // The reference shifts the position from the destination datum into the system's own datum
        // before projecting, as the panel is expected to.
        const LatLon local = editor_test::ReferenceShift(c.at, geodesy::Datums().DestIndex,
                                                         geodesy::DatumIndex(c.datum));
        double x = 0, y = 0;
        editor_test::ReferenceForward(c.geographic, c.projected, local, x, y);
        // The plane line holds the easting and northing separated by three spaces; no point in the
        // easting shows the values are whole metres.
        const QStringList parts = state().ValeurLibre.split(QStringLiteral("   "));
        ASSERT_EQ(parts.size(), 2) << state().ValeurLibre.toStdString();
        EXPECT_NEAR(parts[0].toDouble(), x, 1.0);
        EXPECT_NEAR(parts[1].toDouble(), y, 1.0);
        EXPECT_FALSE(parts[0].contains(QLatin1Char('.')));
    }
}

TEST_F(CheckPanelTest, APointOffTheLetteredSquaresShowsZeros) {
    editor::cmbSystem_Click(state(), 5);
    Check(QStringLiteral("10"), QStringLiteral("10"));
    EXPECT_EQ(state().ValeurLibre, QStringLiteral(" 00000 00000"));
}

TEST_F(CheckPanelTest, DegreeAndUtmSystemsHaveNoLineOfTheirOwn) {
    // Each of these systems must clear ValeurLibre, so it is filled with "old" beforehand.
    for (const int mode : {0, 1, 2, 3}) {
        editor::cmbSystem_Click(state(), mode);
        state().ValeurLibre = QStringLiteral("old");
        Check(QStringLiteral("50.8"), QStringLiteral("4.35"));
        EXPECT_TRUE(state().ValeurLibre.isEmpty());
    }
}

TEST_F(CheckPanelTest, AnErrorOfThePanelIsShownAndTheEditorGoesOn) {
    // Leaving the longitude with a value beyond any single.
    Type(Control::ChampLatitude, QStringLiteral("50"));
    Type(Control::ChampLongitude, QStringLiteral("1e39"));
    prompter_.expect(AnswerWith(Answer::Ok));
    editor_->ChampLongitude_LostFocus();
    ASSERT_EQ(prompter_.messages().size(), 1U);
    // The message shows the error number at its start, followed by a carriage return.
    EXPECT_TRUE(prompter_.messages()[0].text.startsWith(QStringLiteral("Error 6\r")));

    // Opening the window on a UTM datum the table does not hold.
    OpenOn(Add({.original = QStringLiteral("deg 50 4"),
                .datum = QStringLiteral("EUR-M"),
                .latitude = 50.0F,
                .longitude = 4.0F}));
    // UTMIndex 0 is the value the test uses for a UTM datum the table does not hold.
    geodesy::Datums().UTMIndex = 0;
    prompter_.expect(AnswerWith(Answer::Ok));
    editor_->Form_Load();
    EXPECT_TRUE(prompter_.messages().back().text.startsWith(QStringLiteral("Error 9\r")));
    // After the error the window is no longer loading and holds no change, so the editor can go on
    // as usual.
    EXPECT_FALSE(state().OnLoad);
    EXPECT_FALSE(state().changed);
}

} // namespace
