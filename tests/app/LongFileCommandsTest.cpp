// The long file commands keep the windows alive as the walks do: Open, Save, Save As, the
// recompute after a new destination datum and both steps of the waypoint import, each chosen from
// its menu, show the wait window and move the progress bar while the windows take their events,
// and a click on the menu bar or keys typed in the title box meanwhile are dropped. The automatic
// save does not start inside them.

#include "../support/SystemCallFaults.h"
#include "MainWindowFixture.h"
#include "app/Prefer.h"
#include "app/PreferencesLogic.h"
#include "exchange/GarminImportWindow.h"
#include "exchange/OptionsExport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>

namespace {

using testing_support::ChooseFile;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

constexpr int kRecords = 60000;

// What the user meets while the wait window is up: the values the progress bar paints, and at
// each tick of a timer of the windows' thread, the first time, a click on the Edit menu and keys
// typed in the title box, which wait for the program to take its events.
class UserDuringCommand final : public QObject {
public:
    explicit UserDuringCommand(app::Form1& form) : form_(form) {
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(1);
    }
    ~UserDuringCommand() override { QCoreApplication::instance()->removeEventFilter(this); }
    UserDuringCommand(const UserDuringCommand&) = delete;
    UserDuringCommand& operator=(const UserDuringCommand&) = delete;

    int ticks = 0;
    std::set<int> barValues;
    bool clicked = false;

    int stepsBetween() const {
        return static_cast<int>(std::count_if(barValues.begin(), barValues.end(),
                                              [](int v) { return v > 0 && v < 100; }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == form_.ProgressBar1 &&
            app_test::ShownWaitWindow() != nullptr) {
            barValues.insert(form_.ProgressBar1->value());
        }
        return false;
    }

private:
    void tick() {
        if (app_test::ShownWaitWindow() == nullptr) {
            return;
        }
        ++ticks;
        // The automatic save's timer, due at every tick, waits for the command's end.
        form_.Timer1_Timer();
        if (clicked) {
            return;
        }
        clicked = true;
        QMenuBar* bar = form_.menuBar();
        const QPoint title = bar->actionGeometry(form_.MnuEdition->menuAction()).center();
        QTest::mouseClick(form_.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&form_, title));
        for (const QChar c : QStringLiteral("typed")) {
            QCoreApplication::postEvent(form_.BoxTitre,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_X, {}, c));
        }
    }

    app::Form1& form_;
    QTimer timer_;
};

struct FileCommand {
    const char* name;
    std::function<QAction*(app::Form1&)> item;
    std::function<void(ScriptedPrompter&, const QString& folder)> answers;
};

class LongFileCommandsTest : public app_test::MainWindowTest {};

