/*
 * Takes a place from the place search into the open editor. FakePlaceSearch answers the search
 * through host_.search with a set place or none. cmdSearch_Click writes the place into the entry
 * boxes, the datum label, the free fields or the free text, then converts it as if typed. Before
 * each test the settings give the places' coordinate type and datum, and the editor opens on a row
 * holding a British grid reference and the free text "seen twice", which the checks find either
 * kept or with the place put before it.
 */
#include "editor/PlaceTakeOver.h"

#include "EditorFixture.h"

namespace {

using editor::Control;
using platform::Answer;
using testing_support::AnswerWith;

// The place search answering with one place, or with none.
class FakePlaceSearch final : public editor::PlaceSearch {
public:
    // Counts each time the search is shown and returns the set place; an empty place means the
    // search was closed without a choice.
    std::optional<editor::ChosenPlace> choose() override {
        ++shown;
        return place;
    }
    std::optional<editor::ChosenPlace> place;
    int shown = 0;
};

class PlaceTakeOverTest : public editor_test::EditorTest {
protected:
    // CoordinatesType 1 gives places in decimal degrees and 0 gives them packed, as the tests
    // show. LocalitiesDatum is the datum the places are taken in. InputMode starts at 5, and
    // taking a place must switch it to 0 or 1.
    void SetUp() override {
        EditorTest::SetUp();
        host_.search = &search_;
        platform::Settings().CoordinatesType = 1;
        platform::Settings().LocalitiesDatum = QStringLiteral("EUR-M");
        platform::Settings().InputMode = 5;
        OpenOn(Add({QStringLiteral("bng TQ 3080"), QStringLiteral("OGB-M"),
                    QStringLiteral("seen twice")}));
    }
    // The fips value has spaces on both sides: the free text trims them into "(FR07)", while a
    // gazetteer free field takes the value as it stands.
    static editor::ChosenPlace Place(double lat, double lon) {
        editor::ChosenPlace place;
        place.latitude = lat;
        place.longitude = lon;
        place.name = QStringLiteral("Lyon");
        place.fips = QStringLiteral(" FR07 ");
        place.designation = QStringLiteral("PPLA");
        return place;
    }
    FakePlaceSearch search_;
};

// A decimal place switches input to system 0, puts the plain numbers in boxes 1 and 2, takes the
// input datum from LocalitiesDatum and converts at once. The change is marked and OK is enabled.
TEST_F(PlaceTakeOverTest, DecimalDegreesGoIntoTheDegreeBoxesAndAreConverted) {
    search_.place = Place(50.5, 4.25);
    editor_->cmdSearch_Click();
    EXPECT_EQ(platform::Settings().InputMode, 0);
    EXPECT_EQ(text(Control::EditBox1), QStringLiteral("50.5"));
    EXPECT_EQ(text(Control::EditBox2), QStringLiteral("4.25"));
    EXPECT_EQ(state().lblDatum, QStringLiteral("EUR-M"));
    EXPECT_EQ(geodesy::Datums().InputDatum, Index("EUR-M"));
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("+50.5"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("+4.25"));
    EXPECT_TRUE(state().changed);
    EXPECT_TRUE(state().ButOkEnabled);
}

// Packed values run degrees, minutes and seconds together: 503000 is 50°30'00" and -43000 is
// -4°30'00". They land in the DMS boxes as "+50.30000" and "-004.30000" and convert to 50.5 and
// -4.5.
TEST_F(PlaceTakeOverTest, PackedCoordinatesGoIntoTheDmsBoxes) {
    platform::Settings().CoordinatesType = 0;
    search_.place = Place(503000, -43000);
    editor_->cmdSearch_Click();
    EXPECT_EQ(platform::Settings().InputMode, 1);
    EXPECT_EQ(text(Control::EditBox1), QStringLiteral("+50.30000"));
    EXPECT_EQ(text(Control::EditBox2), QStringLiteral("-004.30000"));
    EXPECT_NEAR(text(Control::ChampLatitude).toDouble(), 50.5, 1e-6);
    EXPECT_NEAR(text(Control::ChampLongitude).toDouble(), -4.5, 1e-6);
}

// With no datum set, WGS84 is taken and written back to the settings, and the converted position
// is shifted away from the typed value.
TEST_F(PlaceTakeOverTest, AGazetteerWithoutADatumIsTakenAsWgs84AndKeepsIt) {
    platform::Settings().LocalitiesDatum.clear();
    search_.place = Place(50.5, 4.25);
    editor_->cmdSearch_Click();
    EXPECT_EQ(state().lblDatum, QStringLiteral("WGS84"));
    EXPECT_EQ(platform::Settings().LocalitiesDatum, QStringLiteral("WGS84"));
    EXPECT_NE(text(Control::ChampLatitude), QStringLiteral("+50.5")); // shifted to EUR-M
}

// Free fields coded STAT.TOPO, STAT.FIPS and STAT.DESI, in any letter case, receive the name, the
// fips and the designation. The slash in the name becomes a hyphen, and the free text keeps only
// the row's own text. Form_Load runs again so that the editor reads the new fields.
TEST_F(PlaceTakeOverTest, TheFreeFieldsCodedForTheGazetteerReceiveThePlace) {
    SetFreeFields({QStringLiteral("STAT.TOPO"), QStringLiteral("stat.fips"),
                   QStringLiteral("STAT.DESI"), QStringLiteral("HAB")},
                  {QStringLiteral("Place"), QStringLiteral("Fips"), QStringLiteral("Kind"),
                   QStringLiteral("Habitat")});
    editor_->Form_Load();
    editor::ChosenPlace place = Place(50.5, 4.25);
    place.name = QStringLiteral("Saint-Denis/Réunion");
    search_.place = place;
    editor_->cmdSearch_Click();
    EXPECT_EQ(state().freeFieldValues,
              QStringList({QStringLiteral("Saint-Denis-Réunion"), QStringLiteral(" FR07 "),
                           QStringLiteral("PPLA"), QString()}));
    EXPECT_EQ(text(Control::ChampLibre), QStringLiteral("seen twice"));
}

// Without a topo field, the name and the trimmed fips in brackets go before the free text. A blank
// fips leaves the brackets out, and a second take puts the name in front again.
TEST_F(PlaceTakeOverTest, WithoutATopoFieldTheNameGoesBeforeTheFreeText) {
    search_.place = Place(45.75, 4.85);
    editor_->cmdSearch_Click();
    EXPECT_EQ(text(Control::ChampLibre), QStringLiteral("Lyon (FR07)seen twice"));

    editor::ChosenPlace noFips = Place(45.75, 4.85);
    noFips.fips = QStringLiteral("  ");
    search_.place = noFips;
    editor_->cmdSearch_Click();
    EXPECT_EQ(text(Control::ChampLibre), QStringLiteral("LyonLyon (FR07)seen twice"));
}

// The file keeps Windows-1252 only: a letter outside it is taken as its base letter, another
// character as "?", so the editor shows what the file will hold.
TEST_F(PlaceTakeOverTest, ANameIsTakenInTheLettersTheFileKeeps) {
    // Ż, Ł, ą and ő lose their marks, é is kept and the CJK sign becomes "?". The slash stays in
    // the free text but becomes a hyphen in a topo field.
    editor::ChosenPlace place = Place(50.5, 4.25);
    place.name = QString::fromUtf8("Lutoryż/Łąka Hőgyész 東");
    place.fips = QString::fromUtf8("PL");
    search_.place = place;
    editor_->cmdSearch_Click();
    const QString written = QString::fromUtf8("Lutoryz/Laka Hogyész ? (PL)seen twice");
    EXPECT_EQ(text(Control::ChampLibre), written);
    // Saving with OK stores exactly the text shown, so the row holds what the editor displayed.
    const std::int64_t counter = Records().bookmark();
    editor_->ButOk_Click();
    EXPECT_EQ(Stored(counter).COMMENT, written);

    SetFreeFields({QStringLiteral("STAT.TOPO")}, {QStringLiteral("Place")});
    editor_->Form_Load();
    editor_->cmdSearch_Click();
    EXPECT_EQ(state().freeFieldValues, QStringList({QString::fromUtf8("Lutoryz-Laka Hogyész ?")}));
}

// A search closed without a choice is counted as shown once but leaves box 1 with the row's
// letters "TQ", the changed flag clear and no position.
TEST_F(PlaceTakeOverTest, ClosingWithoutAChoiceChangesNothing) {
    search_.place.reset();
    editor_->cmdSearch_Click();
    EXPECT_EQ(search_.shown, 1);
    EXPECT_EQ(text(Control::EditBox1), QStringLiteral("TQ"));
    EXPECT_FALSE(state().changed);
    EXPECT_TRUE(text(Control::ChampLatitude).isEmpty()); // the row has no position
}

// With no search attached, the editor answers the button with a message.
TEST_F(PlaceTakeOverTest, WithoutAGazetteerTheEditorSaysSo) {
    host_.search = nullptr;
    prompter_.expect(AnswerWith(Answer::Ok));
    editor_->cmdSearch_Click();
    EXPECT_EQ(prompter_.messages().back().text,
              QStringLiteral("Fonction non disponible dans cette version"));
}

} // namespace
