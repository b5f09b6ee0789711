#include "../support/MenuChoice.h"
#include "MainWindowFixture.h"
#include "app/RecordTableModel.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

class CommandBarTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ScriptedPrompter quiet;
        ASSERT_TRUE(Load());
        form_->showNormal();
        form_->openRecordEditor = [this] { ++editorsOpened_; };
    }

    // Each button of the command bar and the menu items its command is chosen through, from the
    // menu bar's menu down.
    struct Command {
        const char* name;
        QPushButton* button;
        std::vector<QAction*> menuPath;
    };
    std::vector<Command> Commands() const {
        app::Form1& f = *form_;
        QAction* file = f.mnuFichier->menuAction();
        QAction* edit = f.MnuEdition->menuAction();
        return {{"Open", f.cmd[0], {file, f.MnuOuvrir}},
                {"Save", f.cmd[1], {file, f.MnuEnregistrer}},
                {"New", f.cmd[2], {file, f.MnuNouveau}},
                {"Edit", f.cmd[3], {edit}},
                {"Find", f.cmd[4], {edit, f.mnuChercher[0]}},
                {"Delete", f.cmd[5], {edit, f.MnuSupprimer}},
                {"Map", f.cmdMap, {f.MnuVisualiser->menuAction(), f.mnuVisOther}}};
    }
    static bool MenuAllows(const Command& command) {
        return std::all_of(command.menuPath.begin(), command.menuPath.end(),
                           [](const QAction* item) { return item->isEnabled(); });
    }
    void ExpectButtonsFollowTheMenus() const {
        for (const Command& command : Commands()) {
            EXPECT_EQ(command.button->isEnabled(), MenuAllows(command)) << command.name;
        }
    }

    int editorsOpened_ = 0;
};

TEST_F(CommandBarTest, EveryButtonIsEnabledExactlyWhenItsMenuCommandIs) {
    // No document: only Open and New can be chosen, from the menus as from the bar.
    ExpectButtonsFollowTheMenus();
    for (const Command& command : Commands()) {
        const bool alwaysThere = command.button == form_->cmd[0] || command.button == form_->cmd[2];
        EXPECT_EQ(command.button->isEnabled(), alwaysThere) << command.name;
    }
    {
        ScriptedPrompter nothingAsked;
        QTest::mouseClick(form_->cmd[3], Qt::LeftButton); // Edit
        QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
        EXPECT_TRUE(nothingAsked.fileDialogs().empty());
    }
    EXPECT_EQ(editorsOpened_, 0);

    // A document opened from the bar: every command can be chosen.
    const QString file = CopyFixture(QStringLiteral("current.deg"), QStringLiteral("bees.deg"));
    ScriptedPrompter prompter;
    prompter.expect(ChooseFile(file));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton);
    ExpectButtonsFollowTheMenus();
    for (const Command& command : Commands()) {
        EXPECT_TRUE(command.button->isEnabled()) << command.name;
    }
    QTest::mouseClick(form_->cmd[3], Qt::LeftButton);
    EXPECT_EQ(editorsOpened_, 1);

    // A menu item disabled later takes its button with it.
    form_->MnuSupprimer->setEnabled(false);
    ExpectButtonsFollowTheMenus();
    EXPECT_FALSE(form_->cmd[5]->isEnabled());
}

// A document whose rows were all deleted: Save, Save As and Group and save say that nothing can
// be written, ask for no name, and the document keeps its file.
TEST_F(CommandBarTest, ASaveWithNothingToWriteSaysSoAndKeepsTheFileName) {
    ScriptedPrompter prompter;
    const QString file = OpenFixture();
    const QByteArray before = FileBytes(file);
    document::WorkDb().exec("DELETE FROM DOVAZOV");
    document::Data1().refresh();
    form_->RefreshGrid();
    document::Document().FileModified = -1;

    prompter.expect(AnswerWith(Answer::Ok));
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    prompter.expect(AnswerWith(Answer::Ok));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnrSous);
    prompter.expect(AnswerWith(Answer::Ok));
    testing_support::ChooseMenuCommand(*form_, form_->MnuGrouper);
    ASSERT_EQ(prompter.messages().size(), 3U);
    for (const auto& message : prompter.messages()) {
        EXPECT_EQ(message.text, platform::ResText(511));
    }
    EXPECT_TRUE(prompter.fileDialogs().empty());
    EXPECT_EQ(document::Document().CurrentFile, file);
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + file);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files), QStringList({QStringLiteral("bees.deg")}));
}

// Save As to a place where nothing can be written: the writer says why, and the document keeps
// the file it had, so that the next Save writes there and not to the name that failed.
TEST_F(CommandBarTest, ASaveAsThatWritesNothingKeepsTheCurrentFile) {
    ScriptedPrompter prompter;
    const QString file = OpenFixture();
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QString unwritable = path("blocker/bees.deg"); // its folder is a plain file
    prompter.expect(SaveAs(unwritable));
    prompter.expect(AnswerWith(Answer::Ok)); // the writer tells why
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnrSous);
    EXPECT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(document::Document().CurrentFile, file);
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + file);
}

} // namespace