TEST_F(LongFileCommandsTest, EachShowsItsProgressAndDropsAClickMadeMeanwhile) {
    {
        ScriptedPrompter quiet;
        ASSERT_TRUE(Load());
    }
    form_->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(WriteLargeDistribution(path(QStringLiteral("long.deg")), kRecords));
    ASSERT_TRUE(app_test::WriteWaypointFile(path(QStringLiteral("waypoints.txt")), kRecords));
    // The automatic save would be due at every tick.
    platform::Settings().AutoSave = 1;
    platform::Settings().SaveInterval = 1;

    const std::vector<FileCommand> commands = {
        {"open", [](app::Form1& f) { return f.MnuOuvrir; },
         [](ScriptedPrompter& p, const QString& folder) {
             p.expect(ChooseFile(folder + QStringLiteral("/long.deg")));
         }},
        {"save", [](app::Form1& f) { return f.MnuEnregistrer; },
         [](ScriptedPrompter&, const QString&) {}},
        {"save as", [](app::Form1& f) { return f.MnuEnrSous; },
         [](ScriptedPrompter& p, const QString& folder) {
             p.expect(SaveAs(folder + QStringLiteral("/other.deg")));
         }},
        // Once the new destination datum is confirmed, and the recompute asked for.
        {"recompute to a new destination datum", [](app::Form1& f) { return f.MnuPreferences; },
         [](ScriptedPrompter& p, const QString&) {
             p.expect(testing_support::AnswerWith(platform::Answer::Ok));
         }},
        {"waypoint import", [](app::Form1& f) { return f.mnuImportGarmin[0]; },
         [](ScriptedPrompter& p, const QString& folder) {
             p.expect(ChooseFile(folder + QStringLiteral("/waypoints.txt")));
         }},
    };
    for (const FileCommand& command : commands) {
        SCOPED_TRACE(command.name);
        // Open asks first about a changed document; the saves write only a changed one.
        document::Document().FileModified = command.name == std::string("open") ? 0 : -1;
        ScriptedPrompter prompter;
        command.answers(prompter, dir_.path());
        // The waypoint window, once its list is read, imports every waypoint; each of its two
        // steps is watched on its own.
        UserDuringCommand reading(*form_);
        std::unique_ptr<UserDuringCommand> importing;
        QTimer okOnWaypoints;
        bool datumChosen = false;
        QObject::connect(&okOnWaypoints, &QTimer::timeout, [&] {
            if (auto* prefer = qobject_cast<app::Prefer*>(QApplication::activeModalWidget());
                prefer != nullptr && !datumChosen) {
                datumChosen = true;
                QStringList items;
                for (int i = 0; i < prefer->cmbDatum->count(); ++i) {
                    items << prefer->cmbDatum->itemText(i);
                }
                prefer->cmbDatum->setCurrentIndex(
                    app::FindDatumItem(items, QStringLiteral("OGB-M")));
                QTest::mouseClick(prefer->Command1, Qt::LeftButton);
                return;
            }
            auto* window =
                qobject_cast<exchange::frmImportGarmin*>(QApplication::activeModalWidget());
            if (window != nullptr && !importing) {
                importing = std::make_unique<UserDuringCommand>(*form_);
                QTest::mouseClick(window->cmdImportGarmin(0), Qt::LeftButton);
            }
        });
        okOnWaypoints.start(5);
        const int rowsBefore =
            document::Data1().bound() ? document::Data1().recordset().recordCount() : 0;
        testing_support::ChooseMenuCommand(*form_, command.item(*form_));
        okOnWaypoints.stop();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.pending(), 0U);
        std::vector<UserDuringCommand*> steps{&reading};
        if (importing) {
            steps.push_back(importing.get());
            EXPECT_EQ(document::Data1().recordset().recordCount(), rowsBefore + kRecords);
        }
        for (const UserDuringCommand* step : steps) {
            EXPECT_GT(step->ticks, 0) << "the windows took no event under the wait window";
            EXPECT_GE(step->stepsBetween(), 2) << "the progress bar did not move";
            EXPECT_TRUE(step->clicked);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_FALSE(form_->BoxTitre->text().contains(QStringLiteral("typed")));
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
}

// The sum of the stored latitudes, which any recompute or import changes.
double LatitudeSum() {
    return document::WorkDb().execAndGet("SELECT TOTAL(LATITUDE) FROM DOVAZOV").getDouble();
}

// Presses the wait window's Cancel at the first tick of a timer of the windows' thread at which
// it is shown while armed.
class CancelWhenShown final {
public:
    explicit CancelWhenShown(bool armedNow) : armed(armedNow) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* wait = app_test::ShownWaitWindow();
            if (!armed || pressed || wait == nullptr) {
                return;
            }
            pressed = true;
            QTest::mouseClick(wait->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
        });
        timer_.start(1);
    }
    bool armed;
    bool pressed = false;

private:
    QTimer timer_;
};

