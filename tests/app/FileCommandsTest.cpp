/*
 * Tests the main window's file commands: the save question, Save, Save As, Group and save, Open,
 * Merge, the recent files, New and Quit. Each test queues the answers a user would give on a
 * scripted prompter, runs a command from the window, then checks the document, the file's bytes on
 * disk, the caption, the recent list and the settings. Some tests make system calls fail, through
 * name refusals, folders that refuse new files or a read-only drive, and check that the window
 * says so and keeps the document. TearDown checks that every queued answer was used.
 */
#include "app/FileCommands.h"

#include "../support/MenuChoice.h"
#include "../support/SystemCallFaults.h"
#include "MainWindowFixture.h"
#include "app/MainSettings.h"
#include "app/RecordTableModel.h"
#include "platform/FileNames.h"
#include "platform/widgets/QtPrompter.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

// Each test starts with the window loaded and the fixture document open as file_, with its bytes
// kept in original_ so the file on disk can be compared with them after a command.
class FileCommandsTest : public app_test::MainWindowTest {
protected:
    // The prompter is made before Load and OpenFixture, so any question they raise finds it in
    // place. If Load fails, ASSERT_TRUE leaves SetUp at once and file_ stays empty.
    void SetUp() override {
        MainWindowTest::SetUp();
        prompter_ = std::make_unique<ScriptedPrompter>();
        ASSERT_TRUE(Load());
        file_ = OpenFixture();
        original_ = FileBytes(file_);
    }
    // An answer still pending means the command asked fewer questions than the test expected. The
    // check is skipped when a test has reset prompter_ so that real dialogs come on screen.
    void TearDown() override {
        if (prompter_) {
            EXPECT_EQ(prompter_->pending(), 0U);
        }
        prompter_.reset();
        MainWindowTest::TearDown();
    }

    // The user types a new title: the document changed.
    void ChangeTitle(const QString& title = QStringLiteral("Changed title")) {
        form_->BoxTitre->setText(title);
        document::Document().FileModified = -1;
    }
    // Counts the records of the document's recordset rather than the grid model's rows, so tests
    // that check both see whether the two agree.
    static int Rows() { return document::Data1().recordset().recordCount(); }

    // What the screen shows of `widget`: its window's picture as last drawn, cut to it.
    static QImage OnScreen(QWidget* widget) {
        // grabWindow reads the window's pixels as last painted. The widget's rectangle is mapped
        // into window coordinates to cut out only its part, so a widget not yet repainted shows
        // its older picture.
        QWidget* window = widget->window();
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        return window->screen()->grabWindow(window->winId()).toImage().copy(area);
    }

    // Null only after a test resets it to let real message boxes appear.
    std::unique_ptr<ScriptedPrompter> prompter_;
    QString file_;
    // The fixture file's bytes before any change, used for backups and for building the line-end
    // variants.
    QByteArray original_;
};

