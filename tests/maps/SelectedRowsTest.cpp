// The fills, the text insert and the region maps work on the rows the grid's row header selected,
// or on every row when none is: a click on a cell or an arrow key only makes a row current.

#include "../app/MainWindowFixture.h"
#include "../support/MenuChoice.h"
#include "app/RecordTableModel.h"
#include "maps/Map.h"
#include "maps/RegionSymbols.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <SQLiteCpp/Transaction.h>
#include <functional>
#include <set>

namespace {

using testing_support::ScriptedPrompter;

// Latitude and longitude in degrees, as inserted into the DOVAZOV table.
struct Place {
    double lat;
    double lon;
};
// Five towns far apart on the map of Europe, one record each, in this order.
constexpr Place kPlaces[] = {
    {48.85, 2.35}, {52.52, 13.40}, {41.90, 12.50}, {40.42, -3.70}, {59.33, 18.07}};
// This count must match the number of entries in kPlaces.
constexpr int kRows = 5;

class SelectedRowsTest : public app_test::MainWindowTest {
protected:
    // The document is loaded, the five records are inserted in one transaction, and the table is
    // shown at a fixed size. This gives row headers and cells stable pixel positions for the
    // clicks.
    void SetUp() override {
        MainWindowTest::SetUp();
        {
            ScriptedPrompter quiet;
            // The load runs under its own prompter in an inner scope, so its questions are
            // answered before the test's prompter exists.
            ASSERT_TRUE(Load());
        }
        SQLite::Transaction transaction(document::WorkDb());
        SQLite::Statement insert(
            document::WorkDb(),
            "INSERT INTO DOVAZOV (PERIOD, LATITUDE, LONGITUDE, DATUM, ORIGINAL) "
            "VALUES (1, ?, ?, 'EUR-M', 'deg')");
        for (const Place& place : kPlaces) {
            insert.bind(1, place.lat);
            insert.bind(2, place.lon);
            insert.exec();
            // reset lets the prepared insert run again with the next bindings.
            insert.reset();
        }
        transaction.commit();
        ShowWorkTable();
        form_->ActiveMenus();
        form_->showNormal();
        form_->resize(1000, 700);
        QApplication::processEvents();
        // The region pictures lie beside the program.
        app::ProgramFolder() = QFileInfo(QStringLiteral(DOVAZOV_DATUM_DB)).path();
        // Map state is cleared before any test opens a region map.
        maps::ResetMapsState();
    }

    app::RecordGridView& Grid() const { return *form_->TDBGrid1; }

    // The click goes to the centre of column 3's cell, inside the grid, not on its header.
    void ClickCell(int row) const {
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                          Grid().visualRect(form_->model->index(row, 3)).center());
    }
    // The middle of a row's header: near its edges a press is taken for the resize handle.
    QPoint RowHeaderPoint(int row) const {
        const QHeaderView& header = *Grid().verticalHeader();
        return {header.width() / 2,
                header.sectionViewportPosition(row) + header.sectionSize(row) / 2};
    }
    void ClickRowHeader(int row, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::mouseClick(Grid().verticalHeader()->viewport(), Qt::LeftButton, modifiers,
                          RowHeaderPoint(row));
    }

    // Comments are read in Counter order, with NULL read as empty. Index i is then the i-th
    // inserted row, the same numbering kPlaces uses.
    static std::vector<QString> Comments() {
        std::vector<QString> comments;
        SQLite::Statement query(document::WorkDb(),
                                "SELECT COALESCE(COMMENT, '') FROM DOVAZOV ORDER BY Counter");
        while (query.executeStep()) {
            comments.push_back(QString::fromStdString(query.getColumn(0).getString()));
        }
        return comments;
    }
    // The rows whose comment `command` changed.
    static std::set<int> CommentedBy(const std::function<void()>& command) {
        // A row counts as changed when its comment differs from the snapshot, or when it did not
        // exist before the command ran.
        const std::vector<QString> before = Comments();
        command();
        const std::vector<QString> after = Comments();
        std::set<int> changed;
        for (std::size_t row = 0; row < after.size(); ++row) {
            if (row >= before.size() || after[row] != before[row]) {
                changed.insert(static_cast<int>(row));
            }
        }
        return changed;
    }

    // View > Europe > Europe: the rows whose point the opened map drew over its picture.
    std::set<int> DrawnOnTheMapOfEurope() {
        // opened records whether the map dialog appeared at all, so a menu command that opened
        // nothing fails the test.
        std::set<int> drawn;
        bool opened = false;
        // The handler runs on the modal dialog the menu command opens. Any other dialog is
        // reported as a failure and closed, so the command returns.
        const app_test::WhenModal user([&](QWidget* dialog) {
            auto* map = qobject_cast<maps::Map*>(dialog);
            if (map == nullptr) {
                ADD_FAILURE() << "another dialog: " << dialog->metaObject()->className();
                dialog->close();
                return;
            }
            opened = true;
            map->Picture1->grab(); // its first paint draws the records
            const maps::RegionCanvas& canvas = map->canvas();
            for (int row = 0; row < kRows; ++row) {
                const Place& place = kPlaces[row];
                const maps::PlanePoint point =
                    maps::ProjectDegrees(maps::Maps().projection, place.lat, place.lon);
                const QPoint pixel = canvas.toPixel(point.x, point.y).toPoint();
                // A row counts as drawn when its town's pixel differs between the drawn image and
                // the bare picture.
                if (canvas.image().pixel(pixel) != canvas.picture().pixel(pixel)) {
                    drawn.insert(row);
                }
            }
            // Escape closes the map, which lets the menu command and this helper return.
            QTest::keyClick(map->Picture1, Qt::Key_Escape);
        });
        testing_support::ChooseMenuCommand(*form_, form_->mnuEurope[0]);
        EXPECT_TRUE(opened);
        return drawn;
    }
};

