/*
 * Checks the automatic save by calling the timer's tick directly on the main window, so each tick
 * is one interval unit. SetUp opens a fixture document, turns AutoSave on and sets the interval to
 * 5. Prompts are answered by a scripted prompter, and TearDown requires every scripted answer to
 * have been used. A test marks the document changed through Change and then counts ticks until a
 * tick reports a save attempt.
 */
#include "../support/MenuChoice.h"
#include "../support/SystemCallFaults.h"
#include "MainWindowFixture.h"
#include "app/FileCommands.h"
#include "platform/FileNames.h"

#include <QDialog>
#include <QLineEdit>

namespace {

using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

class AutoSaveTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        prompter_ = std::make_unique<ScriptedPrompter>();
        ASSERT_TRUE(Load());
        file_ = OpenFixture();
        platform::Settings().AutoSave = 1;
        platform::Settings().SaveInterval = 5;
    }
    void TearDown() override {
        EXPECT_EQ(prompter_->pending(), 0U);
        prompter_.reset();
        MainWindowTest::TearDown();
    }

    void Change() {
        form_->BoxTitre->setText("Changed title");
        // Setting the title alone does not mark the document changed; FileModified of -1 does.
        document::Document().FileModified = -1;
    }
    bool Saved() const { return FileBytes(file_).contains("Changed title"); }
    // Ticks until one saves; the number of ticks, or 0 when none of `most` did.
    int TicksUntilSave(int most) {
        for (int tick = 1; tick <= most; ++tick) {
            if (timer_.Timer1_Timer(*form_)) {
                return tick;
            }
        }
        return 0;
    }

    std::unique_ptr<ScriptedPrompter> prompter_;
    QString file_;
    app::AutoSaveTimer timer_;
};

TEST_F(AutoSaveTest, ChangedDocumentIsWrittenEveryIntervalWithoutBackup) {
    Change();
    EXPECT_EQ(TicksUntilSave(4), 0);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(timer_.Timer1_Timer(*form_));
    EXPECT_TRUE(Saved());
    EXPECT_EQ(document::Document().FileModified, 0);
    EXPECT_EQ(timer_.counter(), 0);
    EXPECT_FALSE(QFile::exists(path("bees.BAK")));
}

TEST_F(AutoSaveTest, UnchangedDocumentWritesNothingAndTheCountStartsAgain) {
    // Five ticks reach the interval, yet with FileModified untouched nothing is written and the
    // timer's count goes back to 0.
    form_->BoxTitre->setText("Changed title"); // not typed: the document is unchanged
    EXPECT_EQ(TicksUntilSave(5), 0);
    EXPECT_EQ(timer_.counter(), 0);
    EXPECT_FALSE(Saved());
}

TEST_F(AutoSaveTest, IntervalBelowOneCountsAsFive) {
    struct Case {
        int stored;
        int ticks;
    };
    // A fresh timer for each case keeps counts from carrying over; stored 0 and -3 save at the
    // fifth tick, 1 and 3 at the first and third, and the loop stops at 10 ticks.
    for (const Case c : {Case{0, 5}, Case{-3, 5}, Case{1, 1}, Case{3, 3}}) {
        platform::Settings().SaveInterval = static_cast<std::int16_t>(c.stored);
        app::AutoSaveTimer timer;
        Change();
        int tick = 1;
        while (!timer.Timer1_Timer(*form_) && tick < 10) {
            ++tick;
        }
        EXPECT_EQ(tick, c.ticks) << c.stored;
    }
}

TEST_F(AutoSaveTest, OffFreezesTheCount) {
    Change();
    EXPECT_EQ(TicksUntilSave(3), 0);
    platform::Settings().AutoSave = 0;
    EXPECT_EQ(TicksUntilSave(10), 0);
    // Ticks while off leave the count at 3, so once on again the fourth and fifth ticks end with a
    // save at the second.
    EXPECT_EQ(timer_.counter(), 3);
    platform::Settings().AutoSave = 1;
    EXPECT_EQ(TicksUntilSave(5), 2);
}

TEST_F(AutoSaveTest, LoweredIntervalBelowTheCountStillSaves) {
    platform::Settings().SaveInterval = 10;
    Change();
    EXPECT_EQ(TicksUntilSave(6), 0);
    platform::Settings().SaveInterval = 2;
    // After six ticks the count is 6, already past the lowered interval of 2, so the next tick
    // saves.
    EXPECT_EQ(TicksUntilSave(1), 1);
}

TEST_F(AutoSaveTest, NeverWhileAFileCommandIsUnderWayThenAtTheFirstFreeTick) {
    Change();
    {
        // While this object lives, a file command counts as under way.
        app::DocumentWork reading;
        EXPECT_EQ(TicksUntilSave(8), 0);
        EXPECT_FALSE(Saved());
    }
    EXPECT_EQ(TicksUntilSave(1), 1);
    EXPECT_TRUE(Saved());
}