// Yes is the last case, so the two cases before it still see the file's original bytes. Each pass
// calls ChangeTitle again because Yes clears the changed flag.
TEST_F(FileCommandsTest, SaveQuestionAnsweredEachWay) {
    struct Case {
        Answer answer;
        // The value CheckSauvegarde is expected to return: 1 stops the caller, 0 lets it go on.
        int cancel;
        bool written;
    };
    for (const Case c :
         {Case{Answer::Cancel, 1, false}, Case{Answer::No, 0, false}, Case{Answer::Yes, 0, true}}) {
        ChangeTitle();
        prompter_->expect(AnswerWith(c.answer));
        EXPECT_EQ(app::CheckSauvegarde(*form_), c.cancel);
        const auto& asked = prompter_->messages().back();
        EXPECT_EQ(asked.text, "Save file ?");
        EXPECT_EQ(asked.buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(asked.icon, platform::Icon::Exclamation);
        // No leaves the flag at -1 and the file untouched. Only Yes writes the file and sets the
        // flag to 0.
        EXPECT_EQ(FileBytes(file_).contains("Changed title"), c.written);
        EXPECT_EQ(document::Document().FileModified, c.written ? 0 : -1);
    }
    // Written over the file, without a backup.
    EXPECT_FALSE(QFile::exists(path("bees.BAK")));
    // An unchanged document is not asked about.
    EXPECT_EQ(app::CheckSauvegarde(*form_), 0);
}

// Yes on a document without a file goes through Save As. A dialog returning an empty name is a
// cancel, and CheckSauvegarde then returns 1, leaving the document unnamed and still changed.
TEST_F(FileCommandsTest, SaveQuestionYesWithoutAFileAndTheDialogCancelledStopsTheCaller) {
    document::Document().CurrentFile.clear();
    ChangeTitle();
    prompter_->expect(AnswerWith(Answer::Yes));
    prompter_->expect(SaveAs(""));
    EXPECT_EQ(app::CheckSauvegarde(*form_), 1);
    EXPECT_EQ(document::Document().CurrentFile, "");
    EXPECT_EQ(document::Document().FileModified, -1);
    EXPECT_EQ(prompter_->messages().size(), 1U); // the question only: the user cancelled
}

// The commands that throw the document away after the save question, each run from the window.
struct Discarding {
    // Shown by SCOPED_TRACE so a failure names the command.
    const char* name;
    bool asksSizeFirst; // New asks for the number of lines before the question
    // Each entry is a capture-less lambda, which converts to this plain function pointer.
    void (*run)(app::Form1& form);
};

// The recent-file entry opens the first item of the list that SaveThatWritesNothingTest::SetUp
// fills. Open is the window's first command button.
const Discarding kDiscarding[] = {
    {"Quit", false, [](app::Form1& form) { form.MnuQuitter_Click(); }},
    {"window closed", false,
     [](app::Form1& form) {
         form.show();
         // close() returns false when the close is refused, and the window stays visible.
         EXPECT_FALSE(form.close());
         EXPECT_TRUE(form.isVisible());
     }},
    {"New", true, [](app::Form1& form) { form.MnuNouveau_Click(); }},
    {"Open", false, [](app::Form1& form) { QTest::mouseClick(form.cmd[0], Qt::LeftButton); }},
    {"recent file", false, [](app::Form1& form) { form.MnuLastFile_Click(1); }},
};

// The recent list holds a real file, so the recent-file command would open something if the failed
// save let it go on.
class SaveThatWritesNothingTest : public FileCommandsTest {
protected:
    void SetUp() override {
        FileCommandsTest::SetUp();
        // Another file to open from the recent list.
        platform::Settings().LastFiles = {CopyFixture("nofields.deg", "other.deg"), {}, {}, {}};
        form_->ShowRecentFiles();
        // The QFile is closed when it goes out of scope, leaving an empty plain file named
        // blocker, under which no file can be made.
        QFile blocker(path("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    // A file name that no one can create, the superuser included: its folder is a plain file.
    QString Unwritable() const { return path("blocker/bees.deg"); }

    // The document, its file, its changed flag and the program are all still there.
    void ExpectDocumentKept(const QString& currentFile) {
        // ended_ stays 0 when the program did not end. The "not written" default tells an absent
        // LastFile1 key from an empty one, showing the quit path wrote no settings.
        EXPECT_EQ(ended_, 0);
        EXPECT_EQ(Rows(), 5);
        EXPECT_EQ(form_->BoxTitre->text(), "Changed title");
        EXPECT_EQ(document::Document().CurrentFile, currentFile);
        EXPECT_EQ(document::Document().FileModified, -1);
        EXPECT_EQ(platform::GetSetting("DOVAZOV", "Files", "LastFile1", "not written"),
                  "not written");
    }
};

// For each command, Yes leads to a save onto a path that cannot be made. The writer shows one
// error box, and the command stops there with no file dialog. That includes New, whose size prompt
// comes before the question.
TEST_F(SaveThatWritesNothingTest, AFailedSaveStopsTheCommandAfterTheWritersOwnMessage) {
    for (const Discarding& command : kDiscarding) {
        SCOPED_TRACE(command.name);
        // Set again on each pass, because every command runs on the same window and document.
        document::Document().CurrentFile = Unwritable();
        ChangeTitle();
        const std::size_t before = prompter_->messages().size();
        if (command.asksSizeFirst) {
            prompter_->expect(TypeText("3"));
        }
        prompter_->expect(AnswerWith(Answer::Yes));
        prompter_->expect(AnswerWith(Answer::Ok)); // the writer tells why
        command.run(*form_);

        ExpectDocumentKept(Unwritable());
        // Two new messages: the save question and the writer's error box. A second box would mean
        // the failure was reported twice.
        ASSERT_EQ(prompter_->messages().size(), before + 2); // one box for one failure
        EXPECT_TRUE(prompter_->messages().back().text.startsWith("Erreur pendant la sauvegarde"))
            << prompter_->messages().back().text.toStdString();
        // A failed save of a named document does not fall back to Save As, and Open and the recent
        // file never reach their own dialog.
        EXPECT_TRUE(prompter_->fileDialogs().empty());
    }
}

// An unnamed document answered Yes goes to Save As. The empty name cancels it, and each command
// must then stop with the document kept.
TEST_F(SaveThatWritesNothingTest, ACancelledSaveAsStopsTheCommand) {
    for (const Discarding& command : kDiscarding) {
        SCOPED_TRACE(command.name);
        document::Document().CurrentFile.clear();
        ChangeTitle();
        const std::size_t before = prompter_->messages().size();
        if (command.asksSizeFirst) {
            prompter_->expect(TypeText("3"));
        }
        prompter_->expect(AnswerWith(Answer::Yes));
        prompter_->expect(SaveAs(""));
        command.run(*form_);

        ExpectDocumentKept("");
        EXPECT_EQ(prompter_->messages().size(), before + 1); // the question only
    }
}

// A name is chosen in Save As but writing to it fails, so the two messages are the question and
// the writer's error box.
TEST_F(SaveThatWritesNothingTest, ASaveAsThatFailsStopsTheQuit) {
    document::Document().CurrentFile.clear();
    ChangeTitle();
    prompter_->expect(AnswerWith(Answer::Yes));
    prompter_->expect(SaveAs(Unwritable()));
    prompter_->expect(AnswerWith(Answer::Ok)); // the writer tells why
    form_->MnuQuitter_Click();
    // A name the document was not written under does not become its file.
    ExpectDocumentKept("");
    EXPECT_EQ(prompter_->messages().size(), 2U);
}

// Every row deleted in the grid, the document changed and empty: the save question answered Yes
// has nothing to write and says nothing more, and each command goes on; the automatic save stays
// silent meanwhile.
TEST_F(FileCommandsTest, AnEmptiedDocumentIsLetGoAfterYes) {
    // A second file for Open and the recent list to load after each emptied document.
    const QString other = CopyFixture("nofields.deg", "other.deg");
    platform::Settings().LastFiles = {other, {}, {}, {}};
    form_->ShowRecentFiles();
    // Autosave on with an interval of 1, so the timer ticks below would try to save.
    platform::Settings().AutoSave = 1;
    platform::Settings().SaveInterval = 1;
    // run queues the command's answers and drives it through the window; wentOn checks that the
    // command completed.
    struct Case {
        const char* name;
        std::function<void()> run;
        std::function<bool()> wentOn;
    };
    const Case cases[] = {
        {"New",
         [this] {
             prompter_->expect(TypeText("3"));
             prompter_->expect(AnswerWith(Answer::Yes));
             // Closes the period dialog that New opens while it is alive.
             const app_test::DialogCloser periods;
             testing_support::ChooseMenuCommand(*form_, form_->MnuNouveau);
         },
         [] { return Rows() == 3 && document::Document().CurrentFile.isEmpty(); }},
        {"Open",
         [this, other] {
             prompter_->expect(AnswerWith(Answer::Yes));
             prompter_->expect(ChooseFile(other));
             QTest::mouseClick(form_->cmd[0], Qt::LeftButton);
         },
         [other] { return Rows() > 0 && document::Document().CurrentFile == other; }},
        {"recent file",
         [this, other] {
             // The document opened since went to the head of the list.
             const auto& files = platform::Settings().LastFiles;
             // The earlier Open moved other within the list. Recent menu items are numbered from
             // 1, hence entry + 1. If other is missing, find returns end, giving 4, which the
             // assertion rejects.
             const auto entry = std::find(files.begin(), files.end(), other) - files.begin();
             ASSERT_LT(entry, 4);
             prompter_->expect(AnswerWith(Answer::Yes));
             testing_support::ChooseMenuCommand(*form_, form_->MnuLastFile.at(entry + 1));
         },
         [other] { return Rows() > 0 && document::Document().CurrentFile == other; }},
        {"Exit",
         [this] {
             prompter_->expect(AnswerWith(Answer::Yes));
             testing_support::ChooseMenuCommand(*form_, form_->MnuQuitter);
         },
         [this] { return ended_ == 1; }},
    };
    // Each case reopens the fixture, so it starts from five rows before being emptied through the
    // grid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = OpenFixture();
        const QByteArray before = FileBytes(file);
        form_->show();
        app::RecordGridView& grid = *form_->TDBGrid1;
        // Clicking a cell gives the grid the focus, so that Ctrl+A selects all its rows.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(form_->model->index(0, 1)).center());
        QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
        // Delete asks for confirmation, answered Yes.
        prompter_->expect(AnswerWith(Answer::Yes));
        QTest::mouseClick(form_->cmd[5], Qt::LeftButton); // Delete
        ASSERT_EQ(Rows(), 0);
        ASSERT_EQ(document::Document().FileModified, -1);
        const std::size_t asked = prompter_->messages().size();
        // Three ticks with an interval of 1: the autosave must raise no message about the empty
        // document.
        for (int tick = 0; tick < 3; ++tick) {
            form_->Timer1_Timer();
        }
        EXPECT_EQ(prompter_->messages().size(), asked);

        c.run();
        EXPECT_TRUE(c.wentOn());
        // Only the save question is asked. The unchanged bytes show that Yes wrote nothing over
        // the file.
        EXPECT_EQ(prompter_->messages().size(), asked + 1); // the save question alone
        EXPECT_EQ(FileBytes(file), before);
    }
}

TEST_F(FileCommandsTest, AnErrorInTheSaveQuestionKeepsTheWindowOpen) {
    ChangeTitle();
    // With the table dropped, the save answered Yes fails, an error box is shown, and the close
    // must be refused rather than the program ending.
    document::WorkDb().exec("DROP TABLE DOVAZOV"); // the writer's first query fails
    prompter_->expect(AnswerWith(Answer::Yes));
    prompter_->expect(AnswerWith(Answer::Ok)); // the error box
    form_->show();
    EXPECT_FALSE(form_->close());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(ended_, 0);
}

// After No, Quit writes an INI file in the settings store folder. It is read back with QSettings,
// so both keys must be written in the form QSettings parses.
TEST_F(FileCommandsTest, QuitWritesTheSettingsFileThatQSettingsReads) {
    prompter_->expect(AnswerWith(Answer::No));
    ChangeTitle();
    form_->MnuQuitter_Click();
    ASSERT_EQ(ended_, 1);
    QSettings written(store_.folder() + "/DOVAZOV.ini", QSettings::IniFormat);
    EXPECT_EQ(written.value("Files/LastFile1").toString(), file_);
    EXPECT_EQ(written.value("Language/Language").toString(), "1000");
}

// No allows the document to be discarded, but cancelling the file dialog must leave it as it was,
// still marked changed.
TEST_F(FileCommandsTest, OpenAnsweredNoThenCancelledKeepsTheChangedDocument) {
    ChangeTitle();
    prompter_->expect(AnswerWith(Answer::No));
    prompter_->expect(ChooseFile(""));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    EXPECT_EQ(document::Document().FileModified, -1);
    EXPECT_EQ(document::Document().CurrentFile, file_);
    EXPECT_EQ(Rows(), 5);
}

// The file is copied into a subfolder, so that the remembered folder differs from the fixture's
// own.
TEST_F(FileCommandsTest, OpenReadsTheFileRemembersItsFolderAndHidesTheSelectionLabel) {
    const QString other = CopyFixture("nofields.deg", "sub/other.deg");
    form_->lbl1->show();
    prompter_->expect(ChooseFile(other));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open

    EXPECT_TRUE(prompter_->fileDialogs().back().filter.startsWith("Distribution (*.deg)|*.deg|"));
    EXPECT_EQ(document::Document().CurrentFile, other);
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + other);
    EXPECT_EQ(platform::Settings().LastFiles[0], other);
    // The folder is stored with a trailing slash.
    EXPECT_EQ(platform::GetSetting("DOVAZOV", "Paths", "LastDeg"), path("sub") + "/");
    EXPECT_FALSE(form_->lbl1->isVisible());
    // The next Open starts in that folder.
    prompter_->expect(ChooseFile(""));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    EXPECT_EQ(prompter_->fileDialogs().back().folder, path("sub") + "/");
}

// A missing file must leave the file name, the caption and the five records untouched.
TEST_F(FileCommandsTest, FailedOpenLeavesFileCaptionAndDocumentAsTheyWere) {
    const QString caption = form_->windowTitle();
    prompter_->expect(ChooseFile(path("gone.deg")));
    prompter_->expect(AnswerWith(Answer::Ok));        // File not found
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    // The path follows the message after two carriage returns.
    EXPECT_EQ(prompter_->messages().back().text, "File not found\r\r" + path("gone.deg"));
    EXPECT_EQ(document::Document().CurrentFile, file_);
    EXPECT_EQ(form_->windowTitle(), caption);
    EXPECT_EQ(Rows(), 5);
}

TEST_F(FileCommandsTest, SaveMakesABackupFirst) {
    ChangeTitle();
    // An older backup is put in place to show that Save replaces it with the file as it was before
    // writing.
    QFile old(path("bees.BAK"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older backup");
    old.close();

    form_->MnuEnregistrer_Click();

    EXPECT_EQ(FileBytes(path("bees.BAK")), original_);
    EXPECT_TRUE(FileBytes(file_).contains("Changed title"));
    EXPECT_EQ(document::Document().FileModified, 0);
}

// Another run saved the file since this one opened it: File > Save asks before replacing it, and
// No keeps that version, the document staying changed.
TEST_F(FileCommandsTest, SaveAsksBeforeReplacingAFileChangedOnDisk) {
    // SaveAsAnotherRun rewrites the file as another run would and returns its bytes. No must keep
    // them and make no backup; Yes backs them up and then writes.
    ChangeTitle();
    const QByteArray peer = SaveAsAnotherRun(file_);
    prompter_->expect(AnswerWith(Answer::No));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    EXPECT_EQ(FileBytes(file_), peer);
    EXPECT_FALSE(QFile::exists(path("bees.BAK")));
    EXPECT_EQ(document::Document().FileModified, -1);

    prompter_->expect(AnswerWith(Answer::Yes));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    EXPECT_TRUE(FileBytes(file_).contains("Changed title"));
    EXPECT_EQ(FileBytes(path("bees.BAK")), peer);
    EXPECT_EQ(document::Document().FileModified, 0);
    ASSERT_EQ(prompter_->messages().size(), 2U);
    // The first question names the file concerned.
    EXPECT_TRUE(prompter_->messages()[0].text.contains(file_));
}

// While File > Save asks on screen whether to replace a file another run saved, the grid behind
// the question shows the document's rows as it did before the save.
TEST_F(FileCommandsTest, TheQuestionOfAFileChangedOnDiskShowsTheGridBehindIt) {
    ChangeTitle();
    form_->show();
    // Lets the window paint before its grid is grabbed as the reference.
    QCoreApplication::processEvents();
    const QImage before = OnScreen(form_->TDBGrid1);
    const QByteArray peer = SaveAsAnotherRun(file_);
    // Without the prompter, the real message box appears and WhenModal answers it.
    prompter_.reset(); // the question comes on screen
    QString asked;
    QImage behind;
    // Runs when a modal window opens. Any window other than a message box fails the test and is
    // closed, so the save cannot block.
    const app_test::WhenModal user([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "another window: " << dialog->metaObject()->className();
            dialog->close();
            return;
        }
        asked = box->text();
        // Grabbed while the question is still up, so it shows what lies behind the dialog.
        behind = OnScreen(form_->TDBGrid1);
        // No keeps the other run's file, checked at the end.
        box->button(QMessageBox::No)->click();
    });
    // The grid is due to be repainted as the save begins, as when the wait window takes the
    // focus from the main window.
    form_->TDBGrid1->viewport()->update();
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    // Without done, the handler never ran, and asked and behind would be empty.
    ASSERT_TRUE(user.done);
    EXPECT_TRUE(asked.contains(QStringLiteral("was changed on disk"))) << asked.toStdString();
    // QImage equality compares pixels, so any difference in the grid as drawn fails.
    EXPECT_TRUE(behind == before) << "the grid was not drawn as it was";
    EXPECT_EQ(FileBytes(file_), peer);
}

// The document's folder lets no file be made: File > Save leaves the file as it was, says so and
// offers Save As.
TEST_F(FileCommandsTest, SaveInAFolderThatRefusesNewFilesOffersSaveAs) {
    // The guard refuses new files in that folder for as long as it lives, while the existing file
    // can still be read.
    const QString file = OpenFixture(QStringLiteral("locked/bees.deg"));
    const QByteArray before = FileBytes(file);
    ChangeTitle();
    const testing_support::FolderRefusesNewFiles refusing(
        platform::NativePath(path("locked")).toStdString());
    // No to Save As: nothing is written and the document stays changed.
    prompter_->expect(AnswerWith(Answer::No));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(document::Document().FileModified, -1);

    prompter_->expect(AnswerWith(Answer::Yes));
    prompter_->expect(SaveAs(path("elsewhere.deg")));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_TRUE(FileBytes(path("elsewhere.deg")).contains("Changed title"));
    EXPECT_EQ(document::Document().CurrentFile, path("elsewhere.deg"));
    // Both File > Save runs asked the same Yes/No question naming the folder.
    ASSERT_EQ(prompter_->messages().size(), 2U);
    for (const auto& message : prompter_->messages()) {
        EXPECT_TRUE(message.text.contains(path("locked"))) << message.text.toStdString();
        EXPECT_EQ(message.buttons, platform::Buttons::YesNo);
    }
    // Hidden files included, so no temporary or backup file may be left in the folder.
    EXPECT_EQ(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"bees.deg"});
}

// Save As and Group and save onto a name the drive cannot hold (FAT: ':'): told so, and on Yes
// the dialog comes back with that name, for another; the document is written under the name the
// drive takes, which only Save As makes the document's own.
TEST_F(FileCommandsTest, SavingOntoANameTheDriveCannotHoldAsksForAnother) {
    // Names containing ':' are refused with EINVAL while fat lives.
    ChangeTitle();
    const testing_support::NamesRefused fat(":", EINVAL);
    struct Case {
        QAction* command;
        QString taken;
        bool becomesTheDocumentsFile;
    };
    for (const Case& c : {Case{form_->MnuGrouper, path("grouped.deg"), false},
                          Case{form_->MnuEnrSous, path("ab.deg"), true}}) {
        SCOPED_TRACE(c.command->text().toStdString());
        // Each case uses its own prompter, so the counts below are those of that case alone.
        ScriptedPrompter prompter;
        // The first name is refused. Yes asks for another, and the second dialog returns the name
        // the drive takes.
        prompter.expect(SaveAs(path("a:b.deg")));
        prompter.expect(AnswerWith(Answer::Yes));
        prompter.expect(SaveAs(c.taken));
        testing_support::ChooseMenuCommand(*form_, c.command);
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_TRUE(prompter.messages()[0].text.startsWith("Cannot save as " + path("a:b.deg") +
                                                           ": the drive cannot hold this name"));
        ASSERT_EQ(prompter.fileDialogs().size(), 2U);
        // The second dialog opens with the refused name already filled in.
        EXPECT_EQ(prompter.fileDialogs()[1].fileName, path("a:b.deg"));
        EXPECT_TRUE(FileBytes(c.taken).contains("Changed title"));
        // Group and save leaves the document's own file and caption; only Save As adopts the new
        // name.
        const QString own = c.becomesTheDocumentsFile ? c.taken : file_;
        EXPECT_EQ(document::Document().CurrentFile, own);
        EXPECT_EQ(form_->windowTitle(), "DOVazov - " + own);
    }
    // The last case, Save As, wrote the document, so it is no longer marked changed.
    EXPECT_EQ(document::Document().FileModified, 0);
}

// The document's drive is read-only: File > Save says so, leaves the file as it was and offers
// Save As, as for a folder that refuses new files.
TEST_F(FileCommandsTest, SaveOnAReadOnlyDriveOffersSaveAs) {
    const QString file = OpenFixture(QStringLiteral("locked/bees.deg"));
    const QByteArray before = FileBytes(file);
    ChangeTitle();
    // The same guard with EROFS: the message names the read-only drive rather than a refusing
    // folder.
    const testing_support::FolderRefusesNewFiles readOnly(
        platform::NativePath(path("locked")).toStdString(), EROFS);
    prompter_->expect(AnswerWith(Answer::Yes));
    prompter_->expect(SaveAs(path("elsewhere.deg")));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    // Only the one Yes/No question: the Yes answer goes straight to Save As.
    ASSERT_EQ(prompter_->messages().size(), 1U);
    EXPECT_TRUE(prompter_->messages()[0].text.startsWith(
        "Cannot save in the folder " + path("locked") + ": its drive is read-only"));
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_TRUE(FileBytes(path("elsewhere.deg")).contains("Changed title"));
    EXPECT_EQ(document::Document().CurrentFile, path("elsewhere.deg"));
}

TEST_F(FileCommandsTest, SaveOfADocumentWithoutAFileGoesThroughSaveAs) {
    // With no file, Save opens Save As. The first dialog is cancelled, and the second names the
    // document.
    document::Document().CurrentFile.clear();
    prompter_->expect(SaveAs(""));
    form_->MnuEnregistrer_Click();
    EXPECT_EQ(document::Document().CurrentFile, "");

    prompter_->expect(SaveAs(path("new.deg")));
    form_->MnuEnregistrer_Click();
    EXPECT_EQ(document::Document().CurrentFile, path("new.deg"));
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + path("new.deg"));
    // A file written for the first time has no earlier version, so no backup is made.
    EXPECT_FALSE(QFile::exists(path("new.BAK")));
}

TEST_F(FileCommandsTest, SaveAsNamesTheDocumentAndLeavesTheRecentFiles) {
    // Copied so the list can be compared after Save As, which must not change it.
    const auto recent = platform::Settings().LastFiles;
    prompter_->expect(SaveAs(path("copy.deg")));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnrSous);
    EXPECT_EQ(prompter_->fileDialogs().back().filter, "Distribution files (*.deg)|*.deg");
    // The dialog opens on the current file's name.
    EXPECT_EQ(prompter_->fileDialogs().back().fileName, file_);
    EXPECT_TRUE(QFile::exists(path("copy.deg")));
    EXPECT_EQ(document::Document().CurrentFile, path("copy.deg"));
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + path("copy.deg"));
    EXPECT_EQ(platform::Settings().LastFiles, recent);
}

