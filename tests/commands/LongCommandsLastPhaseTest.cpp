// The last phase of a long command, its commit, which lets no event run: a Cancel shown then is
// disabled, the wait window says that the command is finishing, and what the user does to the
// main window meanwhile is dropped; the grid keeps the look it had throughout. The commit is made
// long by a hook of the engine that acts as a user would while it lasts: a click on Cancel, and
// input that waits for the program to take its events (a click on the menu bar and in the grid,
// keys typed in the title box).

#include "../app/MainWindowFixture.h"
#include "../support/MenuChoice.h"
#include "app/Prefer.h"
#include "app/PreferencesLogic.h"
#include "app/RecordGridView.h"
#include "app/Selection.h"
#include "document/DistributionReader.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <sqlite3.h>

namespace {

using testing_support::ScriptedPrompter;
using testing_support::TypeText;

constexpr int kRecords = 30000;

// Posts a left click at `point` of `widget`, as the window system hands it over once the program
// takes its events.
void PostClick(QWidget* widget, QPoint point) {
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                        Qt::LeftButton, Qt::NoButton, {}));
}

void PostKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, {}, c));
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, {}, c));
    }
}

// Runs `act` at the first commit of the working database made while the wait window is up.
class DuringCommit {
public:
    explicit DuringCommit(std::function<void()> act) : act_(std::move(act)) {
        sqlite3_commit_hook(document::WorkDb().getHandle(), &DuringCommit::OnCommit, this);
    }
    ~DuringCommit() { sqlite3_commit_hook(document::WorkDb().getHandle(), nullptr, nullptr); }
    DuringCommit(const DuringCommit&) = delete;
    DuringCommit& operator=(const DuringCommit&) = delete;

    bool acted = false;

private:
    static int OnCommit(void* self) {
        auto* hook = static_cast<DuringCommit*>(self);
        if (!hook->acted && app_test::ShownWaitWindow() != nullptr) {
            hook->acted = true;
            hook->act_();
        }
        return 0; // the commit goes on
    }

    std::function<void()> act_;
};

// Runs `act` at the first statement of the grid's sort that the working database starts once a
// commit was made: the list of rows read again after a command.
class DuringSortAfterCommit {
public:
    DuringSortAfterCommit(QString sort, std::function<void()> act)
        : sort_(std::move(sort)), act_(std::move(act)) {
        sqlite3* db = document::WorkDb().getHandle();
        sqlite3_commit_hook(db, &DuringSortAfterCommit::OnCommit, this);
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &DuringSortAfterCommit::OnStatement, this);
    }
    ~DuringSortAfterCommit() {
        sqlite3* db = document::WorkDb().getHandle();
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        sqlite3_commit_hook(db, nullptr, nullptr);
    }
    DuringSortAfterCommit(const DuringSortAfterCommit&) = delete;
    DuringSortAfterCommit& operator=(const DuringSortAfterCommit&) = delete;

    bool acted = false;

private:
    static int OnCommit(void* self) {
        static_cast<DuringSortAfterCommit*>(self)->committed_ = true;
        return 0;
    }
    static int OnStatement(unsigned /*type*/, void* self, void* statement, void* /*sql*/) {
        auto* hook = static_cast<DuringSortAfterCommit*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (hook->committed_ && !hook->acted && sql != nullptr &&
            QString::fromUtf8(sql).contains(hook->sort_)) {
            hook->acted = true;
            hook->act_();
        }
        return 0;
    }

    QString sort_;
    std::function<void()> act_;
    bool committed_ = false;
};

// A click on the File menu and keys typed in the title box, which wait for the program to take
// its events.
void PostUserInput(app::Form1& form) {
    QMenuBar* bar = form.menuBar();
    PostClick(bar, bar->actionGeometry(form.mnuFichier->menuAction()).center());
    PostKeys(form.BoxTitre, QStringLiteral("typed"));
}

struct LastPhaseCase {
    const char* name;
    std::function<QAction*(app::Form1&)> item;
    std::function<void(ScriptedPrompter&)> answers;
};

class LongCommandsLastPhaseTest : public app_test::MainWindowTest {
protected:
};

