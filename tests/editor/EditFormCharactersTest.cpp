#include "EditorWindowFixture.h"
#include "platform/Windows1252.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {

using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;

// The main window with the distribution fixture open and its first row current, whose record
// editor opens on that row (free fields Habitat and Altitude).
class EditFormCharactersTest : public editor_test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        SelectCell(0, 1);
    }

    // The first record line of the file as saved (Windows-1252).
    QString SavedRecord() const {
        const QStringList lines =
            platform::DecodeWindows1252(FileBytes(file_)).split(QStringLiteral("\r\n"));
        return lines.value(lines.indexOf(QStringLiteral("<END>")) + 6);
    }

    // A character typed as a keyboard gives it, whatever the key.
    static void TypeCharacter(QWidget* widget, const QString& character) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
    }
};

// Sex, the free text and a free field refuse a character the file cannot hold, typed or pasted,
// with a message naming it; what they took is saved, and the file holds what they showed.
TEST_F(EditFormCharactersTest, TheRecordBoxesRefuseACharacterTheFileCannotHold) {
    platform::SetLangue(platform::kEnglish);
    ScriptedPrompter prompter;
    const auto expectRefusal = [&prompter](const std::function<void()>& typing, const char* named) {
        const std::size_t before = prompter.messages().size();
        prompter.expect(AnswerWith(platform::Answer::Ok));
        typing();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return prompter.messages().size() == before + 1; }, 60000));
        EXPECT_TRUE(prompter.messages().back().text.contains(QString::fromUtf8(named)))
            << prompter.messages().back().text.toStdString();
    };
    const auto paste = [](QWidget* box, const char* text) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    WithEditor([&](editor::EditForm& window) {
        window.ChampSex->setFocus(Qt::TabFocusReason);
        window.ChampSex->selectAll();
        expectRefusal([&] { TypeCharacter(window.ChampSex, QString::fromUtf8("Ł")); },
                      "\"Ł\" (U+0141)");
        expectRefusal([&] { paste(window.ChampSex, "😀"); }, "\"😀\" (U+1F600)");
        QTest::keyClicks(window.ChampSex, QStringLiteral("M"));
        EXPECT_EQ(window.ChampSex->text(), QStringLiteral("M"));

        window.ChampLibre->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents(); // the focus selects the whole text
        window.ChampLibre->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.ChampLibre, QStringLiteral(" a"));
        expectRefusal([&] { TypeCharacter(window.ChampLibre, QString::fromUtf8("東")); },
                      "\"東\" (U+6771)");
        expectRefusal([&] { paste(window.ChampLibre, "Łąka"); }, "\"Ł\" (U+0141), \"ą\" (U+0105)");
        paste(window.ChampLibre, "é");
        EXPECT_EQ(window.ChampLibre->toPlainText(), QString::fromUtf8("nest aé"));

        window.Grid->setFocus(Qt::TabFocusReason);
        window.Grid->setCurrentCell(0, 1);
        expectRefusal([&] { TypeCharacter(window.Grid, QString::fromUtf8("ő")); },
                      "\"ő\" (U+0151)");
        QTest::keyClicks(window.txtEdit, QStringLiteral("x"));
        expectRefusal([&] { paste(window.txtEdit, "y😀"); }, "\"😀\" (U+1F600)");
        QTest::keyClick(window.txtEdit, Qt::Key_Return);
        EXPECT_EQ(window.Grid->item(0, 1)->text(), QStringLiteral("x"));

        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    form_->MnuEnregistrer_Click();
    const QString saved = SavedRecord();
    EXPECT_EQ(saved.mid(41, 1), QStringLiteral("M"));
    EXPECT_EQ(saved.mid(71), QString::fromUtf8("x/pond/nest aé")) << saved.toStdString();
    platform::SetLangue(platform::kFrench);
}

} // namespace
