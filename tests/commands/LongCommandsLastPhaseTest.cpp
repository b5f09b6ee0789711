// The last phase of a long command, its commit, which lets no event run: a Cancel shown then is
// disabled, the wait window says that the command is finishing, and what the user does to the
// main window meanwhile is dropped; the grid keeps the look it had throughout. The commit is made
// long by a hook of the engine that acts as a user would while it lasts: a click on Cancel, and
// input that waits for the program to take its events (a click on the menu bar and in the grid,
// keys typed in the title box).

#include "../app/MainWindowFixture.h"
#include "../support/MenuChoice.h"
#include "app/RecordGridView.h"
#include "document/DistributionReader.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <sqlite3.h>

namespace {

using testing_support::ScriptedPrompter;
using testing_support::TypeText;

constexpr int kRecords = 30000;

QWidget* WaitWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmMessage") && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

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
        if (!hook->acted && WaitWindow() != nullptr) {
            hook->acted = true;
            hook->act_();
        }
        return 0; // the commit goes on
    }

    std::function<void()> act_;
};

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
            QWidget* wait = WaitWindow();
            auto* cancel = wait->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
            cancelEnabled = cancel->isEnabled();
            waitText = wait->findChild<QLabel*>(QStringLiteral("lblMsg"))->text();
            QTest::mouseClick(cancel, Qt::LeftButton);
            gridDuring = form.TDBGrid1->grab().toImage();
            QMenuBar* bar = form.menuBar();
            PostClick(bar, bar->actionGeometry(form.mnuFichier->menuAction()).center());
            QWidget* rows = form.TDBGrid1->viewport();
            PostClick(rows, QPoint(rows->width() / 2, rows->height() / 2));
            PostKeys(form.BoxTitre, QStringLiteral("typed"));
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

} // namespace