TEST_F(LongCommandsLastPhaseTest, TheCommitDisablesCancelDropsInputAndKeepsTheGridDrawn) {
    const auto none = [](ScriptedPrompter&) {};
    const std::vector<LastPhaseCase> cases = {
        {"fill degrees minutes seconds", [](app::Form1& f) { return f.MnuRemplirXY[0]; }, none},
        {"fill typed text", [](app::Form1& f) { return f.MnuRemplirTexte; },
         [](ScriptedPrompter& p) { p.expect(TypeText(QStringLiteral("zz"))); }},
        {"snap to Paris grades", [](app::Form1& f) { return f.mnuAjustGrid[2]; }, none},
    };
    OpenLargeDocument(kRecords);
    form_->resize(900, 600);
    QCoreApplication::processEvents();
    app::Form1& form = *form_;
    for (const LastPhaseCase& command : cases) {
        SCOPED_TRACE(command.name);
        form.TDBGrid1->setCurrentPosition(0);
        QCoreApplication::processEvents();
        const QImage gridBefore = form.TDBGrid1->grab().toImage();
        const QString title = form.BoxTitre->text();
        bool cancelEnabled = true;
        QString waitText;
        QImage gridDuring;
        const DuringCommit user([&] {
            QWidget* wait = app_test::ShownWaitWindow();
            auto* cancel = wait->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
            cancelEnabled = cancel->isEnabled();
            waitText = wait->findChild<QLabel*>(QStringLiteral("lblMsg"))->text();
            QTest::mouseClick(cancel, Qt::LeftButton);
            gridDuring = form.TDBGrid1->grab().toImage();
            QWidget* rows = form.TDBGrid1->viewport();
            PostClick(rows, QPoint(rows->width() / 2, rows->height() / 2));
            PostUserInput(form);
        });
        ScriptedPrompter prompter;
        command.answers(prompter);
        testing_support::ChooseMenuCommand(form, command.item(form));
        QCoreApplication::processEvents();
        ASSERT_TRUE(user.acted) << "no commit while the wait window was up";
        EXPECT_EQ(prompter.pending(), 0U);
        // The Cancel shown in the commit could not be pressed, and the window said why.
        EXPECT_FALSE(cancelEnabled);
        EXPECT_TRUE(waitText.contains(QStringLiteral("can no longer be cancelled")))
            << waitText.toStdString();
        EXPECT_EQ(document::Document().FileModified, -1) << "the command was not kept";
        // Nothing the user did meanwhile took effect, then or afterwards.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_EQ(form.TDBGrid1->currentPosition(), 0) << "the current row moved";
        EXPECT_EQ(form.BoxTitre->text(), title);
        // The grid showed what it showed before the command.
        EXPECT_TRUE(gridDuring == gridBefore) << "the grid was not drawn as it was";
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        document::Document().FileModified = 0;
    }
}

