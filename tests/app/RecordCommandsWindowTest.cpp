/*
 * Tests the record commands by driving the main window through its menus, command-bar buttons,
 * mouse and keys: Find and Find next, Duplicate, Erase column, Delete, First and Last, the
 * current-row header mark and the grid colours. Each test first fills the DOVAZOV work table
 * through Fill, which commits the rows and reloads the grid. It then runs a command while a
 * ScriptedPrompter supplies the typed text and box answers and records every message and beep.
 * Results are read back from the grid model, the window's find state, the recordset bookmark,
 * FileModified and direct SQL counts.
 */
#include "../support/MenuChoice.h"
#include "MainWindowFixture.h"
#include "app/ColumnSelection.h"
#include "app/RecordTableModel.h"
#include "common/AppError.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <SQLiteCpp/Transaction.h>

namespace {

using platform::Answer;
using platform::Icon;
using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

// Fixture whose helpers write rows straight into the work database and then reload or refresh the
// grid, so the data for each test never passes through the commands being tested.
class RecordCommandsWindowTest : public app_test::MainWindowTest {
protected:
    // The load runs in its own prompter scope, so whatever it shows or asks is over before a test
    // creates its own prompter; a failed load stops the test before its body runs.
    void SetUp() override {
        MainWindowTest::SetUp();
        {
            ScriptedPrompter quiet;
            ASSERT_TRUE(Load());
        }
        // Called after the load, so every test starts with the menus in the state ActiveMenus
        // gives a loaded document.
        form_->ActiveMenus();
    }

    // Rows 1..count: PERIOD 1, the comment "row <n>", a latitude whose single the grid shows
    // with fewer digits than it holds.
    void Fill(int count) {
        // One transaction wraps all inserts; the statement is prepared once and rebound for each
        // row.
        SQLite::Transaction transaction(document::WorkDb());
        SQLite::Statement insert(
            document::WorkDb(), "INSERT INTO DOVAZOV (PERIOD, LATITUDE, LONGITUDE, N1, SEX, DATUM, "
                                "ORIGINAL, DATE, COMMENT) VALUES (1, ?, 4.25, 5, 'M', 'EUR-M', "
                                "'deg 50.5 4.25', '2001', ?)");
        for (int i = 1; i <= count; ++i) {
            // The sum is formed in float and only then widened, so the stored double carries float
            // rounding: for i = 2 it is 50 plus twice 0.0123457F, computed in single precision.
            insert.bind(1, static_cast<double>(50.0F + static_cast<float>(i) * 0.0123457F));
            insert.bind(2, "row " + std::to_string(i));
            insert.exec();
            // SQLite takes no new bindings on a statement that has already run until it is reset,
            // so without this the second row could not be inserted.
            insert.reset();
        }
        transaction.commit();
        // The grid is reloaded only after the commit, so it sees every row; FileModified is then
        // cleared so tests can check whether a command sets it to -1.
        ShowWorkTable();
        document::Document().FileModified = 0;
    }

    // Tests rely on Counter n being grid row n - 1 after Fill, e.g. SetComment(2, ...) changes row
    // 1; RefreshGrid makes the model show the new text.
    void SetComment(std::int64_t counter, const std::string& comment) {
        SQLite::Statement update(document::WorkDb(),
                                 "UPDATE DOVAZOV SET COMMENT = ? WHERE Counter = ?");
        update.bind(1, comment);
        update.bind(2, counter);
        update.exec();
        form_->RefreshGrid();
    }

