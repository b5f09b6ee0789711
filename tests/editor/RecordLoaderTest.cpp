/*
 * Tests how the record editor fills its input frame from the current row. The coordinate text
 * picks an input system and fills its three boxes, and the datum label, input datum and
 * change-datum button follow the row's datum. The plain fields, the date mask, the free fields and
 * the row counter are shown as well. Load mirrors a step to a row: it stores the row, bookmarks
 * it, sets up the free fields and calls RempliDessus. Other cases check that old box text is
 * cleared, that loading does not mark the frame changed, and that a later load enables OK when a
 * shown text differs.
 */
#include "editor/RecordLoader.h"

#include "EditorFixture.h"

namespace {

using editor::Control;
using platform::Answer;
using testing_support::AnswerWith;

class RecordLoaderTest : public editor_test::EditorTest {
protected:
    // Shows a new row holding these fields, as stepping to it does.
    void Load(const editor_test::Row& row) {
        // Load keeps this order: store the row, refresh the data, bookmark the new row's counter,
        // set up the free fields, then fill the frame with RempliDessus.
        const std::int64_t counter = Add(row);
        document::Data1().refresh();
        Records().setBookmark(counter);
        editor::CfgFreeFields(state());
        editor::RempliDessus(state(), host_);
    }
    // Box(i) reads edit box i of the coordinate input, with i from 0 to 2; box 2 holds the last
    // coordinate value in every case below.
    QString Box(int i) { return text(editor::EditBoxControl(i)); }
};

// What loading a coordinate text and a datum shows in the input frame.
struct OriginalCase {
    const char* original;
    // An empty string here stores the row with no datum, and the mgr case then expects EUR-M.
    const char* datum;
    int mode;
    const char* boxes[3];
    const char* datumLabel;
    bool datumButton;
};

TEST_F(RecordLoaderTest, TheCoordinateTextChoosesTheSystemAndFillsItsBoxes) {
    // A lower-case datum shows upper-cased, and a doubled blank after the code reads like one. A
    // deg text with one number fills no box, and sma with WGS84 shows MER. The mgr letters are
    // upper-cased, and each bng case shows the row's own datum.
    const OriginalCase cases[] = {
        {"deg +50.12345 +004.56789", "eur-m", 0, {"", "+50.12345", "+004.56789"}, "EUR-M", true},
        {"utm 31U 500000 5500000", "EUR-M", 2, {"31U", "500000", "5500000"}, "EUR-M", true},
        {"ifb  G33643", "BEL72", 8, {"", "", "G33643"}, "BEL72", false},
        {"ifb G33643", "BEL72", 8, {"", "", "G33643"}, "BEL72", false},
        {"deg 50.1", "EUR-M", 0, {"", "", ""}, "EUR-M", true},
        {"sma 123456 654321", "WGS84", 15, {"", "123456", "654321"}, "MER", false},
        {"mgr 31 u fr1664", "", 3, {"31", "U", "FR1664"}, "EUR-M", true},
        {"bng tq 3080", "OGB-M", 5, {"", "TQ", "3080"}, "OGB-M", false},
        {"grp 54.5  2.1", "NTF", 4, {"", "54.5", "2.1"}, "NTF", true},
        {"bng TQ 3080", "EUR-M", 5, {"", "TQ", "3080"}, "EUR-M", false}, // the row's datum
    };
    for (const OriginalCase& c : cases) {
        SCOPED_TRACE(c.original);
        // An empty datum string becomes std::nullopt, so that row carries no datum at all.
        Load({QString::fromLatin1(c.original),
              *c.datum != '\0' ? std::optional(QString::fromLatin1(c.datum)) : std::nullopt});
        EXPECT_EQ(platform::Settings().InputMode, c.mode);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Box(i), QString::fromLatin1(c.boxes[i])) << "box " << i;
        }
        EXPECT_EQ(state().lblDatum.trimmed(), QString::fromLatin1(c.datumLabel));
        // The input datum is the table index of the label shown, so MER for the sma row rather
        // than the stored WGS84.
        EXPECT_EQ(geodesy::Datums().InputDatum, Index(c.datumLabel));
        EXPECT_EQ(state().cmdChangeDatumEnabled, c.datumButton);
        EXPECT_FALSE(state().changed);
    }
}