// A Cancel pressed while the recompute after a new destination datum runs, while the waypoint
// file is read into its window, or while its waypoints are imported, leaves the document, its
// datum and its changed flag as they were.
TEST_F(LongFileCommandsTest, CancelLeavesEverythingAsItWas) {
    {
        ScriptedPrompter quiet;
        ASSERT_TRUE(Load());
    }
    const QString file = path(QStringLiteral("long.deg"));
    ASSERT_TRUE(WriteLargeDistribution(file, kRecords));
    ASSERT_TRUE(app_test::WriteWaypointFile(path(QStringLiteral("waypoints.txt")), kRecords));
    {
        ScriptedPrompter quiet;
        ASSERT_TRUE(document::OpenDistribution(file, form_->readerHooks()));
    }
    form_->ActiveMenus();
    form_->show();
    QCoreApplication::processEvents();
    const int destination = geodesy::Datums().DestIndex;
    const double latitudes = LatitudeSum();
    const int rows = document::Data1().recordset().recordCount();

    struct CancelCase {
        const char* name;
        QAction* item;
        bool armedAtOnce; // else once the window the command opens is confirmed
    };
    const std::vector<CancelCase> cases = {
        {"recompute to a new destination datum", form_->MnuPreferences, false},
        {"waypoint file read", form_->mnuImportGarmin[0], true},
        {"waypoint import", form_->mnuImportGarmin[0], false},
    };
    for (const CancelCase& command : cases) {
        SCOPED_TRACE(command.name);
        ScriptedPrompter prompter;
        if (command.item == form_->mnuImportGarmin[0]) {
            prompter.expect(ChooseFile(path(QStringLiteral("waypoints.txt"))));
        } else {
            prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
        }
        CancelWhenShown user(command.armedAtOnce);
        bool confirmed = false;
        QTimer confirm;
        QObject::connect(&confirm, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (confirmed || modal == nullptr || modal == app_test::ShownWaitWindow()) {
                return;
            }
            confirmed = true;
            user.armed = true;
            if (auto* prefer = qobject_cast<app::Prefer*>(modal)) {
                QStringList items;
                for (int i = 0; i < prefer->cmbDatum->count(); ++i) {
                    items << prefer->cmbDatum->itemText(i);
                }
                prefer->cmbDatum->setCurrentIndex(
                    app::FindDatumItem(items, QStringLiteral("OGB-M")));
                QTest::mouseClick(prefer->Command1, Qt::LeftButton);
                // The cancelled recompute leaves the dialog open.
                EXPECT_TRUE(prefer->isVisible());
                QTest::mouseClick(prefer->Command2, Qt::LeftButton);
            } else if (auto* waypoints = qobject_cast<exchange::frmImportGarmin*>(modal)) {
                QTest::mouseClick(waypoints->cmdImportGarmin(0), Qt::LeftButton);
            } else {
                ADD_FAILURE() << "another window: " << modal->metaObject()->className();
                modal->close();
            }
        });
        confirm.start(5);
        testing_support::ChooseMenuCommand(*form_, command.item);
        confirm.stop();
        EXPECT_TRUE(user.pressed) << "no Cancel was offered";
        EXPECT_EQ(confirmed, !command.armedAtOnce) << "the window after the read";
        EXPECT_EQ(geodesy::Datums().DestIndex, destination);
        EXPECT_EQ(LatitudeSum(), latitudes);
        EXPECT_EQ(document::Data1().recordset().recordCount(), rows);
        EXPECT_EQ(document::Document().FileModified, 0);
        EXPECT_EQ(prompter.pending(), 0U);
    }
}