    // Display text of a model cell; row and column are model positions, not visual ones.
    QString Cell(int row, int column) const {
        return form_->model->data(form_->model->index(row, column)).toString();
    }
    // Gives -1 when the grid has no current index.
    int CurrentRow() const { return form_->TDBGrid1->currentIndex().row(); }
    // Adds whole rows to the existing selection without clearing it or moving the current index.
    void SelectRows(std::initializer_list<int> rows) {
        auto* selection = form_->TDBGrid1->selectionModel();
        for (const int row : rows) {
            selection->select(form_->model->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Maps each bookmark from SelectedBookmarks back to its model row, keeping the order
    // SelectedBookmarks returns.
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const std::int64_t mark : form_->SelectedBookmarks()) {
            rows.push_back(form_->model->rowOfBookmark(mark));
        }
        return rows;
    }
    // Counts rows in the database itself, so it ignores whatever the grid shows.
    static int TableRows() {
        return document::WorkDb().execAndGet("SELECT COUNT(*) FROM DOVAZOV").getInt();
    }
};

// An empty answer to the prompt acts as a cancel: the find state stays empty and only the prompt
// is seen. A search that matches nothing shows the text as typed, while the criteria hold it
// upper-cased, and it leaves the current row and a disabled Find next.
TEST_F(RecordCommandsWindowTest, FindCancelledChangesNothingAndNotFoundShowsTheTextAsTyped) {
    Fill(3);
    {
        ScriptedPrompter prompter;
        prompter.expect(TypeText(""));
        testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]);
        EXPECT_EQ(form_->findState().FindText, "");
        EXPECT_EQ(form_->findState().FindCriteria, "");
        EXPECT_EQ(prompter.inputPrompts(), QStringList{"Enter text to find"});
    }
    form_->TDBGrid1->setCurrentIndex(form_->model->index(1, 0));
    ScriptedPrompter prompter;
    prompter.expect(TypeText("lake"));
    prompter.expect(AnswerWith(Answer::Ok));
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]);
    EXPECT_EQ(form_->findState().FindText, "lake");
    // The criteria upper-case the typed text and start with the SEX test; the other fields follow
    // after OR.
    EXPECT_TRUE(form_->findState().FindCriteria.startsWith("SEX LIKE '*LAKE*' OR "));
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, "lake introuvable!");
    EXPECT_EQ(prompter.messages()[0].icon, Icon::Exclamation);
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(CurrentRow(), 1);
    // A failed Find leaves Find next disabled, so nothing can be repeated.
    EXPECT_FALSE(form_->mnuChercher[1]->isEnabled());
}

// The second prompt offers the text last typed as its default, and answering it with a null string
// keeps that text and its criteria.
TEST_F(RecordCommandsWindowTest, FindOffersTheTextLastTypedUnderItsTitle) {
    Fill(3);
    SetComment(2, "Near the Pond");
    ScriptedPrompter prompter;
    prompter.expect(TypeText(QStringLiteral("pond")));
    prompter.expect(TypeText(QString()));
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]);
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]); // cancelled: the text stays
    using testing_support::InputRequest;
    ASSERT_EQ(prompter.inputs().size(), 2U);
    EXPECT_EQ(prompter.inputs()[0],
              (InputRequest{QStringLiteral("Enter text to find"), QStringLiteral("Find"), {}}));
    EXPECT_EQ(prompter.inputs()[1], (InputRequest{QStringLiteral("Enter text to find"),
                                                  QStringLiteral("Find"), QStringLiteral("pond")}));
    EXPECT_EQ(form_->findState().FindText, QStringLiteral("pond"));
    // DATUM is matched by equality against the whole upper-cased text, while the other four fields
    // use LIKE with * around it.
    EXPECT_EQ(form_->findState().FindCriteria,
              QStringLiteral("SEX LIKE '*POND*' OR DATUM = 'POND' OR ORIGINAL LIKE '*POND*' OR "
                             "DATE like '*POND*' OR COMMENT like '*POND*'"));
    // Counter 2, where the comment was set, is row 1.
    EXPECT_EQ(CurrentRow(), 1);
}

