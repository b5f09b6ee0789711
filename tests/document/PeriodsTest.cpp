/*
 * Tests how a year falls into a period under a PeriodScheme of an option and two pivot years, how
 * a year is read from typed text, and how the Period dialog fills its boxes and acts on OK. The
 * dialog tests install a scheme, add records with given PERIOD values and queue the prompter's
 * answers before the call that asks. They call PeriodDialogOk with the chosen option and the box
 * texts, then check the message shown, the beeps, the records' periods, the stored scheme and
 * FileModified. A lowering rewrites the whole table after an OK; a refused year stops before any
 * question.
 */
#include "document/Periods.h"

#include "../support/ScriptedPrompter.h"
#include "WorkTableFixture.h"
#include "platform/StringTable.h"

namespace {

using document::Document;
using document::PeriodDialogBoxes;
using document::PeriodFocus;
using document::PeriodScheme;
using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::WorkTableTest;

// One case: the scheme as {PeriodOption, PivotYear1, PivotYear2}, the year, and the period
// expected, with nullopt for an option outside 0 to 2.
struct YearCase {
    PeriodScheme scheme;
    double year;
    std::optional<std::int16_t> period;
};

TEST(PeriodFromYear, FollowsTheSchemeWithPivotsInTheLaterPeriod) {
    // Option 1: years below PivotYear1 are period 1 and the pivot year onward period 2. Option 2
    // adds period 3 from PivotYear2, so under {2, 1980, 2000} the year 1999 gives 2 and 2000 gives
    // 3. When PivotYear2 is at or below PivotYear1, any year from PivotYear1 on gives 3.
    const std::vector<YearCase> cases = {
        {{0, 0, 0}, -5000, 1},
        {{0, 1980, 2000}, 2010, 1},
        {{1, 1980, 0}, 1979, 1},
        {{1, 1980, 0}, 1980, 2},
        {{1, 1980, 0}, 2010, 2},
        {{1, 1980, 0}, 1979.9, 1}, // only the whole part decides
        {{2, 1980, 2000}, 1979, 1},
        {{2, 1980, 2000}, 1980, 2},
        {{2, 1980, 2000}, 1999, 2},
        {{2, 1980, 2000}, 2000, 3},
        {{2, 2000, 1990}, 1999, 1}, // PivotYear2 below PivotYear1: no year gives 2
        {{2, 2000, 1990}, 2000, 3},
        {{2, 2000, 1990}, 2100, 3},
        {{2, 1990, 1990}, 1990, 3},
        {{3, 1980, 2000}, 1990, std::nullopt},
        {{-1, 1980, 2000}, 1990, std::nullopt},
    };
    for (const YearCase& c : cases) {
        // The scheme and the year are printed with a failure, since the case table holds no names.
        EXPECT_EQ(document::PeriodFromYear(c.year, c.scheme), c.period)
            << c.scheme.PeriodOption << " " << c.scheme.PivotYear1 << " " << c.scheme.PivotYear2
            << " year " << c.year;
    }
}

TEST(PeriodFromYear, UsesTheDocumentsScheme) {
    // The installed scheme is document-wide state, reset on both sides so it neither comes from
    // nor leaks into other tests.
    document::ResetDocumentState();
    document::InstallPeriodScheme({1, 1980, 7});
    // The one-argument form reads the installed scheme: 1980 is PivotYear1 under option 1, so it
    // gives period 2.
    EXPECT_EQ(document::PeriodFromYear(1980), std::int16_t{2});
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{1, 1980, 7}));
    document::ResetDocumentState();
}

TEST(YearFromText, ReadsTheLeadingNumberRoundedHalvesToEven) {
    // Spaces inside the number are skipped ("1 9 8 0" gives 1980) and trailing text is dropped.
    // Text with no number gives 0, not nullopt; nullopt is kept for a rounded result outside the
    // 16-bit range. 32767.4 rounds to 32767, but 32767.5 rounds to the even 32768, which is out.
    const std::vector<std::pair<const char*, std::optional<std::int16_t>>> cases = {
        {"1999.5", 2000},
        {"2000.5", 2000},
        {"1 9 8 0", 1980},
        {"\t1980x", 1980},
        {"abc", 0},
        {"   ", 0},
        {"-12", -12},
        {"32767.4", 32767},
        {"32767.5", std::nullopt},
        {"40000", std::nullopt},
        {"-32768", -32768},
    };
    for (const auto& [text, year] : cases) {
        EXPECT_EQ(document::YearFromText(QString::fromLatin1(text)), year) << text;
    }
}