// A save's last phase, its flush, backup and renames, runs while the windows take their events:
// its fsync waits here for a tick of a timer of the windows' thread, which only comes while they
// take them. A click on the menu bar and keys typed in the title box then are dropped.
TEST_F(LongFileCommandsTest, SavePutsItsFileInPlaceWhileTheWindowsTakeTheirEvents) {
    OpenLargeDocument(kRecords);
    document::Document().FileModified = -1;
    const QString title = form_->BoxTitre->text();
    std::atomic<bool> inFsync{false};
    std::atomic<bool> ticked{false};
    std::atomic<bool> tickedInFsync{false};
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!inFsync || ticked || app_test::ShownWaitWindow() == nullptr) {
            return;
        }
        QMenuBar* bar = form_->menuBar();
        const QPoint file = bar->actionGeometry(form_->mnuFichier->menuAction()).center();
        QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, bar->mapTo(form_.get(), file));
        for (const QChar c : QStringLiteral("typed")) {
            QCoreApplication::postEvent(form_->BoxTitre,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_X, {}, c));
        }
        ticked = true;
    });
    user.start(1);
    const testing_support::BeforeNextFsync flushing([&] {
        inFsync = true;
        // Bounded only so that a save that holds the windows' thread ends in a failure, not a
        // hang.
        QElapsedTimer waited;
        waited.start();
        while (!ticked && waited.elapsed() < 10000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        tickedInFsync = ticked.load();
    });
    ScriptedPrompter prompter;
    testing_support::ChooseMenuCommand(*form_, form_->MnuEnregistrer);
    user.stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(inFsync.load());
    EXPECT_TRUE(tickedInFsync.load())
        << "the windows took no event while the file was put in place";
    EXPECT_EQ(document::Document().FileModified, 0) << "not saved";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
    EXPECT_EQ(form_->BoxTitre->text(), title);
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

} // namespace

namespace {

// What a user does while the wait window shows 100 % and the file is flushed and put in place:
// a click on the title box and keys typed there, keys typed in the grid and Enter, a click on the
// File menu and on the disabled Cancel (and where it stands in the main window, as the window
// system hands a click over once the wait window is gone). Done at a tick of a timer of the
// windows' thread while the file's fsync waits for it: only while they take their events.
class UserInLastPhase {
public:
    explicit UserInLastPhase(app::Form1& form) : form_(form) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(1);
    }
    ~UserInLastPhase() { timer_.stop(); }
    UserInLastPhase(const UserInLastPhase&) = delete;
    UserInLastPhase& operator=(const UserInLastPhase&) = delete;

    bool reachedFsync() const { return inFsync_; }
    bool actedInFsync() const { return actedInFsync_; }
    bool cancelEnabled = false;
    QString waitText;

private:
    void tick() {
        QWidget* wait = app_test::ShownWaitWindow();
        if (wait == nullptr || acted_) {
            return;
        }
        if (!hook_) {
            // Set once the wait window is up: the options dialog's settings are written before.
            hook_.emplace([this] { waitInFsync(); });
            return;
        }
        if (!inFsync_) {
            return;
        }
        act(*wait);
        acted_ = true;
    }

    void act(QWidget& wait) {
        waitText = wait.findChild<QLabel*>(QStringLiteral("lblMsg"))->text();
        const auto clickInForm = [this](QPoint inForm) {
            QTest::mouseClick(form_.windowHandle(), Qt::LeftButton, {}, inForm);
        };
        QLineEdit* title = form_.BoxTitre;
        clickInForm(title->mapTo(&form_, title->rect().center()));
        for (const QChar c : QStringLiteral("ZZ")) {
            QCoreApplication::postEvent(title, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, {}, c));
        }
        // Typed as the window system hands keys over, to the window that has the focus.
        for (const char c : {'7', '7'}) {
            QTest::keyClick(QGuiApplication::focusWindow(), c);
        }
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        for (const QChar c : QStringLiteral("77")) {
            QCoreApplication::postEvent(form_.TDBGrid1,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_7, {}, c));
        }
        QCoreApplication::postEvent(form_.TDBGrid1,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
        QMenuBar* bar = form_.menuBar();
        clickInForm(
            bar->mapTo(&form_, bar->actionGeometry(form_.mnuFichier->menuAction()).center()));
        auto* cancel = wait.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        cancelEnabled = cancel->isVisible() && cancel->isEnabled();
        if (cancel->isVisible()) {
            QTest::mouseClick(cancel, Qt::LeftButton);
            clickInForm(form_.mapFromGlobal(cancel->mapToGlobal(cancel->rect().center())));
        }
    }

    // On the thread that flushes the file: waits for a tick of the windows' thread, bounded only
    // so that a command that holds that thread ends in a failure, not a hang.
    void waitInFsync() {
        inFsync_ = true;
        QElapsedTimer waited;
        waited.start();
        while (!acted_ && waited.elapsed() < 10000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        actedInFsync_ = acted_.load();
    }

    app::Form1& form_;
    QTimer timer_;
    std::optional<testing_support::BeforeNextFsync> hook_;
    std::atomic<bool> inFsync_{false};
    std::atomic<bool> acted_{false};
    std::atomic<bool> actedInFsync_{false};
};

