#include "../support/MenuChoice.h"
#include "MainWindowFixture.h"
#include "app/RecordTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <SQLiteCpp/Transaction.h>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

constexpr int kPeriodColumn = 0;
constexpr int kCommentColumn = 9;

// The grid as a user works it, with the mouse on its cells and row header and with the keys,
// followed by the commands that act on the rows or the column thus pointed at. Ten records, the
// n-th with PERIOD n and the comment "note n".
class GridGesturesTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        {
            ScriptedPrompter quiet;
            ASSERT_TRUE(Load());
        }
        form_->ActiveMenus();
        Fill();
        form_->showNormal();
        form_->resize(900, 700);
        QApplication::processEvents();
        grid_ = form_->TDBGrid1;
    }

    // The ten records afresh.
    void Fill() {
        SQLite::Transaction transaction(document::WorkDb());
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        SQLite::Statement insert(document::WorkDb(),
                                 "INSERT INTO DOVAZOV (PERIOD, LATITUDE, LONGITUDE, DATUM, "
                                 "ORIGINAL, COMMENT) VALUES (?, 50.5, 4.25, 'EUR-M', "
                                 "'deg 50.5 4.25', ?)");
        for (int n = 1; n <= 10; ++n) {
            insert.bind(1, n);
            insert.bind(2, "note " + std::to_string(n));
            insert.exec();
            insert.reset();
        }
        transaction.commit();
        ShowWorkTable();
    }

    // The middle of the row header of the n-th record, or of its cell in `column`.
    QPoint HeaderPoint(int n) const {
        return {grid_->verticalHeader()->width() / 2,
                grid_->rowViewportPosition(n - 1) + grid_->rowHeight(n - 1) / 2};
    }
    QPoint CellPoint(int n, int column) const {
        return {grid_->columnViewportPosition(column) + grid_->columnWidth(column) / 2,
                grid_->rowViewportPosition(n - 1) + grid_->rowHeight(n - 1) / 2};
    }
    static void Send(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, buttons,
                          modifiers);
        QApplication::sendEvent(widget, &event);
    }
    static void Click(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers) {
        Send(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, modifiers);
        Send(widget, QEvent::MouseButtonRelease, point, Qt::NoButton, modifiers);
    }
    // As a user's click comes: Qt's own header selection reads the keys held from it.
    void ClickHeader(int n, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(grid_->verticalHeader()->viewport(), Qt::LeftButton, modifiers,
                          HeaderPoint(n));
    }
    void ClickCell(int n, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Click(grid_->viewport(), CellPoint(n, column), modifiers);
    }
    // A press on the row header of the `from`-th record, dragged down to the `to`-th.
    void DragHeader(int from, int to) {
        QWidget* header = grid_->verticalHeader()->viewport();
        Send(header, QEvent::MouseButtonPress, HeaderPoint(from), Qt::LeftButton, Qt::NoModifier);
        for (int n = from + 1; n <= to; ++n) {
            Send(header, QEvent::MouseMove, HeaderPoint(n), Qt::LeftButton, Qt::NoModifier);
        }
        Send(header, QEvent::MouseButtonRelease, HeaderPoint(to), Qt::NoButton, Qt::NoModifier);
    }
    void ShiftKey(Qt::Key key) { QTest::keyClick(grid_, key, Qt::ShiftModifier); }

    // The PERIODs of the selected records.
    std::vector<int> Selected() const {
        std::vector<int> periods;
        for (const int position : grid_->selectedPositions()) {
            periods.push_back(position + 1);
        }
        return periods;
    }
    static std::vector<int> Periods() {
        std::vector<int> periods;
        SQLite::Statement query(document::WorkDb(), "SELECT PERIOD FROM DOVAZOV ORDER BY Counter");
        while (query.executeStep()) {
            periods.push_back(query.getColumn(0).getInt());
        }
        return periods;
    }
    static int CommentsLeft() {
        return document::WorkDb()
            .execAndGet("SELECT COUNT(*) FROM DOVAZOV WHERE COMMENT <> ''")
            .getInt();
    }
    // Edit > Delete, answered Yes.
    void DeleteSelected() {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Yes));
        testing_support::ChooseMenuCommand(*form_, form_->MnuSupprimer);
    }
    // Edit > Find of `text`, which is found.
    void Find(const char* text) {
        ScriptedPrompter prompter;
        prompter.expect(TypeText(text));
        testing_support::ChooseMenuCommand(*form_, form_->mnuChercher[0]);
    }
    // Edit > Erase column, answered Yes.
    void EraseColumn() {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Yes));
        testing_support::ChooseMenuCommand(*form_, form_->MnuEraseCol);
    }
    // The records left once those of `removed` are deleted.
    static std::vector<int> Without(const std::vector<int>& removed) {
        std::vector<int> left;
        for (int n = 1; n <= 10; ++n) {
            if (std::find(removed.begin(), removed.end(), n) == removed.end()) {
                left.push_back(n);
            }
        }
        return left;
    }

    app::RecordGridView* grid_ = nullptr;
};

