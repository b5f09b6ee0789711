#include "../support/HangGuard.h"
#include "../support/MainWindowWithFixture.h"
#include "GazetteerFixture.h"
#include "editor/EditForm.h"
#include "gazetteer/frmGeoQuery.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The main window with a distribution open and an SQLite gazetteer set up, whose record editor
// searches places through the gazetteer's window.
class GazetteerFromEditorTest : public testing_support::MainWindowWithFixtureTest {
protected:
    void SetUp() override {
        MainWindowWithFixtureTest::SetUp();
        const QString file = path(QStringLiteral("gazetteer.sqlite"));
        gazetteer_test::WriteSqliteGazetteer(file);
        gazetteer_test::DefaultMapping(file);
    }

    gazetteer::frmGeoQuery* GazetteerWindow() const {
        return form_->findChild<gazetteer::frmGeoQuery*>(QStringLiteral("frmGeoQuery"),
                                                         Qt::FindDirectChildrenOnly);
    }

    // Opens the record editor by the edit button and, once the gazetteer is prepared, searches
    // `typed` from the editor's search button: `inList` runs in the gazetteer's window on its
    // list, then `afterSearch` in the editor, which is then closed. Returns whether the gazetteer
    // was prepared with its window unseen before the search. A window that does not come is a
    // failure, and the editor is closed.
    bool SearchFromEditor(const QString& typed,
                          const std::function<void(gazetteer::frmGeoQuery&)>& inList,
                          const std::function<void(editor::EditForm&)>& afterSearch = {}) {
        bool preparedUnseen = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<editor::EditForm*>(QApplication::activeModalWidget());
            if (editor == nullptr) {
                ADD_FAILURE() << "the record editor did not open";
                return;
            }
            // Reading the index may take a while on a busy machine; the wait ends as soon as it
            // is there.
            if (!QTest::qWaitFor([this] { return GazetteerWindow() != nullptr; }, 60000)) {
                ADD_FAILURE() << "the gazetteer was not prepared once the editor showed";
                editor->close();
                return;
            }
            preparedUnseen = !GazetteerWindow()->isVisible();
            QTimer::singleShot(0, [&] {
                gazetteer::frmGeoQuery* window = GazetteerWindow();
                if (window == nullptr || !window->isVisible()) {
                    ADD_FAILURE() << "the gazetteer window did not show";
                    return;
                }
                QTest::keyClicks(window->txt, typed);
                QTest::mouseClick(window->cmd[1], Qt::LeftButton); // Search
                inList(*window);
            });
            QTest::mouseClick(editor->cmdSearch, Qt::LeftButton);
            if (afterSearch) {
                afterSearch(*editor);
            }
            editor->close();
        });
        QTest::mouseClick(form_->cmd[3], Qt::LeftButton); // the edit button
        return preparedUnseen;
    }
};

// The gazetteer is opened and its index read in the background once the editor shows, before any
// search; the search the user then runs from the editor lists what the gazetteer holds.
TEST_F(GazetteerFromEditorTest, TheEditorPreparesTheGazetteerItsSearchThenLists) {
    int listed = -1;
    const bool preparedUnseen =
        SearchFromEditor(QStringLiteral("lyon"), [&](gazetteer::frmGeoQuery& window) {
            listed = window.ListView1->model()->rowCount();
            QTest::keyClick(&window, Qt::Key_Escape);
        });
    EXPECT_TRUE(preparedUnseen);
    EXPECT_EQ(listed, 2); // Lyon and Lyons
}

// A place named with letters a distribution file cannot hold, taken over in the editor and saved:
// the file holds their base letters, which the editor showed.
TEST_F(GazetteerFromEditorTest, APlaceTakenOverIsSavedInTheLettersTheFileHolds) {
    {
        SQLite::Database db(path(QStringLiteral("gazetteer.sqlite")).toStdString(),
                            SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO ZEBGazet_Decoding VALUES ('LUTORYZ', 'Lutoryż', 50.03333, 21.75, "
                "'PL86', 'PPL', 'Poland', '')");
    }
    testing_support::ScriptedPrompter prompter;
    const testing_support::HangGuard guard("the take-over of a place from the gazetteer");
    QString freeText;
    SearchFromEditor(
        QStringLiteral("lutor"),
        [](gazetteer::frmGeoQuery& window) {
            EXPECT_EQ(window.ListView1->model()->rowCount(), 1);
            QTest::keyClick(window.ListView1, Qt::Key_Return);
        },
        [&](editor::EditForm& editor) {
            freeText = editor.ChampLibre->toPlainText();
            QTest::mouseClick(editor.ButOk, Qt::LeftButton); // Save
            // The save may come a moment after the click; the wait ends with it.
            EXPECT_TRUE(QTest::qWaitFor([&editor] { return !editor.ButOk->isEnabled(); }, 60000));
        });
    EXPECT_TRUE(freeText.startsWith(QStringLiteral("Lutoryz (PL86)"))) << freeText.toStdString();
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    const QByteArray saved = FileBytes(file_);
    EXPECT_TRUE(saved.contains("Lutoryz (PL86)")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("Lutory?"));
    EXPECT_TRUE(prompter.messages().empty());
}

} // namespace