// The names in `folder` that a file dialog with the filter `filter` lists under any of its choices.
QStringList Listed(const QString& filter, const QString& folder) {
    QStringList names;
    for (const QString& choice : platform::QtFileFilter(filter).split(QStringLiteral(";;"))) {
        const qsizetype open = choice.lastIndexOf(QLatin1Char('('));
        const QStringList patterns =
            choice.mid(open + 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        names += QDir(folder).entryList(patterns, QDir::Files);
    }
    names.removeDuplicates();
    return names;
}

// Save As adds no extension; Open and Merge still offer the file saved under a bare name.
TEST_F(FileCommandsTest, ADocumentSavedWithoutAnExtensionIsOfferedByOpenAndMerge) {
    // A name without extension and with non-ASCII letters, which only a pattern beyond *.deg would
    // list.
    const QString bare = path(QStringLiteral("Fagne été 2024"));
    prompter_->expect(SaveAs(bare));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnrSous);
    ASSERT_TRUE(QFile::exists(bare));

    prompter_->expect(ChooseFile(bare));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    EXPECT_TRUE(
        Listed(prompter_->fileDialogs().back().filter, path({})).contains("Fagne été 2024"));
    EXPECT_EQ(document::Document().CurrentFile, bare);
    EXPECT_EQ(Rows(), 5);

    prompter_->expect(ChooseFile(bare));
    testing_support::ChooseMenuCommand(*form_, form_->MnuFusionner);
    EXPECT_TRUE(
        Listed(prompter_->fileDialogs().back().filter, path({})).contains("Fagne été 2024"));
    // Merge adds the same five records to the five already open.
    EXPECT_EQ(Rows(), 10);
}