class PeriodDialogTest : public WorkTableTest {
protected:
    void SetUp() override {
        WorkTableTest::SetUp();
        // English strings, so the messages compare with the literals below.
        platform::SetLangue(platform::kEnglish);
    }
    // Only the three box texts are set; the chosen option goes to PeriodDialogOk as its own
    // argument.
    static PeriodDialogBoxes Boxes(const QString& pivot1, const QString& pivot21 = {},
                                   const QString& pivot22 = {}) {
        PeriodDialogBoxes boxes;
        boxes.TxtPivot1 = pivot1;
        boxes.TxtPivot21 = pivot21;
        boxes.TxtPivot22 = pivot22;
        return boxes;
    }
};

// Only the boxes of the stored option are filled. Option 2 fills TxtPivot21 and TxtPivot22 and
// leaves TxtPivot1 empty, while option 1 fills TxtPivot1 alone, a negative year included.
TEST_F(PeriodDialogTest, OpensWithTheStoredSchemeInItsBoxes) {
    document::InstallPeriodScheme({2, 1980, 2000});
    const PeriodDialogBoxes three = document::PeriodDialogFill();
    EXPECT_EQ(three.option, 2);
    EXPECT_EQ(three.TxtPivot1, QString());
    EXPECT_EQ(three.TxtPivot21, QStringLiteral("1980"));
    EXPECT_EQ(three.TxtPivot22, QStringLiteral("2000"));
    document::InstallPeriodScheme({1, -45, 2000});
    const PeriodDialogBoxes two = document::PeriodDialogFill();
    EXPECT_EQ(two.option, 1);
    EXPECT_EQ(two.TxtPivot1, QStringLiteral("-45"));
    EXPECT_TRUE(two.TxtPivot21.isEmpty());
}

TEST_F(PeriodDialogTest, LoweringToOnePeriodRewritesTheWholeTableOnOk) {
    // nullopt adds a row with a Null period.
    AddPeriods({1, 2, 3, std::nullopt});
    // Only PERIOD 3 is shown, yet all four rows, the Null one included, become 1: the rewrite
    // covers the table, not the selection.
    Show("SELECT * FROM DOVAZOV WHERE PERIOD = 3"); // a selection in force
    document::InstallPeriodScheme({2, 1980, 2000});
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Ok));
    // Option 0 reads no pivot box, so empty boxes are accepted.
    const auto result = document::PeriodDialogOk(0, Boxes({}));
    EXPECT_TRUE(result.accepted);
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("Caution! All period values will be replace by 1. Irreversible "
                             "operation!"));
    EXPECT_EQ(prompter.messages()[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(Periods(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Document().FileModified, -1);
    EXPECT_EQ(Document().PeriodOption, 0);
    // Option 0 keeps the old PivotYear1 of 1980 in the document.
    EXPECT_EQ(Document().PivotYear1, 1980); // unused pivots keep their values
}

TEST_F(PeriodDialogTest, CancellingALoweringChangesNothingAndReselectsTheStoredOption) {
    AddPeriods({1, 3});
    document::InstallPeriodScheme({2, 1980, 2000});
    // With Silence set, no beep comes with the question.
    platform::Settings().Silence = 1;
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Cancel));
    // One Cancel for each call: lowering from 2 to 0, then from 2 to 1.
    prompter.expect(AnswerWith(Answer::Cancel));
    for (int chosen : {0, 1}) {
        const auto result = document::PeriodDialogOk(chosen, Boxes("1990"));
        EXPECT_FALSE(result.accepted);
        // On Cancel the dialog stays open with the stored option 2 reselected and the focus on the
        // option buttons.
        EXPECT_EQ(result.reselectOption, 2);
        EXPECT_EQ(result.focus, PeriodFocus::OptionPivot);
    }
    EXPECT_EQ(prompter.beeps(), 0);
    EXPECT_EQ(Periods(), (std::vector<int>{1, 3}));
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{2, 1980, 2000}));
    EXPECT_EQ(Document().FileModified, 0);
}

TEST_F(PeriodDialogTest, LoweringFromThreeToTwoTurnsThreesIntoTwos) {
    AddPeriods({1, 2, 3, std::nullopt, 3});
    Show("SELECT * FROM DOVAZOV WHERE PERIOD = 1");
    document::InstallPeriodScheme({2, 1980, 2000});
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Ok));
    // "1999.5" rounds half to even to 2000, giving {1, 2000, 2000}; PivotYear2 keeps its earlier
    // value.
    const auto result = document::PeriodDialogOk(1, Boxes("1999.5"));
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("Caution! All 3d period values will be replace by 2. Irreversible "
                             "operation!"));
    // Only the 3s change; the row added with no period is not rewritten and reads back as -1.
    EXPECT_EQ(Periods(), (std::vector<int>{1, 2, 2, -1, 2}));
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{1, 2000, 2000}));
    EXPECT_EQ(Document().FileModified, -1);
}