// Find replaces the three-row selection with the found row alone (Counter 5, row 4), and the
// recordset bookmark follows it.
TEST_F(RecordCommandsWindowTest, FindSelectsOnlyTheFoundRowAndFindNextReturnsWhenNoneFollows) {
    Fill(6);
    SetComment(5, "by the pond");
    SelectRows({0, 1, 2});
    ScriptedPrompter prompter;
    prompter.expect(TypeText("POND"));
    form_->cmd[4]->click(); // the command bar's Find
    EXPECT_EQ(CurrentRow(), 4);
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    EXPECT_EQ(document::Data1().recordset().bookmark(), 5);
    EXPECT_TRUE(form_->mnuChercher[1]->isEnabled());

    prompter.expect(AnswerWith(Answer::Ok));
    // Find next searches forward from the current row: from the found row nothing follows, so the
    // row stays and the not-found message shows; from row 0 it reaches row 4 again.
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[1]);
    EXPECT_EQ(CurrentRow(), 4);
    EXPECT_EQ(document::Data1().recordset().bookmark(), 5);
    EXPECT_EQ(prompter.messages().back().text, "POND introuvable!");

    // Find next from the first row finds the next match after it.
    form_->TDBGrid1->setCurrentIndex(form_->model->index(0, 0));
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[1]);
    EXPECT_EQ(CurrentRow(), 4);
}

// An apostrophe in the typed text still matches Counter 3 (row 2) with no message, so the quote is
// taken as text.
TEST_F(RecordCommandsWindowTest, FindTakesQuotesAsTextAndFindsTheLatitudeTheGridShows) {
    Fill(5);
    SetComment(3, "O'Brien's farm");
    ScriptedPrompter prompter;
    prompter.expect(TypeText("o'brien"));
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]);
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(prompter.messages().size(), 0U);

    // The latitude as the grid shows it in row 3, with fewer digits than stored, must still find
    // that row.
    const QString shown = Cell(3, 1);
    prompter.expect(TypeText(shown));
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]);
    EXPECT_EQ(CurrentRow(), 3) << shown.toStdString();
    EXPECT_EQ(prompter.messages().size(), 0U);
}

// With no rows, the search ends in an error box starting "Error 3021" and a beep, yet the typed
// text is still kept in the find state.
TEST_F(RecordCommandsWindowTest, FindInAnEmptyDocumentEndsInTheErrorBox) {
    Fill(0);
    ScriptedPrompter prompter;
    prompter.expect(TypeText("x"));
    prompter.expect(AnswerWith(Answer::Ok));
    testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]);
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("Error 3021"));
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(form_->findState().FindText, "x");
}

// The current row 1 is copied to a new fifth-less table end: row 3 with bookmark 4. It becomes
// current, all ten grid columns match the source row, and FileModified becomes -1.
TEST_F(RecordCommandsWindowTest, DuplicateAddsACopyAtTheEndAndMarksTheDocument) {
    Fill(3);
    form_->TDBGrid1->setCurrentIndex(form_->model->index(1, 0));
    testing_support::ChooseMenuCommand(*form_, form_->mnuDuplic);
    ASSERT_EQ(form_->model->rowCount(), 4);
    EXPECT_EQ(CurrentRow(), 3);
    EXPECT_EQ(form_->model->bookmarkAt(3), 4);
    for (int column = 0; column < 10; ++column) {
        EXPECT_EQ(Cell(3, column), Cell(1, column)) << column;
    }
    EXPECT_EQ(document::Document().FileModified, -1);
}

