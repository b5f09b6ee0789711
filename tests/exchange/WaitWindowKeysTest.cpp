// Keys never press the wait window's Cancel: a Return, an Enter, a Space or an Escape typed while
// an export runs (typed ahead in the Save dialog, say) leave it running to its file, and the
// status bar says nothing. A click on Cancel stops it, and the status bar says that the export
// was cancelled and that everything was left as it was, then shows its panels again.

#include "../app/MainWindowFixture.h"
#include "../support/MenuChoice.h"
#include "app/frmMessage.h"
#include "exchange/OptionsExport.h"

#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <functional>

namespace {

using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

constexpr int kRecords = 30000;

// Runs `act` once, at the first tick of a timer of the windows' thread that finds the wait window
// up.
class WhileWaiting {
public:
    explicit WhileWaiting(std::function<void(app::frmMessage&)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* wait = qobject_cast<app::frmMessage*>(app_test::ShownWaitWindow());
            if (wait != nullptr && !acted) {
                acted = true;
                act_(*wait);
            }
        });
        timer_.start(1);
    }
    bool acted = false;

private:
    std::function<void(app::frmMessage&)> act_;
    QTimer timer_;
};

class WaitWindowKeysTest : public app_test::MainWindowTest {
protected:
    // Exports the document to a SQLite file `name` from the menus, its options confirmed as they
    // are, while `act` runs once the wait window is up; gives the file's path.
    QString Export(const QString& name, std::function<void(app::frmMessage&)> act) {
        const QString file = path(name);
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(file));
        const app_test::WhenModal options([](QWidget* dialog) {
            auto* exportOptions = dynamic_cast<exchange::OptionsExport*>(dialog);
            EXPECT_NE(exportOptions, nullptr) << dialog->metaObject()->className();
            if (exportOptions != nullptr) {
                QTest::mouseClick(exportOptions->ButOk, Qt::LeftButton);
            }
        });
        WhileWaiting user(std::move(act));
        form_->statusBar()->clearMessage();
        testing_support::ChooseMenuCommand(*form_, form_->MnuExpDB[0]);
        QCoreApplication::processEvents();
        EXPECT_TRUE(options.done);
        EXPECT_TRUE(user.acted) << "no wait window";
        EXPECT_EQ(prompter.pending(), 0U);
        EXPECT_TRUE(prompter.messages().empty());
        return file;
    }
};

TEST_F(WaitWindowKeysTest, KeysTypedDuringAnExportDoNotCancelIt) {
    OpenLargeDocument(kRecords);
    const struct {
        const char* name;
        Qt::Key key;
    } keys[] = {
        {"Return", Qt::Key_Return},
        {"Enter", Qt::Key_Enter},
        {"Space", Qt::Key_Space},
        {"Escape", Qt::Key_Escape},
    };
    int n = 0;
    for (const auto& typed : keys) {
        SCOPED_TRACE(typed.name);
        bool pressed = true;
        const QString file =
            Export(QStringLiteral("keys%1.sqlite").arg(n++), [&](app::frmMessage& wait) {
                // As the window system hands them over: to the window, which gives them to the
                // widget with the focus; and to the window itself.
                QTest::keyClick(wait.windowHandle(), typed.key);
                QTest::keyClick(&wait, typed.key);
                QTest::keyClick(wait.cmdCancel(), typed.key);
                pressed = wait.cancelPressed();
            });
        EXPECT_FALSE(pressed) << "the key pressed Cancel";
        EXPECT_GT(QFileInfo(file).size(), 0) << "the export did not end with its file";
        EXPECT_TRUE(form_->statusBar()->currentMessage().isEmpty())
            << form_->statusBar()->currentMessage().toStdString();
    }
}

TEST_F(WaitWindowKeysTest, AClickOnCancelStopsTheExportAndTheStatusBarSaysSo) {
    OpenLargeDocument(kRecords);
    platform::SetLangue(platform::kEnglish);
    const QString file = Export(QStringLiteral("clicked.sqlite"), [](app::frmMessage& wait) {
        QTest::mouseClick(wait.cmdCancel(), Qt::LeftButton);
    });
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString said = form_->statusBar()->currentMessage();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Cancelled: "))) << said.toStdString();
    EXPECT_TRUE(said.contains(file)) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Everything was left as it was.")))
        << said.toStdString();
    // The message covers the panels of the row and of the datum a while, not for good.
    QSignalSpy cleared(form_->statusBar(), &QStatusBar::messageChanged);
    ASSERT_TRUE(cleared.wait(2 * app::WaitWindowFeedback::kCancelledShownMs))
        << "the message stayed";
    EXPECT_TRUE(form_->statusBar()->currentMessage().isEmpty());
    for (const QLabel* panel : form_->StatusPanel) {
        EXPECT_TRUE(panel->isVisible()) << "a panel of the status bar stayed hidden";
    }
}

} // namespace
