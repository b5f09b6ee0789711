// The long commands over a whole document keep the windows alive: each shows the wait window and
// moves the progress bar while the windows take their events, and the main window takes no click
// meanwhile.

#include "../app/MainWindowFixture.h"
#include "../support/MenuChoice.h"
#include "document/DistributionReader.h"
#include "exchange/OptionsExport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

namespace {

using testing_support::AnswerWith;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

// Records enough for ten steps of the progress bar over several blocks of rows.
constexpr int kRecords = 30000;

// What a user sees of a command while it runs: the texts the wait window paints, the values the
// progress bar paints while that window is up, and the longest time between two ticks of a timer
// of the windows' thread. `onTick` runs at each tick.
class CommandWatch final : public QObject {
public:
    explicit CommandWatch(QProgressBar* bar, std::function<void()> onTick = {})
        : bar_(bar), onTick_(std::move(onTick)) {
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start(1);
    }
    ~CommandWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    CommandWatch(const CommandWatch&) = delete;
    CommandWatch& operator=(const CommandWatch&) = delete;

    // The command has ended: its last stretch counts as a gap too.
    void end() {
        tick();
        timer_.stop();
    }

    QStringList waitTexts;
    std::set<int> barValues;
    qint64 longestGapMs = 0;

    // Values strictly between the start and the end: the bar moved while the window was up.
    int stepsBetween() const {
        return static_cast<int>(std::count_if(barValues.begin(), barValues.end(),
                                              [](int v) { return v > 0 && v < 100; }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && app_test::ShownWaitWindow() != nullptr) {
            if (watched->objectName() == QLatin1String("lblMsg")) {
                waitTexts << static_cast<QLabel*>(watched)->text();
            } else if (watched == bar_) {
                barValues.insert(bar_->value());
            }
        }
        return false;
    }

private:
    void tick() {
        const qint64 now = clock_.elapsed();
        longestGapMs = std::max(longestGapMs, now - last_);
        last_ = now;
        if (onTick_) {
            onTick_();
        }
    }

    QProgressBar* bar_;
    std::function<void()> onTick_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
};

// A long command as the user chooses it: its menu item, and the answers to what it asks.
struct LongCommand {
    const char* name;
    std::function<QAction*(app::Form1&)> item;
    std::function<void(ScriptedPrompter&, const QString& folder)> answers;
    bool exportOptions = false; // the export options dialog comes first, confirmed as it is
};

const std::vector<LongCommand>& LongCommands() {
    const auto none = [](ScriptedPrompter&, const QString&) {};
    const auto fillXY = [](std::size_t i) {
        return [i](app::Form1& f) { return f.MnuRemplirXY[i]; };
    };
    static const std::vector<LongCommand> commands = {
        {"fill MGRS", [](app::Form1& f) { return f.MnuRemplirCoo[0]; },
         [](ScriptedPrompter& p, const QString&) { p.expect(AnswerWith(platform::Answer::Ok)); }},
        {"fill British grid", [](app::Form1& f) { return f.MnuRemplirCoo[1]; }, none},
        {"fill Irish grid", [](app::Form1& f) { return f.MnuRemplirCoo[2]; }, none},
        {"fill degrees minutes seconds", fillXY(0), none},
        {"fill Paris grades", fillXY(1), none},
        {"fill Lambert 72", fillXY(2), none},
        {"fill IFBL", fillXY(3), none},
        {"fill Lambert North Morocco", fillXY(4), none},
        {"fill Lambert South Morocco", fillXY(5), none},
        {"fill typed text", [](app::Form1& f) { return f.MnuRemplirTexte; },
         [](ScriptedPrompter& p, const QString&) { p.expect(TypeText(QStringLiteral("zz"))); }},
        {"snap to degrees", [](app::Form1& f) { return f.mnuAjustGrid[1]; },
         [](ScriptedPrompter& p, const QString&) {
             p.expect(TypeText(QStringLiteral("0,1")));
             p.expect(TypeText(QStringLiteral("0,1")));
         }},
        {"text export", [](app::Form1& f) { return f.MnuExpAsciiMode[1]; },
         [](ScriptedPrompter& p, const QString& folder) {
             p.expect(SaveAs(folder + QStringLiteral("/long.txt")));
         },
         true},
    };
    return commands;
}

class LongCommandsWindowTest : public app_test::MainWindowTest {
protected:
    // Chooses `command` from the menus with its answers given, watched by `watch`.
    void Run(const LongCommand& command, CommandWatch& watch, ScriptedPrompter& prompter) {
        command.answers(prompter, dir_.path());
        std::unique_ptr<app_test::WhenModal> options;
        if (command.exportOptions) {
            options = std::make_unique<app_test::WhenModal>([](QWidget* dialog) {
                auto* exportOptions = dynamic_cast<exchange::OptionsExport*>(dialog);
                ASSERT_NE(exportOptions, nullptr) << dialog->metaObject()->className();
                QTest::mouseClick(exportOptions->ButOk, Qt::LeftButton);
            });
        }
        testing_support::ChooseMenuCommand(*form_, command.item(*form_));
        watch.end();
        EXPECT_EQ(prompter.pending(), 0U);
        if (options) {
            EXPECT_TRUE(options->done);
        }
    }
};

// Each long command shows its wait window, and the progress bar moves while it is up. The longest
// time the windows went without their events is reported, not held to a limit: the benchmarks
// measure it on a million records.
TEST_F(LongCommandsWindowTest, EachLongCommandShowsTheWaitWindowAndItsProgress) {
    OpenLargeDocument(kRecords);
    for (const LongCommand& command : LongCommands()) {
        SCOPED_TRACE(command.name);
        ScriptedPrompter prompter;
        CommandWatch watch(form_->ProgressBar1);
        Run(command, watch, prompter);
        std::printf("%-30s %d records: longest time between two timer events %lld ms\n",
                    command.name, kRecords, static_cast<long long>(watch.longestGapMs));
        EXPECT_FALSE(watch.waitTexts.isEmpty()) << "no wait window";
        EXPECT_GE(watch.stepsBetween(), 2) << "the progress bar did not move";
    }
}

// A click on the menu bar while the wait window is up reaches nothing, neither then nor once the
// command has ended.
TEST_F(LongCommandsWindowTest, AClickWhileTheCommandRunsOpensNoMenu) {
    OpenLargeDocument(kRecords);
    for (const LongCommand& command : LongCommands()) {
        SCOPED_TRACE(command.name);
        ScriptedPrompter prompter;
        bool clicked = false;
        app::Form1& form = *form_;
        CommandWatch watch(form.ProgressBar1, [&clicked, &form] {
            if (clicked || app_test::ShownWaitWindow() == nullptr) {
                return;
            }
            clicked = true;
            QMenuBar* bar = form.menuBar();
            const QPoint title = bar->actionGeometry(form.MnuEdition->menuAction()).center();
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&form, title));
        });
        Run(command, watch, prompter);
        QCoreApplication::processEvents();
        EXPECT_TRUE(clicked);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

} // namespace
