/*
 * Tests how the main window behaves when File > Open or File > Merge is given a text file that is
 * not a distribution file. The fixture copies the survey fixture into the test folder and opens it
 * with the Open button, so every test starts with five records and that copy as the current file.
 * A ScriptedPrompter answers every question. Each answer is queued with expect before the command
 * that asks for it, and TearDown checks that none is left over. Rows counts the recordset the grid
 * shows, so under a selection it counts only the selected records.
 */
#include "../support/MenuChoice.h"
#include "MainWindowFixture.h"
#include "app/RecordTableModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::ScriptedPrompter;

// The main window with the survey of the window fixtures opened through File > Open.
class NotDistributionFileTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        prompter_ = std::make_unique<ScriptedPrompter>();
        ASSERT_TRUE(Load());
        survey_ = path(QStringLiteral("survey.deg"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(DOVAZOV_FIXTURES "/windows/survey.deg"), survey_));
        // The chooser's answer is queued before the click because the click runs Open at once. The
        // fixture is copied first, so a Save in a test writes the copy and never the fixture.
        prompter_->expect(ChooseFile(survey_));
        QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
        ASSERT_EQ(document::Document().CurrentFile, survey_);
    }
    void TearDown() override {
        if (prompter_) {
            // An answer still pending here means the test expected a prompt that never came.
            EXPECT_EQ(prompter_->pending(), 0U);
        }
        prompter_.reset();
        MainWindowTest::TearDown();
    }

    // The QFile closes when it goes out of scope, so the bytes are on disk before the returned
    // path is used. An empty byte array gives an empty file.
    QString WriteText(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    // Reads the recordset behind the grid. After a PERIOD = 2 selection it gives 2, not the 5
    // records of the survey.
    static int Rows() { return document::Data1().recordset().recordCount(); }

    std::unique_ptr<ScriptedPrompter> prompter_;
    QString survey_;
};

// A text file that is not a distribution file is refused by Open and by Merge with the line that
// shows it; the open survey keeps its records, its texts and its name, and Save writes the survey,
// not the refused file.
TEST_F(NotDistributionFileTest, OpenAndMergeRefuseItAndSaveStillWritesTheSurvey) {
    QFile waypoints(QStringLiteral(DOVAZOV_FIXTURES "/windows/waypoints.txt"));
    ASSERT_TRUE(waypoints.open(QIODevice::ReadOnly));
    struct Case {
        QString name;
        QByteArray bytes;
        QString line;
    };
    const Case cases[] = {
        {QStringLiteral("notes.deg"), waypoints.readAll(), QStringLiteral("Line 6, field PERIOD")},
        {QStringLiteral("line.deg"), "Notes de terrain\r\n", QStringLiteral("Line 2")},
        {QStringLiteral("empty.deg"), "", QStringLiteral("Line 1")},
    };
    // Caption, title and row count are taken once, so that every refusal is compared with the
    // state before the first one.
    const QString caption = form_->windowTitle();
    const QString title = form_->BoxTitre->text();
    const int rows = Rows();
    ASSERT_EQ(rows, 5);
    for (const Case& c : cases) {
        const QString file = WriteText(c.name, c.bytes);
        // Each file goes through both commands: the chooser answer picks it, and Ok closes the
        // refusal message.
        for (QAction* command : {form_->MnuOuvrir, form_->MnuFusionner}) {
            SCOPED_TRACE(c.name.toStdString() + " " + command->text().toStdString());
            prompter_->expect(ChooseFile(file));
            prompter_->expect(AnswerWith(Answer::Ok));
            testing_support::ChooseMenuCommand(*form_, command);
            ASSERT_FALSE(prompter_->messages().empty());
            EXPECT_EQ(prompter_->messages().back().text,
                      QStringLiteral("This file is not a valid distribution file!\r\r") + c.line);
            EXPECT_EQ(Rows(), rows);
            EXPECT_EQ(form_->model->rowCount(), rows);
            EXPECT_EQ(document::Document().CurrentFile, survey_);
            EXPECT_EQ(document::Document().FileModified, 0);
            EXPECT_EQ(form_->windowTitle(), caption);
            EXPECT_EQ(form_->BoxTitre->text(), title);
            // The refused file is only read, never rewritten.
            EXPECT_EQ(FileBytes(file), c.bytes);
        }
    }

    // The changed title gives Save something new to write. The refused notes.deg must still hold
    // its own bytes afterwards.
    form_->BoxTitre->setText(QStringLiteral("Relevés revus"));
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    EXPECT_EQ(FileBytes(path(QStringLiteral("notes.deg"))), cases[0].bytes);
    // Only the chooser's answer is queued: after Save the reopen has nothing to ask about. The
    // unchanged row count and the kept title show that the survey copy was what Save wrote.
    prompter_->expect(ChooseFile(survey_));
    QTest::mouseClick(form_->cmd[0], Qt::LeftButton); // Open
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(form_->BoxTitre->text(), QStringLiteral("Relevés revus"));
}

// A selection shows 2 of the 5 rows: Open and Merge refusing a file leave it in force and still
// say so; a file read shows every row, and the label goes with the selection.
TEST_F(NotDistributionFileTest, ARefusedFileLeavesTheSelectionAndItsLabel) {
    // The ASSERTs inside the lambda return from the lambda only, not from the test.
    const auto selectPeriod2 = [this] {
        app_test::SelectWhere(*form_, QStringLiteral("PERIOD = 2"));
        ASSERT_EQ(Rows(), 2);
        ASSERT_TRUE(form_->lbl1->isVisibleTo(form_.get()));
    };
    selectPeriod2();
    const QString notes = WriteText(QStringLiteral("notes.deg"), "Notes de terrain\r\n");
    // Both refusals must leave the grid on the two selected rows with the selection label still
    // shown.
    for (QAction* command : {form_->MnuOuvrir, form_->MnuFusionner}) {
        SCOPED_TRACE(command->text().toStdString());
        prompter_->expect(ChooseFile(notes));
        prompter_->expect(AnswerWith(Answer::Ok));
        testing_support::ChooseMenuCommand(*form_, command);
        EXPECT_EQ(form_->model->rowCount(), 2);
        EXPECT_TRUE(form_->lbl1->isVisibleTo(form_.get()));
    }

    // Reading a file drops the selection: all five rows come back and the label hides.
    prompter_->expect(ChooseFile(survey_));
    testing_support::ChooseMenuCommand(*form_, form_->MnuOuvrir);
    EXPECT_EQ(form_->model->rowCount(), 5);
    EXPECT_FALSE(form_->lbl1->isVisibleTo(form_.get()));

    selectPeriod2();
    prompter_->expect(ChooseFile(survey_));
    // Merging the survey into itself adds its five records to the five already open, giving 10.
    // Every row is shown and the label stays hidden.
    testing_support::ChooseMenuCommand(*form_, form_->MnuFusionner);
    EXPECT_EQ(form_->model->rowCount(), 10);
    EXPECT_FALSE(form_->lbl1->isVisibleTo(form_.get()));
}

} // namespace