TEST_F(AutoSaveTest, NeverWhileADialogIsOpen) {
    Change();
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(TicksUntilSave(8), 0);
    dialog.close();
    EXPECT_EQ(TicksUntilSave(1), 1);
}

TEST_F(AutoSaveTest, AFailingSaveIsToldOncePerIntervalAndKeepsTheDocumentMarked) {
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    document::Document().CurrentFile = path("blocker/bees.deg"); // its folder is a plain file
    Change();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        prompter_->expect(testing_support::AnswerWith(platform::Answer::Ok));
        // Each attempt takes a full interval, tells one message and leaves FileModified at -1.
        EXPECT_EQ(TicksUntilSave(5), 5);
        ASSERT_EQ(prompter_->messages().size(), static_cast<std::size_t>(attempt));
        EXPECT_TRUE(prompter_->messages().back().text.startsWith("Erreur pendant la sauvegarde"));
        EXPECT_EQ(document::Document().FileModified, -1);
    }
    EXPECT_EQ(TicksUntilSave(4), 0); // no box between two attempts
    EXPECT_EQ(prompter_->messages().size(), 2U);
}

// The writer writes nothing for a table without records: no file, no word, at every interval.
TEST_F(AutoSaveTest, AChangedDocumentWithoutRecordsIsLeftInSilence) {
    const QByteArray before = FileBytes(file_);
    document::WorkDb().exec("DELETE FROM DOVAZOV");
    document::Data1().refresh();
    Change();
    document::Document().CurrentFile.clear(); // no save dialog either
    // The tick reports a save at the fifth tick even though nothing is written, so the count
    // restarts every interval.
    EXPECT_EQ(TicksUntilSave(9), 5);
    EXPECT_EQ(TicksUntilSave(5), 5);
    EXPECT_TRUE(prompter_->messages().empty());
    EXPECT_TRUE(prompter_->fileDialogs().empty());
    EXPECT_EQ(FileBytes(file_), before);
    EXPECT_EQ(document::Document().FileModified, -1);
}

TEST_F(AutoSaveTest, DocumentWithoutAFileOpensTheSaveDialog) {
    document::Document().CurrentFile.clear();
    Change();
    // The first dialog is cancelled, leaving the document without a file; the next interval asks
    // again.
    prompter_->expect(SaveAs(""));
    EXPECT_EQ(TicksUntilSave(5), 5);
    EXPECT_EQ(prompter_->fileDialogs().size(), 1U);
    prompter_->expect(SaveAs(path("saved.deg")));
    EXPECT_EQ(TicksUntilSave(5), 5);
    EXPECT_EQ(document::Document().CurrentFile, path("saved.deg"));
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + path("saved.deg"));
}

// Once the user keeps the version another run saved, the automatic save neither asks again nor
// replaces it, until the document is saved again.
TEST_F(AutoSaveTest, AFileChangedOnDiskIsAskedAboutOnceAndKept) {
    Change();
    const QByteArray peer = SaveAsAnotherRun(file_);
    // No keeps the version the other run saved.
    prompter_->expect(testing_support::AnswerWith(platform::Answer::No));
    EXPECT_EQ(TicksUntilSave(5), 5);
    EXPECT_EQ(TicksUntilSave(50), 0); // no question at all: the prompter expects none
    EXPECT_EQ(FileBytes(file_), peer);
    EXPECT_EQ(document::Document().FileModified, -1);

    // Saved by the user, who chose to replace it, the document is saved automatically again.
    prompter_->expect(testing_support::AnswerWith(platform::Answer::Yes));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    form_->BoxTitre->setText("Changed again");
    document::Document().FileModified = -1;
    EXPECT_EQ(TicksUntilSave(5), 5);
    EXPECT_TRUE(FileBytes(file_).contains("Changed again"));
    EXPECT_EQ(prompter_->messages().size(), 2U);
}

// A folder that refuses the file is told once, not at every interval.
TEST_F(AutoSaveTest, AFolderThatRefusesTheFileIsToldOnce) {
    const QString file = OpenFixture(QStringLiteral("locked/bees.deg"));
    const QByteArray before = FileBytes(file);
    Change();
    const testing_support::FolderRefusesNewFiles refusing(
        platform::NativePath(path("locked")).toStdString());
    // The single message about the refusing folder is answered; fifty more ticks then bring no
    // other.
    prompter_->expect(testing_support::AnswerWith(platform::Answer::No));
    EXPECT_EQ(TicksUntilSave(5), 5);
    EXPECT_EQ(TicksUntilSave(50), 0);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(document::Document().FileModified, -1);
    ASSERT_EQ(prompter_->messages().size(), 1U);
    EXPECT_TRUE(prompter_->messages()[0].text.contains(path("locked")));
}

} // namespace