// Each way of choosing rows is checked through the status bar, the Europe map, the fill and the
// text insert. All of them must agree on the same rows.
TEST_F(SelectedRowsTest, CommandsTakeTheRowsTheHeaderSelectedOrEveryRow) {
    const std::set<int> every{0, 1, 2, 3, 4};
    struct Choice {
        const char* name;
        std::function<void()> choose;
        std::set<int> rows; // the rows the commands must work on
        QString status;     // the current row in the status bar
    };
    // A plain cell click or an arrow key selects nothing, so every row is used. The status shows
    // the current row, one-based, over the row count: row 2 gives "3/5".
    const Choice choices[] = {
        {"a click on a cell", [this] { ClickCell(2); }, every, QStringLiteral("3/5")},
        {"an arrow key after it",
         [this] {
             ClickCell(2);
             QTest::keyClick(&Grid(), Qt::Key_Down);
         },
         every, QStringLiteral("4/5")},
        {"a click on a row header, a ctrl-click on another",
         [this] {
             ClickRowHeader(1);
             ClickRowHeader(3, Qt::ControlModifier);
         },
         {1, 3},
         QStringLiteral("4/5")},
        {"a shift-click on a row header",
         [this] {
             // The cell click makes row 1 current, and a shift-click on row 3's header selects
             // rows 1 to 3.
             ClickCell(1);
             ClickRowHeader(3, Qt::ShiftModifier);
         },
         {1, 2, 3},
         QStringLiteral("4/5")},
        {"a drag over the row headers",
         [this] {
             QWidget* headers = Grid().verticalHeader()->viewport();
             QTest::mousePress(headers, Qt::LeftButton, {}, RowHeaderPoint(1));
             QTest::mouseMove(headers, RowHeaderPoint(2));
             QTest::mouseMove(headers, RowHeaderPoint(3));
             QTest::mouseRelease(headers, Qt::LeftButton, {}, RowHeaderPoint(3));
         },
         {1, 2, 3},
         QStringLiteral("4/5")},
        {"ctrl-clicks on two cells",
         [this] {
             // The first plain click only makes row 0 current. The two ctrl-clicks select rows 1
             // and 3, so row 0 is not used.
             ClickCell(0);
             QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::ControlModifier,
                               Grid().visualRect(form_->model->index(1, 3)).center());
             QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::ControlModifier,
                               Grid().visualRect(form_->model->index(3, 3)).center());
         },
         {1, 3},
         QStringLiteral("4/5")},
        {"shift with the arrow keys",
         [this] {
             ClickCell(1);
             QTest::keyClick(&Grid(), Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(&Grid(), Qt::Key_Down, Qt::ShiftModifier);
         },
         {1, 2, 3},
         QStringLiteral("4/5")},
    };
    // One prompter serves every choice. The text insert's answer is queued on it each time round.
    ScriptedPrompter prompter;
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        choice.choose();
        EXPECT_EQ(form_->StatusPanel[0]->text(), choice.status);
        EXPECT_EQ(DrawnOnTheMapOfEurope(), choice.rows);

        // Edit > Fill > the position in degrees, minutes and seconds.
        EXPECT_EQ(CommentedBy([this] {
                      testing_support::ChooseMenuCommand(*form_, form_->MnuRemplirXY[0]);
                  }),
                  choice.rows);

        choice.choose(); // the fill showed the rows anew, without a selection
        // The queued text answers the insert command's prompt with "ZZ".
        prompter.expect(testing_support::TypeText(QStringLiteral("ZZ")));
        EXPECT_EQ(CommentedBy([this] {
                      testing_support::ChooseMenuCommand(*form_, form_->MnuRemplirTexte);
                  }),
                  choice.rows);
        // No queued answer may be left over, so the insert must have asked exactly once.
        EXPECT_EQ(prompter.pending(), 0U);
    }
}

// Delete still wants rows selected after a click on a cell; Find makes its row the only one.
TEST_F(SelectedRowsTest, DeleteAsksForARowAfterACellClickAndFindSelectsItsRow) {
    // Only the row with Counter 4 gets a comment for Find to match.
    document::WorkDb().exec("UPDATE DOVAZOV SET COMMENT = 'by the pond' WHERE Counter = 4");
    form_->RefreshGrid();
    ScriptedPrompter prompter;
    ClickCell(1);
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    // After a cell click no row is selected, so Delete shows resource text 765 instead of
    // deleting.
    QTest::mouseClick(form_->cmd[5], Qt::LeftButton); // Delete
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, platform::ResText(765));

    prompter.expect(testing_support::TypeText(QStringLiteral("pond")));
    QTest::mouseClick(form_->cmd[4], Qt::LeftButton); // Find
    // Find selects the matching row alone, and that row also becomes the current one.
    EXPECT_EQ(form_->SelectedBookmarks(), std::vector<std::int64_t>{4});
    EXPECT_EQ(form_->StatusPanel[0]->text(), QStringLiteral("4/5"));
    // With a row now selected, Delete asks a question, shown as resource text 508. The answer No
    // deletes nothing.
    prompter.expect(testing_support::AnswerWith(platform::Answer::No));
    QTest::mouseClick(form_->cmd[5], Qt::LeftButton);
    EXPECT_EQ(prompter.messages().back().text, platform::ResText(508));
    EXPECT_EQ(prompter.pending(), 0U);
}

} // namespace