// Shift with an arrow key extends the run from the row where the mouse began it, whichever way the
// mouse selected it, and Delete then removes that whole run.
TEST_F(GridGesturesTest, ShiftWithAKeyExtendsTheRunTheMouseBegan) {
    struct Case {
        const char* name;
        std::function<void()> select;
        std::vector<int> run;
        std::vector<int> extended; // after Shift+Down
    };
    const std::vector<Case> cases{
        {"a drag over the row headers", [this] { DragHeader(3, 5); }, {3, 4, 5}, {3, 4, 5, 6}},
        {"a header click, then a header shift-click",
         [this] {
             ClickHeader(3);
             ClickHeader(6, Qt::ShiftModifier);
         },
         {3, 4, 5, 6},
         {3, 4, 5, 6, 7}},
        {"a cell click, then cell shift-clicks",
         [this] {
             ClickCell(2, kCommentColumn);
             ClickCell(5, kCommentColumn, Qt::ShiftModifier);
             ClickCell(7, kPeriodColumn, Qt::ShiftModifier);
         },
         {2, 3, 4, 5, 6, 7},
         {2, 3, 4, 5, 6, 7, 8}},
        {"a header click, then a cell shift-click above it",
         [this] {
             ClickHeader(6);
             ClickCell(4, kCommentColumn, Qt::ShiftModifier);
         },
         {4, 5, 6},
         {5, 6}},
        {"a run, then a click on its current cell and a cell shift-click",
         [this] {
             ClickHeader(3);
             ClickHeader(6, Qt::ShiftModifier);
             ClickCell(6, kPeriodColumn);
             ClickCell(8, kPeriodColumn, Qt::ShiftModifier);
         },
         {6, 7, 8},
         {6, 7, 8, 9}},
        // A move along the row, with Shift or Tab, keeps the run's first row.
        {"a drag over the row headers, then Shift+Right",
         [this] {
             DragHeader(3, 5);
             ShiftKey(Qt::Key_Right);
         },
         {3, 4, 5},
         {3, 4, 5, 6}},
        {"a cell click and a cell shift-click, then Shift+Left and Shift+Tab",
         [this] {
             ClickCell(2, kCommentColumn);
             ClickCell(5, kCommentColumn, Qt::ShiftModifier);
             ShiftKey(Qt::Key_Left);
             ShiftKey(Qt::Key_Tab);
         },
         {2, 3, 4, 5},
         {2, 3, 4, 5, 6}},
        // Ctrl with Shift extends Qt's own selection, from the same first row.
        {"a header click, then a header click with Ctrl and Shift",
         [this] {
             ClickHeader(2);
             ClickHeader(6, Qt::ControlModifier | Qt::ShiftModifier);
         },
         {2, 3, 4, 5, 6},
         {2, 3, 4, 5, 6, 7}},
        {"a cell click, then a cell click with Ctrl and Shift",
         [this] {
             ClickCell(2, kPeriodColumn);
             ClickCell(6, kPeriodColumn, Qt::ControlModifier | Qt::ShiftModifier);
         },
         {2, 3, 4, 5, 6},
         {2, 3, 4, 5, 6, 7}},
        // Find selects the found row alone, the row that was current already here.
        {"a drag over the row headers, then Find of its last row",
         [this] {
             DragHeader(3, 5);
             Find("note 5");
         },
         {5},
         {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        c.select();
        ASSERT_EQ(Selected(), c.run);
        ShiftKey(Qt::Key_Down);
        EXPECT_EQ(Selected(), c.extended);
        // Up again, then down: the run keeps its first row.
        ShiftKey(Qt::Key_Up);
        EXPECT_EQ(Selected(), c.run);
        ShiftKey(Qt::Key_Down);
        DeleteSelected();
        EXPECT_EQ(Periods(), Without(c.extended));
    }
}

// A plain arrow key that moves to another row begins the next run there, wherever the last one
// began.
TEST_F(GridGesturesTest, AMoveToAnotherRowBeginsTheNextRun) {
    DragHeader(3, 5);
    QTest::keyClick(grid_, Qt::Key_Down);
    ShiftKey(Qt::Key_Down);
    EXPECT_EQ(Selected(), (std::vector<int>{6, 7}));
    DeleteSelected();
    EXPECT_EQ(Periods(), Without({6, 7}));
}

// A press on the row header gives the grid the keys, wherever the user typed before: Shift with an
// arrow key then extends the run the header began, and the title keeps what was typed.
TEST_F(GridGesturesTest, AHeaderDragTakesTheKeysFromTheTitleBox) {
    {
        // File > New shows the title box.
        ScriptedPrompter prompter;
        prompter.expect(TypeText("10"));
        const app_test::DialogCloser periods;
        testing_support::ChooseMenuCommand(*form_, form_->MnuNouveau);
    }
    Fill();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get(), 60000));
    QTest::mouseClick(form_->BoxTitre, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), form_->BoxTitre);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Heath"));
    DragHeader(3, 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(form_->BoxTitre->text(), QStringLiteral("Heath"));
    DeleteSelected();
    EXPECT_EQ(Periods(), Without({3, 4, 5, 6}));
}

// A click on a cell, with Shift or without, makes that cell current, and a press on the row header
// keeps its column: Erase column empties the column clicked last, not the first one shown.
TEST_F(GridGesturesTest, EraseColumnTakesTheColumnOfTheCellClickedLast) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"a header click, then a cell shift-click",
         [this] {
             ClickHeader(2);
             ClickCell(5, kCommentColumn, Qt::ShiftModifier);
         }},
        {"a cell click, then a header click",
         [this] {
             ClickCell(7, kCommentColumn);
             ClickHeader(2);
         }},
        {"a cell click, then a drag over the row headers",
         [this] {
             ClickCell(7, kCommentColumn);
             DragHeader(2, 4);
         }},
    };
    for (const auto& [name, point] : cases) {
        SCOPED_TRACE(name);
        Fill();
        point();
        EXPECT_EQ(grid_->currentColumn(), kCommentColumn);
        EraseColumn();
        EXPECT_EQ(Periods(), Without({}));
        EXPECT_EQ(CommentsLeft(), 0);
    }
}

} // namespace