// Erase works on column 5 (Sex), the current one. Answering No leaves every cell and FileModified
// as they were, and the question's default button is 2.
TEST_F(RecordCommandsWindowTest, EraseAsksThenEmptiesTheCurrentOrSelectedColumns) {
    Fill(3);
    form_->TDBGrid1->setCurrentIndex(form_->model->index(0, 5));
    {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::No));
        testing_support::ChooseMenuCommand(*form_, form_->MnuEraseCol);
        EXPECT_EQ(prompter.messages()[0].text, "Erase the column \"Sex\" in every row?");
        EXPECT_EQ(prompter.messages()[0].buttons, platform::Buttons::YesNo);
        EXPECT_EQ(prompter.messages()[0].icon, Icon::Question);
        EXPECT_EQ(prompter.messages()[0].defaultButton, 2);
        EXPECT_EQ(Cell(2, 5), "M");
        EXPECT_EQ(document::Document().FileModified, 0);
    }
    {
        // No column selected: the current one (SEX) alone.
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Yes));
        testing_support::ChooseMenuCommand(*form_, form_->MnuEraseCol);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(Cell(row, 5), "");
            // Column 3 keeps its 5, so only the current column was emptied.
            EXPECT_EQ(Cell(row, 3), "5");
        }
        EXPECT_EQ(document::Document().FileModified, -1);
    }
    // Columns 4 to 7 selected: completes in every row, DATUM and ORIGINAL left Null.
    form_->columnSelection->click(4, false);
    // The second click, with the flag true, extends the column selection from 4 to 7, and the
    // question then names only the first and last columns.
    form_->columnSelection->click(7, true);
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Yes));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEraseCol);
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text,
              "Erase the columns \"Number 2\" to \"Original coordinates\" in every row?");
    // Read from the database because the grid cannot tell 0, an empty string and Null apart.
    EXPECT_EQ(document::WorkDb()
                  .execAndGet("SELECT COUNT(*) FROM DOVAZOV WHERE N2 = 0 AND SEX = '' AND "
                              "DATUM IS NULL AND ORIGINAL IS NULL")
                  .getInt(),
              3);
    EXPECT_EQ(Cell(2, 6), "");
}

// Ctrl+A selects every row, not a column: Erase column then empties the current column alone,
// and its question names it.
TEST_F(RecordCommandsWindowTest, EraseAfterSelectAllAsksAboutTheCurrentColumnItEmpties) {
    Fill(3);
    QTableView* grid = form_->TDBGrid1;
    // A real mouse click makes row 1, column 3 (Number 1) current before Ctrl+A selects the rows.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(form_->model->index(1, 3)).center());
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Yes));
    testing_support::ChooseMenuCommand(*form_, form_->MnuEraseCol);
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, "Erase the column \"Number 1\" in every row?");
    for (int row = 0; row < 3; ++row) {
        // The emptied numeric column reads "0", while Sex and the comment keep their values.
        EXPECT_EQ(Cell(row, 3), "0");
        EXPECT_EQ(Cell(row, 5), "M");
        EXPECT_EQ(Cell(row, 9), QStringLiteral("row %1").arg(row + 1));
    }
}

// The command-bar Delete with no row selected shows a Critical box. With row 1 selected, answering
// No keeps all four rows and FileModified at 0; this question's default button is 1.
TEST_F(RecordCommandsWindowTest, DeleteRefusesWithoutSelectionAndAsksFirst) {
    Fill(4);
    {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Ok));
        form_->cmd[5]->click();
        EXPECT_EQ(prompter.messages()[0].text, "Select row(s) before");
        EXPECT_EQ(prompter.messages()[0].icon, Icon::Critical);
    }
    SelectRows({1});
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::No));
    testing_support::ChooseMenuCommand(*form_, form_->MnuSupprimer);
    EXPECT_EQ(prompter.messages()[0].text, "Are you sure to delete selected rows?");
    EXPECT_EQ(prompter.messages()[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompter.messages()[0].icon, Icon::Exclamation);
    EXPECT_EQ(prompter.messages()[0].defaultButton, 1);
    EXPECT_EQ(TableRows(), 4);
    EXPECT_EQ(document::Document().FileModified, 0);
}