struct LastPhaseCommand {
    const char* name;
    std::function<QAction*(app::Form1&)> item;
    std::function<void(ScriptedPrompter&, const QString& folder)> answers;
    int modifiedBefore; // the document's changed flag: a save writes only a changed document
    int modifiedAfter;  // and once the command has run
    bool cancelShown;
};

// The last phase of Save and of the text export, once the walk is done: the input made while the
// file is flushed and put in place is dropped, then and after the command; the title, the
// document's changed flag, the current cell and the menus are as the command leaves them.
TEST_F(LongFileCommandsTest, InputInTheLastPhaseOfSaveAndTheTextExportIsDropped) {
    OpenLargeDocument(kRecords);
    const std::vector<LastPhaseCommand> commands = {
        {"save", [](app::Form1& f) { return f.MnuEnregistrer; },
         [](ScriptedPrompter&, const QString&) {}, -1, 0, false},
        {"text export", [](app::Form1& f) { return f.MnuExpAsciiMode[1]; },
         [](ScriptedPrompter& p, const QString& folder) {
             p.expect(SaveAs(folder + QStringLiteral("/long.txt")));
         },
         0, 0, true},
    };
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    for (const LastPhaseCommand& command : commands) {
        SCOPED_TRACE(command.name);
        document::Document().FileModified = command.modifiedBefore;
        // The Period cell, which a digit typed in the grid opens.
        form_->TDBGrid1->setCurrentPosition(3, QItemSelectionModel::NoUpdate, 0);
        form_->TDBGrid1->setFocus();
        QCoreApplication::processEvents();
        const QString title = form_->BoxTitre->text();
        ScriptedPrompter prompter;
        command.answers(prompter, dir_.path());
        const app_test::WhenModal options([](QWidget* dialog) {
            if (auto* exportOptions = dynamic_cast<exchange::OptionsExport*>(dialog)) {
                QTest::mouseClick(exportOptions->ButOk, Qt::LeftButton);
            }
        });
        const UserInLastPhase user(*form_);
        testing_support::ChooseMenuCommand(*form_, command.item(*form_));
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.pending(), 0U);
        ASSERT_TRUE(user.reachedFsync()) << "the file was not flushed under the wait window";
        EXPECT_TRUE(user.actedInFsync())
            << "the windows took no event while the file was put in place";
        EXPECT_FALSE(user.cancelEnabled) << "the Cancel could be pressed in the last phase";
        if (command.cancelShown) {
            EXPECT_TRUE(user.waitText.contains(QStringLiteral("can no longer be cancelled")))
                << user.waitText.toStdString();
        }
        EXPECT_EQ(form_->BoxTitre->text(), title);
        EXPECT_EQ(document::Document().FileModified, command.modifiedAfter);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_EQ(form_->TDBGrid1->currentPosition(), 3) << "the current row moved";
        EXPECT_EQ(form_->TDBGrid1->currentColumn(), 0) << "the current cell moved";
        const QList<QLineEdit*> editors = form_->TDBGrid1->findChildren<QLineEdit*>();
        EXPECT_TRUE(std::none_of(editors.begin(), editors.end(), [](const QLineEdit* editor) {
            return editor->isVisible();
        })) << "a cell editor opened";
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
}

} // namespace
