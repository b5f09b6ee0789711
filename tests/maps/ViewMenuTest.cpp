// The View menu's region items open the region map of their row on the open document.

#include "../app/MainWindowFixture.h"
#include "maps/Map.h"
#include "maps/RegionSymbols.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>

namespace {

using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;

class ViewMenuTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        app_test::MainWindowTest::SetUp();
        maps::ResetMapsState();
    }
    // The pictures lie beside the program.
    static void UseProgramPictures() {
        app::ProgramFolder() = QFileInfo(QStringLiteral(DOVAZOV_DATUM_DB)).path();
    }
    void ChooseBritishIsles() { testing_support::ChooseMenuCommand(*form_, form_->mnuEurope[5]); }
};

TEST_F(ViewMenuTest, RegionItemOpensItsMapAndEscapeClosesIt) {
    ASSERT_TRUE(Load());
    OpenFixture();
    UseProgramPictures();
    QString title;
    QTimer::singleShot(0, [&] {
        auto* map = qobject_cast<maps::Map*>(QApplication::activeModalWidget());
        ASSERT_NE(map, nullptr);
        title = map->Label1->isVisibleTo(map) ? map->Label1->text() : QString();
        map->Picture1_KeyUp(Qt::Key_Escape);
    });
    form_->mnuEurope[5]->trigger();
    EXPECT_EQ(maps::Maps().regionRow, maps::kBritishIslesRow);
    EXPECT_TRUE(maps::Maps().MapBitmapPath.endsWith(QStringLiteral("britisle.bmp")));
    EXPECT_EQ(title, QStringLiteral("British National Grid"));
}

// The grid-line switch is no file: alone on the command line it starts the program as a fresh
// start does, and after File > New the British Isles map offers its buttons, which write the file.
TEST_F(ViewMenuTest, GridLineSwitchAloneStartsAFreshProgramWhoseBritishMapExports) {
    ScriptedPrompter prompter; // nothing is asked at the start
    ASSERT_TRUE(Load(QStringLiteral("/BTMG")));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(document::Document().CurrentFile, "");
    EXPECT_FALSE(form_->MnuVisualiser->menuAction()->isEnabled());

    UseProgramPictures();
    prompter.expect(TypeText("3"));
    {
        app_test::DialogCloser closer; // the period dialog
        testing_support::ChooseMenuCommand(*form_, form_->MnuNouveau);
    }
    ASSERT_TRUE(form_->MnuVisualiser->menuAction()->isEnabled());

    const QString prn = path(QStringLiteral("bng.prn"));
    prompter.expect(TypeText(prn));
    bool shown = false;
    app_test::WhenModal user([&](QWidget* dialog) {
        auto* map = qobject_cast<maps::Map*>(dialog);
        ASSERT_NE(map, nullptr);
        shown = map->Command1[1]->isVisible();
        if (shown) {
            QTest::mouseClick(map->Command1[1], Qt::LeftButton);
        }
        QTest::keyClick(map->Picture1, Qt::Key_Escape); // Escape on the picture closes it
    });
    ChooseBritishIsles();
    EXPECT_TRUE(shown);
    const QByteArray written = FileBytes(prn);
    EXPECT_TRUE(written.startsWith("-1 ")) << written.left(40).toStdString();
    EXPECT_TRUE(written.contains("G1")) << written.size();
}

TEST_F(ViewMenuTest, GridLineSwitchBesideAFileOpensTheFile) {
    ScriptedPrompter prompter;
    const QString file = CopyFixture(QStringLiteral("current.deg"), QStringLiteral("bees.deg"));
    ASSERT_TRUE(Load(QStringLiteral("/btmg ") + file));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(document::Document().CurrentFile, file);
}

// A command line naming a missing file enables the menus without a document: the map windows
// say what they need instead of failing.
TEST_F(ViewMenuTest, MapWithoutADocumentSaysWhatItNeeds) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok)); // File not found
    ASSERT_TRUE(Load(path(QStringLiteral("missing.deg"))));
    ASSERT_TRUE(form_->MnuVisualiser->menuAction()->isEnabled());
    UseProgramPictures();
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ChooseBritishIsles();
    ASSERT_EQ(prompter.messages().size(), 2U);
    ASSERT_EQ(platform::Langue(), platform::kEnglish); // a first start's language
    EXPECT_EQ(prompter.messages()[1].text,
              QStringLiteral("No document is open.\rOpen a file or create a document "
                             "(File > New)."));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