// Deleting rows 3 and 4 while row 4 is current leaves the new last row, 2, current and selected.
// The prompter sees one message and two beeps.
TEST_F(RecordCommandsWindowTest, DeleteOfTheLastRowsKeepsTheLastRowCurrentWithoutAnError) {
    Fill(5);
    form_->TDBGrid1->setCurrentIndex(form_->model->index(4, 0));
    SelectRows({3, 4});
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Yes));
    testing_support::ChooseMenuCommand(*form_, form_->MnuSupprimer);
    EXPECT_EQ(prompter.messages().size(), 1U); // the question alone: no error box follows
    EXPECT_EQ(prompter.beeps(), 2);            // before the question and at the end
    EXPECT_EQ(TableRows(), 3);
    EXPECT_EQ(form_->model->rowCount(), 3);
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(document::Document().FileModified, -1);

    // Every row: nothing is left to select.
    SelectRows({0, 1, 2});
    prompter.expect(AnswerWith(Answer::Yes));
    // With Silence set, the second delete adds its question but no beep, as the beep count stays
    // 2.
    platform::Settings().Silence = 1;
    testing_support::ChooseMenuCommand(*form_, form_->MnuSupprimer);
    EXPECT_EQ(prompter.messages().size(), 2U);
    EXPECT_EQ(prompter.beeps(), 2);
    EXPECT_EQ(TableRows(), 0);
    EXPECT_TRUE(SelectedRows().empty());
}

// Last before any Fill, and First and Last on an empty table, must pass without anything shown.
TEST_F(RecordCommandsWindowTest, FirstAndLastButtonsMoveAndDoNothingWithoutRows) {
    {
        ScriptedPrompter nothingShown;
        form_->cmdFirstLast[1]->click();
        Fill(0);
        form_->cmdFirstLast[0]->click();
        form_->cmdFirstLast[1]->click();
    }
    Fill(4);
    form_->cmdFirstLast[1]->click();
    EXPECT_EQ(CurrentRow(), 3);
    // The recordset's absolute position is zero-based, like the grid row.
    EXPECT_EQ(document::Data1().recordset().absolutePosition(), 3);
    form_->cmdFirstLast[0]->click();
    EXPECT_EQ(CurrentRow(), 0);
}

// The row header marks the current row, the one the status bar counts and the editor opens, after
// every move; the selection stays as the commands leave it.
TEST_F(RecordCommandsWindowTest, TheRowHeaderMarksTheCurrentRowAfterEveryMove) {
    // Forty-seven rows in a shown, sized window give the grid real geometry, so it scrolls and the
    // mouse clicks below land on cells.
    Fill(47);
    form_->showNormal();
    form_->resize(900, 600);
    form_->DimensionneGrille();
    app::RecordGridView* grid = form_->TDBGrid1;
    // The numbers of the rows whose header shows a mark.
    const auto marked = [grid] {
        std::vector<int> numbers;
        QAbstractItemModel* rows = grid->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            // Each row's header decoration is rendered at 16 pixels; a row counts as marked if any
            // pixel is not fully transparent. The header number, not the model row, is collected.
            const QImage mark = rows->headerData(row, Qt::Vertical, Qt::DecorationRole)
                                    .value<QIcon>()
                                    .pixmap(16)
                                    .toImage();
            bool shows = false;
            for (int y = 0; y < mark.height() && !shows; ++y) {
                for (int x = 0; x < mark.width() && !shows; ++x) {
                    shows = qAlpha(mark.pixel(x, y)) > 0;
                }
            }
            if (shows) {
                numbers.push_back(rows->headerData(row, Qt::Vertical).toInt());
            }
        }
        return numbers;
    };
    std::int64_t edited = 0;
    // The editor hook is replaced so Edit only records the current bookmark, which here equals the
    // header number.
    form_->openRecordEditor = [&edited] { edited = document::Data1().recordset().bookmark(); };
    // Checks that exactly one header is marked, that the status bar reads "n/47", and that Edit
    // opens record n.
    const auto expectMarkOn = [&](int number) {
        EXPECT_EQ(marked(), std::vector<int>{number});
        EXPECT_EQ(form_->StatusPanel[0]->text(), QString::number(number) + "/47");
        QTest::mouseClick(form_->cmd[3], Qt::LeftButton); // Edit
        EXPECT_EQ(edited, number);
    };

    ScriptedPrompter prompter;
    prompter.expect(TypeText("row 24"));
    QTest::mouseClick(form_->cmd[4], Qt::LeftButton); // Find
    expectMarkOn(24);
    QTest::mouseClick(form_->cmdFirstLast[1], Qt::LeftButton); // Last
    expectMarkOn(47);
    EXPECT_EQ(SelectedRows(), std::vector<int>{23});           // the found row stays selected
    QTest::mouseClick(form_->cmdFirstLast[0], Qt::LeftButton); // First
    expectMarkOn(1);
    QTest::keyClick(grid, Qt::Key_Down); // Next
    QTest::keyClick(grid, Qt::Key_Down);
    expectMarkOn(3);
    QTest::keyClick(grid, Qt::Key_Up); // Previous
    expectMarkOn(2);
    // Maps position 5 to its model row; the click lands two pixels inside column 1 of that row, so
    // the mark must move to number 6.
    const int row = form_->model->rowOfPosition(5);
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(grid->columnViewportPosition(1) + 2, grid->rowViewportPosition(row) + 2));
    expectMarkOn(6);
}