// An unknown datum brings one OK message holding the name, a carriage return and the text, with no
// icon and no beep; label and input datum fall back to WGS84.
TEST_F(RecordLoaderTest, ADatumOutsideTheTableIsReportedAndReplacedByWgs84) {
    prompter_.expect(AnswerWith(Answer::Ok));
    Load({QStringLiteral("deg 50 4"), QStringLiteral("XYZ")});
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_EQ(prompter_.messages()[0].text,
              QStringLiteral("XYZ\rCe datum n'est pas présent dans la liste des datums "
                             "disponibles!"));
    EXPECT_EQ(prompter_.messages()[0].icon, platform::Icon::None);
    EXPECT_EQ(prompter_.beeps(), 0);
    EXPECT_EQ(state().lblDatum, QStringLiteral("WGS84"));
    EXPECT_EQ(geodesy::Datums().InputDatum, Index("WGS84"));
}

// With no ORIGINAL, InputMode 5 is kept and its code bng is shown; the label shows OGB-M although
// the row's datum is EUR-M.
TEST_F(RecordLoaderTest, AnEmptyOriginalShowsTheCurrentSystemWithItsDefaultDatum) {
    platform::Settings().InputMode = 5;
    Load({std::nullopt, QStringLiteral("EUR-M")});
    EXPECT_EQ(state().SystemCode, QStringLiteral("bng"));
    EXPECT_EQ(state().lblDatum, QStringLiteral("OGB-M"));
}

// The first load fills the utm boxes. The second, with an empty or unknown code, must clear all
// three while the system code stays utm.
TEST_F(RecordLoaderTest, BoxesOfThePreviousRowNeverStayWhenTheNextRowGivesNone) {
    // An empty ORIGINAL, and one whose code is none of the sixteen systems.
    for (const std::optional<QString>& original :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("xyz 50 4"))}) {
        Load({QStringLiteral("utm 31 500000 5500000"), QStringLiteral("EUR-M")});
        ASSERT_EQ(Box(1), QStringLiteral("500000"));
        Load({original, QStringLiteral("EUR-M")});
        EXPECT_TRUE(Box(0).isEmpty());
        EXPECT_TRUE(Box(1).isEmpty());
        EXPECT_TRUE(Box(2).isEmpty());
        EXPECT_EQ(state().SystemCode, QStringLiteral("utm"));
    }
}

TEST_F(RecordLoaderTest, TheFieldsTheDateAndTheRowNumber) {
    // An earlier row makes the loaded row the second, so the row counter shows 2.
    Add({QStringLiteral("deg 1 1")});
    editor_test::Row row{QStringLiteral("deg 50.5 4.25"), QStringLiteral("EUR-M")};
    row.period = 2;
    row.latitude = 50.1234567F;
    row.longitude = -4.25F;
    row.n1 = 12;
    row.n2 = 0;
    row.sex = QStringLiteral("F");
    // The blank day places show as underscores in the mask: 1998/05/__.
    row.date = QStringLiteral("1998/05/  ");
    Load(row);
    EXPECT_EQ(text(Control::ChampPeriode), QStringLiteral("2"));
    // The positions as the main grid shows them.
    EXPECT_EQ(text(Control::ChampLatitude), app::CellText(QVariant(50.1234567F)));
    EXPECT_EQ(text(Control::ChampLatitude), QStringLiteral("50.12346"));
    EXPECT_EQ(text(Control::ChampLongitude), QStringLiteral("-4.25"));
    EXPECT_EQ(text(Control::ChampCh1), QStringLiteral("12"));
    EXPECT_EQ(text(Control::ChampCh2), QStringLiteral("0"));
    EXPECT_EQ(text(Control::ChampSex), QStringLiteral("F"));
    EXPECT_EQ(text(Control::ChampAnnee), QStringLiteral("1998/05/__"));
    EXPECT_EQ(state().lblCpt, QStringLiteral("2"));
    EXPECT_EQ(state().Label4, QStringLiteral("Number 1:"));
}

// A stored date fits the mask only while its characters match it from the left: 2001 fills the
// year and 19 its first two places. 2001-06-15 fails at the dash, so it leaves the whole mask
// empty.
TEST_F(RecordLoaderTest, DatesTheMaskAcceptsFillItAndOthersLeaveItEmpty) {
    const std::pair<const char*, const char*> cases[] = {
        {"2001/06/15", "2001/06/15"}, {"2001", "2001/__/__"}, {"19", "19__/__/__"},
        {"2001-06-15", "____/__/__"}, {"  ", "____/__/__"},   {"abc", "____/__/__"},
    };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        editor_test::Row row{QStringLiteral("deg 1 1")};
        row.date = QString::fromLatin1(stored);
        Load(row);
        EXPECT_EQ(text(Control::ChampAnnee), QString::fromLatin1(shown));
    }
}