// On a document sorted by a column, the list of rows is read again, and sorted anew, after the
// commit: what the user does meanwhile is dropped as in the rest of the command.
TEST_F(LongCommandsLastPhaseTest, TheRowsSortedAnewAfterTheCommandDropInputMadeMeanwhile) {
    const auto none = [](ScriptedPrompter&) {};
    const std::vector<LastPhaseCase> cases = {
        {"fill typed text", [](app::Form1& f) { return f.MnuRemplirTexte; },
         [](ScriptedPrompter& p) { p.expect(TypeText(QStringLiteral("zz"))); }},
        {"snap to Paris grades", [](app::Form1& f) { return f.mnuAjustGrid[2]; }, none},
        // Once a new destination datum is confirmed, and the recompute asked for.
        {"recompute to a new destination datum", [](app::Form1& f) { return f.MnuPreferences; },
         [](ScriptedPrompter& p) { p.expect(testing_support::AnswerWith(platform::Answer::Ok)); }},
    };
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    QTimer chooseDatum;
    QObject::connect(&chooseDatum, &QTimer::timeout, [] {
        auto* prefer = qobject_cast<app::Prefer*>(QApplication::activeModalWidget());
        if (prefer == nullptr || !prefer->Command1->isEnabled()) {
            return;
        }
        QStringList items;
        for (int i = 0; i < prefer->cmbDatum->count(); ++i) {
            items << prefer->cmbDatum->itemText(i);
        }
        prefer->cmbDatum->setCurrentIndex(app::FindDatumItem(items, QStringLiteral("OGB-M")));
        QTest::mouseClick(prefer->Command1, Qt::LeftButton);
    });
    chooseDatum.start(5);
    // The user sorts the rows by latitude with the sort box.
    form.CmbTri->setFocus();
    QTest::keyClick(form.CmbTri, Qt::Key_Down);
    QTest::keyClick(form.CmbTri, Qt::Key_Down);
    ASSERT_TRUE(document::Data1().recordSource().contains(QStringLiteral("[LATITUDE]")));
    for (const LastPhaseCase& command : cases) {
        SCOPED_TRACE(command.name);
        const QString title = form.BoxTitre->text();
        const DuringSortAfterCommit user(QStringLiteral("[LATITUDE]"),
                                         [&form] { PostUserInput(form); });
        ScriptedPrompter prompter;
        command.answers(prompter);
        testing_support::ChooseMenuCommand(form, command.item(form));
        QCoreApplication::processEvents();
        ASSERT_TRUE(user.acted) << "the rows were not sorted again after the commit";
        EXPECT_EQ(prompter.pending(), 0U);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_EQ(form.BoxTitre->text(), title);
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
}

// Edit > Delete holds the windows as the other long commands: the input made while it deletes is
// dropped, and the grid keeps the look it had.
TEST_F(LongCommandsLastPhaseTest, DeleteDropsInputMadeMeanwhile) {
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    form.TDBGrid1->selectAll();
    const QString title = form.BoxTitre->text();
    const DuringCommit user([&form] { PostUserInput(form); });
    ScriptedPrompter prompter;
    prompter.expect(testing_support::AnswerWith(platform::Answer::Yes));
    testing_support::ChooseMenuCommand(form, form.MnuSupprimer);
    QCoreApplication::processEvents();
    ASSERT_TRUE(user.acted) << "no commit while the wait window was up";
    EXPECT_EQ(prompter.pending(), 0U);
    EXPECT_EQ(document::Data1().recordset().recordCount(), 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
    EXPECT_EQ(form.BoxTitre->text(), title);
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// A selection condition that runs long shows its wait window while the engine filters the rows:
// the grid behind it keeps showing its rows meanwhile, as it did when the condition was applied.
TEST_F(LongCommandsLastPhaseTest, TheGridKeepsItsRowsDrawnDuringALongSelection) {
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    QImage gridBefore;
    QImage gridDuring;
    bool applied = false;
    // Two timers: the condition is applied from within the first, whose ticks wait for it.
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<app::Selection*>(QApplication::activeModalWidget());
        if (dialog == nullptr || applied) {
            return;
        }
        applied = true;
        QTest::keyClicks(dialog->TxtSelect,
                         QStringLiteral("EXISTS (SELECT 1 FROM DOVAZOV a, DOVAZOV b, DOVAZOV c "
                                        "WHERE a.N1 + b.N1 + c.N1 < 0)"));
        gridBefore = form.TDBGrid1->grab().toImage();
        QTest::mouseClick(dialog->CmdSelect[0], Qt::LeftButton);
    });
    QTimer watching;
    QObject::connect(&watching, &QTimer::timeout, [&] {
        if (QWidget* wait = app_test::ShownWaitWindow(); wait != nullptr && gridDuring.isNull()) {
            gridDuring = form.TDBGrid1->grab().toImage();
            QTest::mouseClick(wait->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
        }
    });
    typing.start(1);
    watching.start(1);
    testing_support::ChooseMenuCommand(form, form.MnuSelection);
    if (form.selection != nullptr && form.selection->isVisible()) {
        form.selection->reject(); // the cancelled condition leaves the dialog open
    }
    typing.stop();
    watching.stop();
    ASSERT_TRUE(applied);
    ASSERT_FALSE(gridDuring.isNull()) << "no wait window";
    EXPECT_TRUE(gridDuring == gridBefore) << "the grid was not drawn as it was";
    EXPECT_EQ(document::Data1().recordset().recordCount(), kRecords);
}

} // namespace

// Edit > Find goes through the rows under the wait window, as the other long commands: a click on
// the menu bar and in the grid, and keys typed in the title box meanwhile are dropped; its Cancel
// leaves the current row where it was, without the message of a text not found.
TEST_F(LongCommandsLastPhaseTest, FindHoldsTheWindowsAndItsCancelLeavesTheCurrentRow) {
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "not found");
        form.TDBGrid1->setCurrentPosition(5);
        QCoreApplication::processEvents();
        const QString title = form.BoxTitre->text();
        bool acted = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* wait = app_test::ShownWaitWindow();
            if (wait == nullptr || acted) {
                return;
            }
            acted = true;
            QWidget* rows = form.TDBGrid1->viewport();
            PostClick(rows, QPoint(rows->width() / 2, rows->height() / 2));
            PostUserInput(form);
            if (cancel) {
                QTest::mouseClick(wait->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                                  Qt::LeftButton);
            }
        });
        user.start(1);
        ScriptedPrompter prompter;
        prompter.expect(TypeText(QStringLiteral("nowhere")));
        if (!cancel) {
            prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
        }
        testing_support::ChooseMenuCommand(form, form.mnuChercher[0]);
        user.stop();
        QCoreApplication::processEvents();
        ASSERT_TRUE(acted) << "no wait window";
        EXPECT_EQ(prompter.pending(), 0U);
        EXPECT_EQ(prompter.messages().size(), cancel ? 0U : 1U);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_EQ(form.TDBGrid1->currentPosition(), 5) << "the current row moved";
        EXPECT_EQ(form.BoxTitre->text(), title);
        EXPECT_FALSE(form.mnuChercher[1]->isEnabled());
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
}

