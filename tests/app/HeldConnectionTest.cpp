// While a statement on the working connection lets the windows take their events, and while the
// waypoint import's own thread writes on it, what the window manager does to the main window (a
// resize, a maximize and back) reaches the grid, which then reads nothing: no statement runs on
// the connection from within the statement's progress handler, nor beside the writer. The grid
// shows its rows, its columns fitted, once the command is over. The window manager acts at each
// round of events that finds the connection held, from a timer of the windows' thread.

#include "../support/MenuChoice.h"
#include "MainWindowFixture.h"
#include "app/RecordGridView.h"
#include "app/RecordTableModel.h"
#include "document/ConnectionUse.h"
#include "exchange/GarminImportWindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTimer>
#include <functional>
#include <set>
#include <sqlite3.h>

namespace {

using testing_support::ChooseFile;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

constexpr int kRecords = 30000;

// At each round of events that finds the working connection held, the window manager resizes the
// main window and maximizes it or puts it back, as a user dragging its border or double-clicking
// its title does; and notes the statement the windows' thread last started, the one suspended.
class WindowManager final : public QObject {
public:
    explicit WindowManager(app::Form1& form) : form_(form) {
        sqlite3_trace_v2(document::WorkDb().getHandle(), SQLITE_TRACE_STMT,
                         &WindowManager::OnStatement, this);
        form_.TDBGrid1->viewport()->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(0);
    }
    ~WindowManager() override {
        sqlite3_trace_v2(document::WorkDb().getHandle(), 0, nullptr, nullptr);
        form_.TDBGrid1->viewport()->removeEventFilter(this);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    std::set<QString> heldDuring; // the statements suspended while it acted
    int gridResizesWhileHeld = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && document::ConnectionHeld(document::WorkDb())) {
            ++gridResizesWhileHeld;
        }
        return false;
    }

private:
    static int OnStatement(unsigned, void* self, void* statement, void*) {
        auto* manager = static_cast<WindowManager*>(self);
        if (QThread::currentThread() == manager->thread()) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            manager->lastStatement_ = QString::fromUtf8(sql != nullptr ? sql : "");
        }
        return 0;
    }

    void tick() {
        if (!document::ConnectionHeld(document::WorkDb())) {
            return;
        }
        heldDuring.insert(lastStatement_);
        const bool grow = acts_++ % 2 == 0;
        form_.resize(form_.size() + (grow ? QSize(120, 60) : QSize(-120, -60)));
        form_.setWindowState(grow ? Qt::WindowMaximized : Qt::WindowNoState);
        // What the window system says back reaches the windows within this round.
        QCoreApplication::sendPostedEvents();
    }

    app::Form1& form_;
    QTimer timer_;
    QString lastStatement_;
    int acts_ = 0;
};

// Whether one of `statements` contains `part`.
bool AnyContains(const std::set<QString>& statements, const QString& part) {
    return std::any_of(statements.begin(), statements.end(),
                       [&part](const QString& sql) { return sql.contains(part); });
}

class HeldConnectionTest : public app_test::MainWindowTest {
protected:
    // The main window at a size that the window manager enlarges, its rows read again and its grid
    // showing rows of the model's first page only: the grid enlarged shows rows it has not read.
    void ShowRowsAboveASecondPage() {
        app::Form1& form = *form_;
        form.setWindowState(Qt::WindowNoState);
        form.resize(700, 400);
        form.RefreshGrid();
        QCoreApplication::processEvents();
        app::RecordGridView& grid = *form.TDBGrid1;
        const int rows = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
        const int top = app::RecordTableModel::kPageRows - rows - 3;
        grid.scrollTo(form.model->index(form.model->rowOfPosition(top), 0),
                      QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid.topPosition(), top);
        ASSERT_EQ(form.model->cachedPages(), 1U);
    }
    // The grid shows the values of its first row, and its last column reaches the right edge.
    void ExpectGridShown() {
        QCoreApplication::processEvents();
        app::Form1& form = *form_;
        QAbstractItemModel* model = form.TDBGrid1->model();
        ASSERT_GT(model->rowCount(), 0);
        EXPECT_FALSE(model->data(model->index(0, 1)).toString().isEmpty()) << "no row shown";
        const int last = model->columnCount() - 1;
        QHeaderView* columns = form.TDBGrid1->horizontalHeader();
        EXPECT_GE(columns->sectionPosition(last) + columns->sectionSize(last),
                  form.TDBGrid1->viewport()->width())
            << "the columns were not fitted to the window";
    }
};

