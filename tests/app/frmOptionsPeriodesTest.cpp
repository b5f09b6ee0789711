/*
 * Tests the period options dialog against the installed period scheme, whose three values are the
 * option index and the two switch years. The dialog fills its option buttons and year boxes from
 * the scheme when it is built. Command1(0) validates the choice and stores it, and Command1(1)
 * rejects without storing. Choosing fewer periods while records exist asks the scripted prompter
 * first: a cancel keeps the stored option, and an OK rewrites the records' periods.
 */
#include "app/frmOptionsPeriodes.h"

#include "../document/WorkTableFixture.h"
#include "../support/ScriptedPrompter.h"
#include "document/Periods.h"
#include "platform/StringTable.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using document::PeriodScheme;
using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::WorkTableTest;

class PeriodDialogWindowTest : public WorkTableTest {
protected:
    void SetUp() override {
        WorkTableTest::SetUp();
        // English is set after the fixture's own set-up, because every caption and message below
        // is compared with its English text.
        platform::SetLangue(platform::kEnglish);
    }
};

TEST_F(PeriodDialogWindowTest, FillsItsBoxesOnceWhenItOpens) {
    // Scheme {2, 1980, 2000} checks the third option button, fills its two boxes with 1980 and
    // 2000, and leaves the one-year box empty.
    document::InstallPeriodScheme({2, 1980, 2000});
    app::frmOptionsPeriodes dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Period options"));
    EXPECT_EQ(dialog.OptionPivot(2)->text(), QStringLiteral("Three periods.  Switch years:"));
    EXPECT_TRUE(dialog.OptionPivot(2)->isChecked());
    EXPECT_EQ(dialog.TxtPivot21()->text(), QStringLiteral("1980"));
    EXPECT_EQ(dialog.TxtPivot22()->text(), QStringLiteral("2000"));
    EXPECT_TRUE(dialog.TxtPivot1()->text().isEmpty());
    // What the user typed survives the dialog being drawn again.
    dialog.OptionPivot(1)->setChecked(true);
    dialog.TxtPivot1()->setText(QStringLiteral("1990"));
    // Showing, hiding and repainting must not reload the boxes from the scheme, so the user's
    // edits made before the first show survive.
    dialog.show();
    dialog.repaint();
    dialog.hide();
    dialog.show();
    dialog.repaint();
    EXPECT_TRUE(dialog.OptionPivot(1)->isChecked());
    EXPECT_EQ(dialog.TxtPivot1()->text(), QStringLiteral("1990"));
}

TEST_F(PeriodDialogWindowTest, OkStoresTheSchemeAndCloses) {
    document::InstallPeriodScheme({0, 0, 0});
    app::frmOptionsPeriodes dialog;
    dialog.OptionPivot(1)->setChecked(true);
    dialog.TxtPivot1()->setText(QStringLiteral("1980"));
    // Command1(0) is the OK button: option 1 with 1980 is stored as {1, 1980, 0}, the unused
    // second year being zero.
    dialog.Command1(0)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{1, 1980, 0}));
}

TEST_F(PeriodDialogWindowTest, ACancelledLoweringStaysWithTheStoredOption) {
    // Two records with periods 3 and 1; going down to a single period rewrites them to {1, 1} only
    // once the user confirms.
    AddPeriods({3, 1});
    document::InstallPeriodScheme({2, 1980, 2000});
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Cancel));
    app::frmOptionsPeriodes dialog;
    dialog.show();
    dialog.OptionPivot(0)->setChecked(true);
    // The click handler is called directly; after the cancel the dialog stays open and its buttons
    // go back to the stored option 2.
    dialog.Command1_Click(0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.OptionPivot(2)->isChecked());
    EXPECT_EQ(Periods(), (std::vector<int>{3, 1}));
    prompter.expect(AnswerWith(platform::Answer::Ok));
    dialog.OptionPivot(0)->setChecked(true);
    dialog.Command1_Click(0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Periods(), (std::vector<int>{1, 1}));
    EXPECT_EQ(document::CurrentPeriodScheme().PeriodOption, 0);
}

// Switch years typed out of order are refused with a message naming both; the dialog stays open on
// the second year, and the scheme stays as it was until the years are mended.
TEST_F(PeriodDialogWindowTest, SwitchYearsOutOfOrderAreRefused) {
    document::InstallPeriodScheme({1, 1980, 0});
    app::frmOptionsPeriodes dialog;
    dialog.show();
    // Real mouse and key events, so the radio button and the year boxes react as they would to a
    // user.
    QTest::mouseClick(dialog.OptionPivot(2), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_TRUE(dialog.OptionPivot(2)->isChecked());
    QTest::keyClicks(dialog.TxtPivot21(), QStringLiteral("2010"));
    QTest::keyClicks(dialog.TxtPivot22(), QStringLiteral("1990"));
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    // 2010 followed by 1990 is refused with one message, and focus moves to the second box so the
    // user can correct it.
    QTest::mouseClick(dialog.Command1(0), Qt::LeftButton);
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text,
              "The second switch year (1990) must come after the first one (2010): type a later "
              "year.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.TxtPivot22());
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{1, 1980, 0}));

    // Key clicks add to the box's text, so the box is cleared before the new year is typed.
    dialog.TxtPivot22()->clear();
    QTest::keyClicks(dialog.TxtPivot22(), QStringLiteral("2020"));
    QTest::mouseClick(dialog.Command1(0), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{2, 2010, 2020}));
}

TEST_F(PeriodDialogWindowTest, CancelChangesNothing) {
    document::InstallPeriodScheme({1, 1980, 0});
    app::frmOptionsPeriodes dialog;
    dialog.OptionPivot(2)->setChecked(true);
    dialog.TxtPivot21()->setText(QStringLiteral("1"));
    dialog.TxtPivot22()->setText(QStringLiteral("2"));
    // Command1(1) is Cancel: the nonsense years are never stored and the scheme stays at {1, 1980,
    // 0}.
    dialog.Command1(1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(document::CurrentPeriodScheme(), (PeriodScheme{1, 1980, 0}));
}

} // namespace
