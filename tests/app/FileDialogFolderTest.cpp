#include "../support/MenuChoice.h"
#include "../support/ScopedEnv.h"
#include "MainWindowFixture.h"
#include "platform/DialogFolders.h"
#include "platform/FileNames.h"
#include "platform/widgets/QtPrompter.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::DialogStartPath;
using platform::FileDialogRequest;
using testing_support::ScopedEnv;

// A home folder of its own, with or without a documents folder, and no user-dirs file.
class HomeFolder {
public:
    explicit HomeFolder(bool withDocuments)
        : home_("HOME", dir_.path().toUtf8()),
          config_("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toUtf8()) {
        if (withDocuments) {
            QDir(dir_.path()).mkdir(QStringLiteral("Documents"));
        }
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    ScopedEnv home_;
    ScopedEnv config_;
};

TEST(DialogFolders, TheDocumentsFolderElseHome) {
    {
        const HomeFolder home(true);
        EXPECT_EQ(platform::DocumentsFolder(), home.path() + QStringLiteral("/Documents/"));
    }
    const HomeFolder home(false);
    EXPECT_EQ(platform::DocumentsFolder(), home.path() + QStringLiteral("/"));
}

TEST(DialogFolders, WhereADialogStarts) {
    const HomeFolder home(true);
    const QString documents = home.path() + QStringLiteral("/Documents/");
    const struct {
        FileDialogRequest request;
        QString lastFolder;
        QString start;
    } cases[] = {
        // The request's folder first, a remembered one included.
        {{{}, {}, "/data/surveys/", {}}, "/chosen", "/data/surveys/"},
        {{{}, {}, "/data/surveys", "a.deg"}, "/chosen", "/data/surveys/a.deg"},
        // A name with its path: where that file is.
        {{{}, {}, {}, "/data/open.deg"}, "/chosen", "/data/open.deg"},
        // Otherwise the folder chosen last in this run...
        {{{}, {}, {}, {}}, "/chosen", "/chosen"},
        {{{}, {}, {}, "a.txt"}, "/chosen", "/chosen/a.txt"},
        // ... and before any was chosen, the user's documents.
        {{{}, {}, {}, {}}, {}, documents},
        {{{}, {}, {}, "a.txt"}, {}, documents + "a.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogStartPath(c.request, c.lastFolder), c.start)
            << c.request.folder.toStdString() << " " << c.request.fileName.toStdString();
    }
}

class FileDialogFolderTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        platform::SetPrompter(&onScreen_);
    }
    void TearDown() override {
        platform::SetPrompter(nullptr);
        MainWindowTest::TearDown();
    }

    // Runs `command`; in the file dialog it shows, notes its folder and types `fileName` (Escape
    // when empty).
    QString DialogFolder(const std::function<void()>& command, const QString& fileName) {
        QString folder;
        QPointer<QFileDialog> seen;
        int stillOpen = 0;
        constexpr int kTicksToGiveUp = 500;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || app_test::IsWaitWindow(modal)) {
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr || (seen && dialog != seen)) {
                ADD_FAILURE() << "another dialog: " << modal->metaObject()->className();
                modal->close();
                return;
            }
            if (seen) {
                // Still open after the name and Enter: a completion list took the key, or the
                // name typed on a busy machine was completed into another. Give the name again,
                // and give up with a failure rather than wait for ever.
                if (++stillOpen > kTicksToGiveUp) {
                    const auto* name =
                        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ADD_FAILURE() << "the file dialog did not take the name "
                                  << fileName.toStdString() << ": "
                                  << (name ? name->text().toStdString() : std::string());
                    static_cast<QDialog*>(dialog)->reject();
                } else if (fileName.isEmpty()) {
                    static_cast<QDialog*>(dialog)->reject();
                } else if (auto* name =
                               dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                           name != nullptr && stillOpen % 50 == 0) {
                    // The name again, whole, once the completion has settled.
                    name->setText(fileName);
                    QTest::keyClick(name, Qt::Key_Return);
                }
                return;
            }
            seen = dialog;
            folder = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (fileName.isEmpty() || name == nullptr) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(name, fileName);
            QTest::keyClick(name, Qt::Key_Return);
        });
        timer.start(10);
        command();
        return folder;
    }

    platform::QtPrompter onScreen_;
};

// The first file dialogs open in the user's documents, not in the program's folder; once the
// user has chosen a file, the next dialogs without a folder of their own open in its folder.
TEST_F(FileDialogFolderTest, TheFirstDialogsOpenInTheDocumentsThenWhereTheUserWent) {
    const HomeFolder home(true);
    const QString documents = home.path() + QStringLiteral("/Documents");
    ASSERT_TRUE(Load());
    OpenFixture(); // a document, for Merge
    form_->ActiveMenus();
    const QString survey = CopyFixture(QStringLiteral("current.deg"), QStringLiteral("sub/a.deg"));

    const auto merge = [this] { testing_support::ChooseMenuCommand(*form_, form_->MnuFusionner); };
    const auto open = [this] { QTest::mouseClick(form_->cmd[0], Qt::LeftButton); };
    EXPECT_EQ(DialogFolder(merge, {}), documents);
    EXPECT_EQ(DialogFolder(open, survey), documents);
    ASSERT_EQ(document::Document().CurrentFile, survey);
    // Open remembers its folder, as before; the other dialogs follow the user there too.
    EXPECT_EQ(DialogFolder(open, {}), path("sub"));
    EXPECT_EQ(DialogFolder(merge, {}), path("sub"));
}

// A file whose name is not UTF-8, chosen in the save dialog under the name the dialog reads for
// it, is not replaced before the user says so: the dialog itself does not know it is there.
TEST(SaveDialog, AFileWhoseNameTheDialogReadsItsOwnWayIsAskedAboutBeforeItIsReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = platform::NativePath(dir.path()) + "/r\xe9serve.deg";
    {
        const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    platform::QtPrompter onScreen;
    platform::FileDialogRequest request;
    request.folder = dir.path();
    request.filter = QStringLiteral("*.deg");
    QString asked;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr || ++ticks > 500) {
            ADD_FAILURE() << "the save dialog did not take the name";
            modal->close();
            return;
        }
        if (ticks % 50 != 1) {
            return; // the name again only if the dialog is still open after a while
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The name as the dialog lists it: the byte that is not UTF-8 read as U+FFFD.
        name->setText(QStringLiteral("r\uFFFDserve.deg"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer.start(10);
    EXPECT_EQ(onScreen.saveFile(request), QString());
    EXPECT_TRUE(asked.contains(QStringLiteral("serve.deg"))) << asked.toStdString();
}

} // namespace