struct Command {
    const char* name;
    std::function<void(app::Form1&, ScriptedPrompter&, const QString& file)> run;
    // Parts of the statements that let the windows take their events: each the first statement
    // of its stretch, whose first engine steps let them run.
    QStringList held;
};

TEST_F(HeldConnectionTest, TheGridReadsNothingWhileALongStatementLetsTheWindowsTakeEvents) {
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    const QString file = path(QStringLiteral("long.deg"));
    // The rows sorted by latitude with the sort box: each reading of the rows sorts them.
    form.CmbTri->setFocus();
    QTest::keyClick(form.CmbTri, Qt::Key_Down);
    QTest::keyClick(form.CmbTri, Qt::Key_Down);
    ASSERT_TRUE(document::Data1().recordSource().contains(QStringLiteral("[LATITUDE]")));
    const std::vector<Command> commands = {
        {"delete",
         [](app::Form1& f, ScriptedPrompter& p, const QString&) {
             f.TDBGrid1->selectPositions(0, kRecords / 2, QItemSelectionModel::ClearAndSelect);
             p.expect(testing_support::AnswerWith(platform::Answer::Yes));
             testing_support::ChooseMenuCommand(f, f.MnuSupprimer);
         },
         {"DELETE FROM DOVAZOV WHERE Counter = ?"}},
        {"fill, and the rows read again",
         [](app::Form1& f, ScriptedPrompter& p, const QString&) {
             p.expect(TypeText(QStringLiteral("zz")));
             testing_support::ChooseMenuCommand(f, f.MnuRemplirTexte);
         },
         {"[LATITUDE]"}},
        {"open: the clearing and the sort",
         [](app::Form1& f, ScriptedPrompter& p, const QString& file) {
             document::Document().FileModified = 0;
             p.expect(ChooseFile(file));
             testing_support::ChooseMenuCommand(f, f.MnuOuvrir);
         },
         {"DELETE FROM DOVAZOV WHERE Counter IS NOT NULL", "[LATITUDE]"}},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        ShowRowsAboveASecondPage();
        const long long before = document::UsesWhileHeld(document::WorkDb());
        ScriptedPrompter prompter;
        {
            WindowManager manager(form);
            command.run(form, prompter, file);
            for (const QString& held : command.held) {
                EXPECT_TRUE(AnyContains(manager.heldDuring, held))
                    << "the window manager did not act during " << held.toStdString();
            }
            EXPECT_GT(manager.gridResizesWhileHeld, 0) << "the grid was not resized meanwhile";
        }
        EXPECT_EQ(prompter.pending(), 0U);
        EXPECT_EQ(document::UsesWhileHeld(document::WorkDb()) - before, 0)
            << "the windows used the connection within a statement's progress handler";
        form.setWindowState(Qt::WindowNoState);
        ExpectGridShown();
    }
}

// The waypoint import writes its rows on a thread of its own while the windows take their events:
// a resize then reads nothing beside the writer, and the grid shows the rows afterwards.
TEST_F(HeldConnectionTest, TheGridReadsNothingWhileTheWaypointImportWrites) {
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    ASSERT_TRUE(app_test::WriteWaypointFile(path(QStringLiteral("waypoints.txt")), kRecords));
    ShowRowsAboveASecondPage();
    ScriptedPrompter prompter;
    prompter.expect(ChooseFile(path(QStringLiteral("waypoints.txt"))));
    const app_test::WhenModal importAll([](QWidget* window) {
        auto* waypoints = qobject_cast<exchange::frmImportGarmin*>(window);
        ASSERT_NE(waypoints, nullptr) << window->metaObject()->className();
        QTest::mouseClick(waypoints->cmdImportGarmin(0), Qt::LeftButton);
    });
    const long long before = document::UsesWhileHeld(document::WorkDb());
    {
        WindowManager manager(form);
        testing_support::ChooseMenuCommand(form, form.mnuImportGarmin[0]);
        EXPECT_GT(manager.gridResizesWhileHeld, 0) << "the grid was not resized meanwhile";
    }
    EXPECT_TRUE(importAll.done);
    EXPECT_EQ(prompter.pending(), 0U);
    EXPECT_EQ(document::Data1().recordset().recordCount(), 2 * kRecords);
    EXPECT_EQ(document::UsesWhileHeld(document::WorkDb()) - before, 0)
        << "the windows used the connection beside the import's writer";
    form.setWindowState(Qt::WindowNoState);
    ExpectGridShown();
}

} // namespace