TEST_F(PeriodDialogTest, RaisingOrKeepingAsksNothingAndRewritesNothing) {
    AddPeriods({1, 2});
    document::InstallPeriodScheme({1, 1980, 0});
    // No answer is queued, so neither a raise from 1 to 2 nor keeping 2 with new pivots may ask
    // anything.
    ScriptedPrompter prompter;
    EXPECT_TRUE(document::PeriodDialogOk(2, Boxes({}, "1980", "2000")).accepted);
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{2, 1980, 2000}));
    EXPECT_TRUE(document::PeriodDialogOk(2, Boxes({}, "1960", "1970")).accepted);
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{2, 1960, 1970}));
    EXPECT_EQ(Periods(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Document().FileModified, 0);
}

TEST_F(PeriodDialogTest, LoweringDuringNewAsksNothingAndRewritesNothing) {
    AddPeriods({3, 2});
    document::InstallPeriodScheme({2, 1980, 2000});
    // A document being created (NewDocument -1) has its periods lowered without question or
    // rewrite.
    Document().NewDocument = -1;
    ScriptedPrompter prompter;
    EXPECT_TRUE(document::PeriodDialogOk(1, Boxes("1990")).accepted);
    EXPECT_TRUE(document::PeriodDialogOk(0, Boxes({})).accepted);
    EXPECT_EQ(Periods(), (std::vector<int>{3, 2}));
    EXPECT_EQ(Document().FileModified, 0);
    // The second call, with option 0, keeps the 1990 set by the first.
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{0, 1990, 2000}));
}

TEST_F(PeriodDialogTest, AMissingOrOutOfRangePivotYearKeepsTheDialogOpen) {
    AddPeriods({3});
    document::InstallPeriodScheme({2, 1980, 2000});
    ScriptedPrompter prompter;
    // One OK for each of the seven refusals, each shown as an exclamation message.
    for (int i = 0; i < 7; ++i) {
        prompter.expect(AnswerWith(Answer::Ok));
    }
    struct Case {
        int chosen;
        PeriodDialogBoxes boxes;
        QString message;
        PeriodFocus focus;
    };
    // The second case is empty, yet only TxtPivot1 of option 1 is refused with no focus to move
    // to. The range check applies after rounding. "2000.4" rounds to 2000, equal to the first
    // year, so it is refused like a year out of order.
    const std::vector<Case> cases = {
        {1, Boxes({}), "Specify a switch year!", PeriodFocus::None},
        {2, Boxes({}, {}, "2000"), "Specify a first switch year!", PeriodFocus::TxtPivot21},
        {2, Boxes({}, "1980", {}), "Specify a second year!", PeriodFocus::TxtPivot22},
        {1, Boxes("99999"), "Switch year must be between -32768 and 32767", PeriodFocus::TxtPivot1},
        {2, Boxes({}, "1980", "-40000"), "Switch year must be between -32768 and 32767",
         PeriodFocus::TxtPivot22},
        // Out of order or equal, no year would give period 2.
        {2, Boxes({}, "2010", "1990"),
         "The second switch year (1990) must come after the first one (2010): type a later year.",
         PeriodFocus::TxtPivot22},
        {2, Boxes({}, "2000", "2000.4"),
         "The second switch year (2000) must come after the first one (2000): type a later year.",
         PeriodFocus::TxtPivot22},
    };
    // Messages accumulate in the prompter, so the i-th message belongs to case i.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto result = document::PeriodDialogOk(cases[i].chosen, cases[i].boxes);
        EXPECT_FALSE(result.accepted) << i;
        EXPECT_EQ(result.focus, cases[i].focus) << i;
        ASSERT_EQ(prompter.messages().size(), i + 1);
        EXPECT_EQ(prompter.messages()[i].text, cases[i].message);
        EXPECT_EQ(prompter.messages()[i].icon, platform::Icon::Exclamation);
    }
    EXPECT_EQ(prompter.beeps(), 7);
    // A refused year was refused before the lowering question: the records are untouched.
    EXPECT_EQ(Periods(), (std::vector<int>{3}));
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{2, 1980, 2000}));
}

TEST_F(PeriodDialogTest, BlanksOrTextInAPivotBoxGiveTheYearZero) {
    ScriptedPrompter prompter;
    // Blank text reads as year 0, which is accepted with option 1.
    EXPECT_TRUE(document::PeriodDialogOk(1, Boxes("  ")).accepted);
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{1, 0, 0}));
    // "abc" gives 0 and "2000.5" rounds to the even 2000. Since 0 is before 2000, option 2 accepts
    // them.
    EXPECT_TRUE(document::PeriodDialogOk(2, Boxes({}, "abc", "2000.5")).accepted);
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{2, 0, 2000}));
}

} // namespace
