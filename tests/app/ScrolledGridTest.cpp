#include "../support/HangGuard.h"
#include "../support/MenuChoice.h"
#include "MainWindowFixture.h"
#include "app/RecordTableModel.h"
#include "app/Selection.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::HangGuard;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

// A document of 60 rows, built as a user builds it: a file of 5 records opened, then 55 blank
// lines added. The grid is on screen, scrolled down to its last row.
class ScrolledGridTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ScriptedPrompter prompter;
        ASSERT_TRUE(Load());
        form_->showNormal();
        form_->resize(900, 600);
        OpenFixture();
        prompter.expect(TypeText("55"));
        form_->MnuAjoutLigne->trigger();
        QApplication::processEvents();
        ASSERT_EQ(form_->model->rowCount(), 60);
        grid_ = form_->TDBGrid1;
    }

    // The position of the record in the grid's top row, and the row header shown beside it.
    std::pair<int, QString> TopRow() const {
        const int row = grid_->rowAt(2);
        return {grid_->positionAt(2),
                row >= 0 ? grid_->model()->headerData(row, Qt::Vertical).toString() : QString()};
    }

    void ScrollToTheEnd() {
        QTest::mouseClick(form_->cmdFirstLast[1], Qt::LeftButton);
        ASSERT_EQ(form_->StatusPanel[0]->text(), "60/60");
        ASSERT_GT(grid_->topPosition(), 5);
    }

    app::RecordGridView* grid_ = nullptr;
};

// A command that leaves fewer rows than the grid's top row, run as the user runs it.
struct Command {
    const char* name;
    void (*run)(app::Form1& form, ScriptedPrompter& prompter, const QString& otherFile);
};

void PrintTo(const Command& command, std::ostream* out) {
    *out << command.name;
}

const Command kCommands[] = {
    {"New",
     [](app::Form1& form, ScriptedPrompter& prompter, const QString&) {
         prompter.expect(TypeText("5"));
         prompter.expect(AnswerWith(Answer::No)); // the added lines are not kept
         const app_test::DialogCloser closer;     // the period dialog
         testing_support::ChooseMenuCommand(form, form.MnuNouveau);
     }},
    {"Open",
     [](app::Form1& form, ScriptedPrompter& prompter, const QString& otherFile) {
         prompter.expect(AnswerWith(Answer::No));
         prompter.expect(ChooseFile(otherFile));
         QTest::mouseClick(form.cmd[0], Qt::LeftButton);
     }},
    {"Delete",
     [](app::Form1& form, ScriptedPrompter& prompter, const QString&) {
         // All rows but the first 5.
         app::RecordGridView* grid = form.TDBGrid1;
         QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
         for (int i = 0; i < 5; ++i) {
             QTest::keyClick(grid, Qt::Key_Down);
         }
         QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
         ASSERT_EQ(form.SelectedBookmarks().size(), 55U);
         ASSERT_GT(grid->topPosition(), 5);
         prompter.expect(AnswerWith(Answer::Yes));
         QTest::mouseClick(form.cmd[5], Qt::LeftButton);
     }},
    {"Selection",
     [](app::Form1& form, ScriptedPrompter&, const QString&) {
         app_test::SelectWhere(form, QStringLiteral("PERIOD IS NOT NULL")); // 5 records
     }},
};

class ScrolledGridCommandTest : public ScrolledGridTest,
                                public ::testing::WithParamInterface<Command> {};

// The command comes back at once and the grid shows the rows from the first one.
TEST_P(ScrolledGridCommandTest, ComesBackAndShowsTheRowsFromTheTop) {
    const Command& command = GetParam();
    const QString other = CopyFixture(QStringLiteral("current.deg"), QStringLiteral("other.deg"));
    ScrollToTheEnd();
    {
        ScriptedPrompter prompter;
        const HangGuard guard(command.name);
        command.run(*form_, prompter, other);
        QApplication::processEvents();
        EXPECT_EQ(prompter.pending(), 0U);
    }
    EXPECT_EQ(form_->model->rowCount(), 5);
    EXPECT_EQ(grid_->topPosition(), 0);
    EXPECT_EQ(TopRow(), (std::pair<int, QString>{0, QStringLiteral("1")}));
    grid_->grab(); // and it paints
}

INSTANTIATE_TEST_SUITE_P(FromTheEnd, ScrolledGridCommandTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