namespace {

// A user who, once a long command's wait window is up, clicks in the middle of the grid, on the
// File menu and types in the title box (PostUserInput), once.
class UserAtTheWaitWindow {
public:
    explicit UserAtTheWaitWindow(app::Form1& form) : form_(&form) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &form] {
            if (app_test::ShownWaitWindow() == nullptr || acted_) {
                return;
            }
            acted_ = true;
            QWidget* rows = form.TDBGrid1->viewport();
            PostClick(rows, QPoint(rows->width() / 2, rows->height() / 2));
            PostUserInput(form);
        });
        timer_.start(1);
    }

    // After the command: the user acted while the wait window was up, and nothing of it acted: no
    // menu opened, the title as it was.
    void expectDropped(const QString& title) {
        timer_.stop();
        QCoreApplication::processEvents();
        EXPECT_TRUE(acted_) << "no wait window";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_EQ(form_->BoxTitre->text(), title);
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

private:
    app::Form1* form_;
    QTimer timer_;
    bool acted_ = false;
};

// Edit > Erase column goes through every row: under the wait window, as the other long commands,
// so that a click on the menu bar and in the grid and keys typed in the title box meanwhile are
// dropped; the column is erased in every row all the same.
TEST_F(LongCommandsLastPhaseTest, EraseColumnHoldsTheWindowsWhileItGoesThroughTheRows) {
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    constexpr int kCommentColumn = 9;
    form.TDBGrid1->setCurrentPosition(5, QItemSelectionModel::NoUpdate, kCommentColumn);
    QCoreApplication::processEvents();
    const QString title = form.BoxTitre->text();
    UserAtTheWaitWindow user(form);
    ScriptedPrompter prompter;
    prompter.expect(testing_support::AnswerWith(platform::Answer::Yes));
    testing_support::ChooseMenuCommand(form, form.MnuEraseCol);
    user.expectDropped(title);
    EXPECT_EQ(prompter.pending(), 0U);
    EXPECT_EQ(
        document::WorkDb().execAndGet("SELECT count(*) FROM DOVAZOV WHERE COMMENT <> ''").getInt(),
        0);
}

// A new order chosen in the sort box sorts every row under the wait window, as the other long
// commands: a click in the grid and on the menu bar and keys typed in the title box meanwhile are
// dropped, and the grid shows the rows in the new order.
TEST_F(LongCommandsLastPhaseTest, TheSortBoxHoldsTheWindowsWhileTheRowsAreSorted) {
    OpenLargeDocument(kRecords);
    app::Form1& form = *form_;
    form.TDBGrid1->setCurrentPosition(5);
    QCoreApplication::processEvents();
    const QString title = form.BoxTitre->text();
    UserAtTheWaitWindow user(form);
    form.CmbTri->setFocus();
    QTest::keyClick(form.CmbTri, Qt::Key_Down);
    QTest::keyClick(form.CmbTri, Qt::Key_Down); // latitude
    user.expectDropped(title);
    ASSERT_TRUE(document::Data1().recordSource().contains(QStringLiteral("[LATITUDE]")));
    QAbstractItemModel* model = form.TDBGrid1->model();
    constexpr int kLatitudeColumn = 1;
    EXPECT_LE(model->index(0, kLatitudeColumn).data().toDouble(),
              model->index(1, kLatitudeColumn).data().toDouble());
}

} // namespace