// In a default Row with period set to nullopt, each null field checked shows an empty box and the
// date shows the EmptyDate mask.
TEST_F(RecordLoaderTest, NullFieldsLeaveTheirBoxesEmpty) {
    editor_test::Row row;
    row.period = std::nullopt;
    Load(row);
    for (const Control c : {Control::ChampPeriode, Control::ChampLatitude, Control::ChampCh1,
                            Control::ChampSex, Control::ChampLibre}) {
        EXPECT_TRUE(text(c).isEmpty());
    }
    EXPECT_EQ(text(Control::ChampAnnee), editor::EmptyDate());
}

// No bookmark is set, so there is no current row: the counter shows 0 and the fields stay empty.
TEST_F(RecordLoaderTest, NoCurrentRowShowsEmptyFieldsAndRowZero) {
    editor::RempliDessus(state(), host_);
    EXPECT_EQ(state().lblCpt, QStringLiteral("0"));
    EXPECT_TRUE(text(Control::ChampLatitude).isEmpty());
}

// The comment splits on '/'. The first three parts fill the free fields, and all after the third
// '/' is free text, as in 1/2 ind. A shorter split leaves later values and the free text empty. A
// comment with no '/' is free text only, and CRLF becomes LF.
TEST_F(RecordLoaderTest, TheCommentSplitsIntoFreeFieldsAndFreeText) {
    SetFreeFields(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
        {QStringLiteral("Habitat  "), QStringLiteral("Altitude"), QStringLiteral("Site")});
    struct Case {
        const char* comment;
        QStringList values;
        const char* freeText;
    };
    const Case cases[] = {
        {"a/b/c/free text", {"a", "b", "c"}, "free text"},
        {"a/b/c/1/2 ind.", {"a", "b", "c"}, "1/2 ind."},
        {"a/b", {"a", "b", ""}, ""},
        {"just text", {"", "", ""}, "just text"},
        {"a/b/c/line 1\r\nline 2", {"a", "b", "c"}, "line 1\nline 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        Load({QStringLiteral("deg 1 1"), std::nullopt, QString::fromLatin1(c.comment)});
        EXPECT_EQ(state().freeFieldValues, c.values);
        EXPECT_EQ(text(Control::ChampLibre), QString::fromLatin1(c.freeText));
    }
    // The labels lose their trailing blanks.
    EXPECT_EQ(state().freeFieldLabels,
              QStringList(
                  {QStringLiteral("Habitat"), QStringLiteral("Altitude"), QStringLiteral("Site")}));
}

// The free text shows, while the position boxes stay empty for a row stored without them; neither
// changed nor the OK button is set by opening.
TEST_F(RecordLoaderTest, WhileTheWindowLoadsNothingCountsAsAChange) {
    OpenOn(Add({QStringLiteral("deg 50 4"), QStringLiteral("EUR-M"), QStringLiteral("text")}));
    EXPECT_EQ(text(Control::ChampLibre), QStringLiteral("text"));
    EXPECT_TRUE(text(Control::ChampLatitude).isEmpty()); // the row has no position
    EXPECT_FALSE(state().changed);
    EXPECT_FALSE(state().ButOkEnabled);
}

// OK is cleared by hand after the first row. Stepping to the identical row leaves it off; deg 51 4
// turns it on, yet changed stays false.
TEST_F(RecordLoaderTest, ALaterLoadEnablesSaveOnlyWhenAFieldShowsAnotherText) {
    const std::int64_t first = Add({QStringLiteral("deg 50 4"), QStringLiteral("EUR-M")});
    const std::int64_t same = Add({QStringLiteral("deg 50 4"), QStringLiteral("EUR-M")});
    const std::int64_t other = Add({QStringLiteral("deg 51 4"), QStringLiteral("EUR-M")});
    Load({QStringLiteral("deg 50 4"), QStringLiteral("EUR-M")});
    Records().setBookmark(first);
    editor::RempliDessus(state(), host_);
    state().ButOkEnabled = false;
    Records().setBookmark(same);
    editor::RempliDessus(state(), host_);
    EXPECT_FALSE(state().ButOkEnabled);
    Records().setBookmark(other);
    editor::RempliDessus(state(), host_);
    EXPECT_TRUE(state().ButOkEnabled);
    EXPECT_FALSE(state().changed);
}

} // namespace