TEST_F(FileCommandsTest, MergeKeepsTheFileAndMarksTheDocument) {
    const QString second = CopyFixture("current.deg", "second.deg");
    // Only a file dialog is queued, so a save question here would find no answer and fail the
    // test.
    ChangeTitle(); // no save question before a merge
    prompter_->expect(ChooseFile(second));
    testing_support::ChooseMenuCommand(*form_, form_->MnuFusionner);
    EXPECT_EQ(Rows(), 10);
    EXPECT_EQ(document::Document().CurrentFile, file_);
    EXPECT_EQ(document::Document().FileModified, -1);
    // The merged file goes to the head of the recent list, while the document keeps its own file
    // and caption.
    EXPECT_EQ(platform::Settings().LastFiles[0], second);
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + file_);
    EXPECT_EQ(form_->model->rowCount(), 10);
}

// Notepad, many scripts and the editors that trim trailing blanks leave a file's last line without
// its line end: Open, Merge and the recent files read that last record as any other, and Save
// keeps it. One that stops inside its fixed columns is kept and told, as an editor's is; a copy
// cut off inside a record's position is told, and its cut record left out.
TEST_F(FileCommandsTest, ALastLineWithoutItsLineEndIsReadAsWithOne) {
    // The fixture's last line ends with "haie" and a CRLF, which the variants below remove.
    ASSERT_TRUE(original_.endsWith("haie\r\n"));
    // Searching back from size - 3 skips the final CRLF and finds the one before the last line.
    // Adding 2 gives the offset of that line's first byte.
    const qsizetype lastLine = original_.lastIndexOf("\r\n", original_.size() - 3) + 2;
    // The document saved with its last record's comment gone, then as an editor that trims the
    // blanks at the ends of lines and adds no final line end leaves it.
    document::WorkDb().exec("UPDATE DOVAZOV SET COMMENT = '' WHERE ORIGINAL LIKE 'deg 50.5 %'");
    // Saved first, so the file carries the emptied comment before it is trimmed.
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    QList<QByteArray> lines = FileBytes(file_).split('\n');
    // The file ends with '\n', so splitting leaves an empty last element.
    ASSERT_TRUE(lines.takeLast().isEmpty());
    for (QByteArray& line : lines) {
        // Removes the CR, then the blanks at the line's end, as an editor that trims them would.
        line.chop(1); // its CR
        while (line.endsWith(' ')) {
            line.chop(1);
        }
    }
    const QByteArray last = "3K+50.50000   4.50000    0    0           EUR-Mdeg 50.5 4.5";
    ASSERT_EQ(lines.back(), last);

    const QString notepad = path("notepad.deg");
    const QString editor = path("editor.deg");
    const QString cut = path("cut.deg");
    // notepad drops only the final CRLF, editor is trimmed with no final line end, and cut ends 15
    // bytes into the last line.
    for (const auto& [file, bytes] :
         {std::pair{notepad, original_.chopped(2)}, std::pair{editor, lines.join("\r\n")},
          std::pair{cut, original_.left(lastLine + 15)}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Row 4, column 9 of the grid model: the fifth record's cell the test reads as its comment.
    const auto lastComment = [this] { return form_->model->data(form_->model->index(4, 9)); };

    prompter_->expect(ChooseFile(notepad));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    EXPECT_EQ(Rows(), 5);
    EXPECT_TRUE(lastComment().toString().endsWith("haie"));
    // A complete last line without its line end opens as unchanged, with no message.
    EXPECT_EQ(document::Document().FileModified, 0);
    EXPECT_TRUE(prompter_->messages().empty());

    const QString kept =
        QStringLiteral("The last record of %1 (line %2) stops without a line end at column 59, "
                       "before the end of its fixed columns (71): an editor may have removed the "
                       "blanks at its end, or the file was cut off while it was written. It was "
                       "kept; the columns it lacks are blank.")
            .arg(editor)
            .arg(lines.size());
    prompter_->expect(ChooseFile(editor));
    prompter_->expect(AnswerWith(Answer::Ok));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(lastComment().toString(), "//");
    EXPECT_EQ(document::Document().FileModified, 0);
    EXPECT_EQ(prompter_->messages().back().text.toStdString(), kept.toStdString());

    prompter_->expect(ChooseFile(editor));
    prompter_->expect(AnswerWith(Answer::Ok));
    // Merge gives the same warning for the same file.
    testing_support::ChooseMenuCommand(*form_, form_->MnuFusionner);
    EXPECT_EQ(Rows(), 10);
    EXPECT_EQ(prompter_->messages().back().text.toStdString(), kept.toStdString());

    // The merge left the document changed, so the recent file asks the save question first. Ok
    // closes the warning.
    prompter_->expect(AnswerWith(Answer::No)); // the merge is not saved
    prompter_->expect(AnswerWith(Answer::Ok));
    testing_support::ChooseMenuCommand(*form_, form_->MnuLastFile.at(1));
    EXPECT_EQ(document::Document().CurrentFile, editor);
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(prompter_->messages().back().text.toStdString(), kept.toStdString());

    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    // Save writes the kept record back, padded to its columns and ended with a CRLF.
    EXPECT_TRUE(FileBytes(editor).contains("\r\n" + last + "            //\r\n"));

    prompter_->expect(ChooseFile(notepad));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    // Notepad's copy, opened and saved, gets its last line back exactly with its line end.
    EXPECT_TRUE(FileBytes(notepad).endsWith(original_.mid(lastLine)));

    prompter_->expect(ChooseFile(cut));
    prompter_->expect(AnswerWith(Answer::Ok));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(prompter_->messages().back().text.toStdString(),
              QStringLiteral("The last record of %1 (line 17) is cut off: the file ends in the "
                             "middle of the line. It was left out.")
                  .arg(cut)
                  .toStdString());
    // A record was left out, so the opened document is marked changed.
    EXPECT_EQ(document::Document().FileModified, -1);
}

TEST_F(FileCommandsTest, RecentFilesMoveToTheHeadKeepingTheirSpelling) {
    // Five names go into four slots, so the first one falls off the end.
    std::array<QString, 4> list{};
    for (const char* name : {"/d/a.deg", "/d/b.deg", "/d/c.deg", "/d/d.deg", "/d/e.deg"}) {
        app::MajLastFiles(list, name);
    }
    EXPECT_EQ(list, (std::array<QString, 4>{"/d/e.deg", "/d/d.deg", "/d/c.deg", "/d/b.deg"}));
    app::MajLastFiles(list, "/d/c.deg");
    // An entry already present moves to the head instead of being added twice.
    EXPECT_EQ(list, (std::array<QString, 4>{"/d/c.deg", "/d/e.deg", "/d/d.deg", "/d/b.deg"}));
    app::MajLastFiles(list, "/D/B.DEG");
    // The match ignores case, and the stored spelling is kept, not the one just given.
    EXPECT_EQ(list, (std::array<QString, 4>{"/d/b.deg", "/d/c.deg", "/d/e.deg", "/d/d.deg"}));
}

TEST_F(FileCommandsTest, RecentFileWithAnAmpersandShowsAndOpensAsWritten) {
    const QString odd = CopyFixture("nofields.deg", "bees & wasps.deg");
    platform::Settings().LastFiles = {odd, file_, {}, {}};
    form_->ShowRecentFiles();
    ASSERT_NE(form_->MnuLastFile[1], nullptr);
    // The menu text doubles '&' so it shows as written instead of making a mnemonic. "&1 " gives
    // the item its own.
    EXPECT_EQ(form_->MnuLastFile[1]->text(), "&1 " + QString(odd).replace("&", "&&"));
    EXPECT_TRUE(form_->MnuLastFile[0]->isVisible());
    // Only two names are listed, so no item is made for the third.
    EXPECT_EQ(form_->MnuLastFile[3], nullptr);

    form_->MnuLastFile_Click(1);
    EXPECT_EQ(document::Document().CurrentFile, odd);
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + odd);
}

TEST_F(FileCommandsTest, FailedRecentFileLeavesTheDocumentAsItWas) {
    platform::Settings().LastFiles = {path("gone.deg"), {}, {}, {}};
    form_->ShowRecentFiles();
    const QString caption = form_->windowTitle();
    // The missing file's box, after which nothing may change.
    prompter_->expect(AnswerWith(Answer::Ok)); // File not found
    form_->MnuLastFile_Click(1);
    EXPECT_EQ(document::Document().CurrentFile, file_);
    EXPECT_EQ(form_->windowTitle(), caption);
    EXPECT_EQ(Rows(), 5);
}

TEST_F(FileCommandsTest, QuitCancelledKeepsRunningOtherwiseWritesTheSettingsAndEnds) {
    ChangeTitle();
    prompter_->expect(AnswerWith(Answer::Cancel));
    form_->MnuQuitter_Click();
    EXPECT_EQ(ended_, 0);
    // Cancel ends nothing and writes no settings.
    EXPECT_EQ(platform::GetSetting("DOVAZOV", "Files", "LastFile1"), "");

    // Closing the window asks the same question.
    prompter_->expect(AnswerWith(Answer::Cancel));
    form_->show();
    EXPECT_FALSE(form_->close());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(ended_, 0);

    prompter_->expect(AnswerWith(Answer::No));
    form_->MnuQuitter_Click();
    // No ends the program and writes the settings, but never the document.
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(platform::GetSetting("DOVAZOV", "Files", "LastFile1"), file_);
    EXPECT_EQ(platform::GetSetting("DOVAZOV", "Language", "Language"), "1000");
    EXPECT_FALSE(FileBytes(file_).contains("Changed title"));
}

TEST_F(FileCommandsTest, NewReplacesTheDocumentAndBaresTheCaption) {
    // The size prompt comes first; the unchanged document is not asked about.
    prompter_->expect(TypeText("3"));
    app_test::DialogCloser closer; // the period dialog
    form_->MnuNouveau_Click();
    // Exactly one period dialog was opened and closed.
    EXPECT_EQ(closer.closed, 1);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(form_->model->rowCount(), 3);
    EXPECT_EQ(document::Document().CurrentFile, "");
    EXPECT_EQ(form_->windowTitle(), "DOVazov");
    EXPECT_EQ(document::Document().FileModified, 0);
    EXPECT_EQ(form_->BoxTitre->text(), "");
}

TEST_F(FileCommandsTest, NewOnAChangedDocumentAnsweredCancelChangesNothing) {
    ChangeTitle();
    prompter_->expect(TypeText("3"));
    // The size prompt was answered, but Cancel to the save question must still leave the document,
    // its file and caption as they were.
    prompter_->expect(AnswerWith(Answer::Cancel));
    form_->MnuNouveau_Click();
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(document::Document().CurrentFile, file_);
    EXPECT_EQ(document::Document().FileModified, -1);
    EXPECT_EQ(form_->windowTitle(), "DOVazov - " + file_);
}

TEST_F(FileCommandsTest, GroupAndSaveWritesAnotherFileAndKeepsTheDocumentsOwn) {
    ChangeTitle();
    prompter_->expect(SaveAs(path("grouped.deg")));
    testing_support::ChooseMenuCommand(*form_, form_->MnuGrouper);
    EXPECT_TRUE(FileBytes(path("grouped.deg")).contains("Changed title"));
    // The grouped file is written elsewhere; the document keeps its own file and its five rows.
    EXPECT_EQ(document::Document().CurrentFile, file_);
    EXPECT_EQ(form_->model->rowCount(), 5);
}

TEST_F(FileCommandsTest, TitleAndCommentMarkTheDocumentOnlyWhenTyped) {
    document::Document().FileModified = 0;
    form_->BoxTitre->setText("set by the program");
    EXPECT_EQ(document::Document().FileModified, 0);
    // textEdited is emitted only for typing, and it marks the document; the programmatic setText
    // above did not.
    emit form_->Commentaire->textEdited("typed");
    EXPECT_EQ(document::Document().FileModified, -1);
}

} // namespace