// chooseColor is replaced, so the dialog returns a fixed colour, and an invalid QColor stands for
// Cancel, which must leave both stored colours unchanged.
TEST_F(RecordCommandsWindowTest, GridColoursComeFromTheDialogAndCancelKeepsThem) {
    const app::MainWindowSettings before = form_->windowSettings();
    const QColor shown = form_->TDBGrid1->palette().color(QPalette::Base);
    QColor offered;
    form_->chooseColor = [&](const QColor& initial) {
        offered = initial;
        return QColor(0x12, 0x34, 0x56);
    };
    testing_support::ChooseMenuCommand(*form_, form_->MnuGrille);
    EXPECT_EQ(offered, shown); // the dialog opens on the colour the grid shows
    // The stored number puts blue in the high byte: red 0x12, green 0x34, blue 0x56 give 0x563412.
    EXPECT_EQ(form_->windowSettings().GridBackColor, 0x563412);
    EXPECT_EQ(form_->TDBGrid1->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(form_->windowSettings().GridForeColor, before.GridForeColor);

    form_->chooseColor = [&](const QColor& initial) {
        offered = initial;
        return QColor(0xAB, 0xCD, 0xEF);
    };
    testing_support::ChooseMenuCommand(*form_, form_->MnuTxtGrille);
    EXPECT_EQ(form_->windowSettings().GridForeColor, 0xEFCDAB);
    EXPECT_EQ(form_->TDBGrid1->palette().color(QPalette::Text), QColor(0xAB, 0xCD, 0xEF));

    ScriptedPrompter nothingShown;
    form_->chooseColor = [&](const QColor& initial) {
        offered = initial;
        return QColor();
    };
    testing_support::ChooseMenuCommand(*form_, form_->MnuGrille);
    // The next dialog opens on the background colour chosen before.
    EXPECT_EQ(offered, QColor(0x12, 0x34, 0x56));
    testing_support::ChooseMenuCommand(*form_, form_->MnuTxtGrille);
    EXPECT_EQ(form_->windowSettings().GridBackColor, 0x563412);
    EXPECT_EQ(form_->windowSettings().GridForeColor, 0xEFCDAB);
}

// The label already holds its text but stays hidden until a filter is applied.
TEST_F(RecordCommandsWindowTest, TheSelectionLabelReadsSelectionAndWaitsForAFilter) {
    EXPECT_EQ(form_->lbl1->text(), QStringLiteral("SELECTION!"));
    EXPECT_FALSE(form_->lbl1->isVisible());
}

// ColorNumber packs as 0xBBGGRR, so pure red is 0x0000FF. ColorOf reverses it, so 0x00FF8040 gives
// red 0x40, green 0x80 and blue 0xFF.
TEST(GridColorNumbers, AreBlueGreenRed) {
    EXPECT_EQ(app::ColorNumber(QColor(255, 0, 0)), 0x0000FF);
    EXPECT_EQ(app::ColorNumber(QColor(0, 0, 255)), 0xFF0000);
    EXPECT_EQ(app::ColorOf(0x00FF8040, QPalette()), QColor(0x40, 0x80, 0xFF));
}

} // namespace
