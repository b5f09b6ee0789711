#include "EditorWindowFixture.h"
#include "platform/Windows1252.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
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
    WithEditor([&](editor::EditForm& window) {
        window.ChampSex->setFocus(Qt::TabFocusReason);
        window.ChampSex->selectAll();
        expectRefusal([&] { TypeCharacter(window.ChampSex, QString::fromUtf8("Ł")); },
                      "\"Ł\" (U+0141)");
        expectRefusal([&] { Paste(window.ChampSex, QString::fromUtf8("😀")); }, "\"😀\" (U+1F600)");
        QTest::keyClicks(window.ChampSex, QStringLiteral("M"));
        EXPECT_EQ(window.ChampSex->text(), QStringLiteral("M"));

        window.ChampLibre->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents(); // the focus selects the whole text
        window.ChampLibre->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.ChampLibre, QStringLiteral(" a"));
        expectRefusal([&] { TypeCharacter(window.ChampLibre, QString::fromUtf8("東")); },
                      "\"東\" (U+6771)");
        expectRefusal([&] { Paste(window.ChampLibre, QString::fromUtf8("Łąka")); },
                      "\"Ł\" (U+0141), \"ą\" (U+0105)");
        Paste(window.ChampLibre, QString::fromUtf8("é"));
        EXPECT_EQ(window.ChampLibre->toPlainText(), QString::fromUtf8("nest aé"));

        window.Grid->setFocus(Qt::TabFocusReason);
        window.Grid->setCurrentCell(0, 1);
        expectRefusal([&] { TypeCharacter(window.Grid, QString::fromUtf8("ő")); },
                      "\"ő\" (U+0151)");
        // A character beyond the basic plane, both its halves in one key.
        QTest::keyClick(window.txtEdit, Qt::Key_Return);
        ASSERT_EQ(window.Grid->currentRow(), 0);
        expectRefusal([&] { TypeCharacter(window.Grid, QString::fromUtf8("😀")); },
                      "\"😀\" (U+1F600)");
        EXPECT_TRUE(window.txtEdit->text().isEmpty());
        QTest::keyClicks(window.txtEdit, QStringLiteral("x"));
        expectRefusal([&] { Paste(window.txtEdit, QString::fromUtf8("y😀")); }, "\"😀\" (U+1F600)");
        QTest::keyClick(window.txtEdit, Qt::Key_Return);
        EXPECT_EQ(window.Grid->item(0, 1)->text(), QStringLiteral("x"));

        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    const QString saved = SavedRecord();
    EXPECT_EQ(saved.mid(41, 1), QStringLiteral("M"));
    EXPECT_EQ(saved.mid(71), QString::fromUtf8("x/pond/nest aé")) << saved.toStdString();
    platform::SetLangue(platform::kFrench);
}

// Opens the box's context menu as the menu key opens it and, where it has the "Insert Unicode
// control character" entry, clicks the entry and then the first character of its submenu (U+200E,
// the left-to-right mark); false when the menu has no such entry.
bool ChooseFirstControlCharacter(QWidget* box) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, box->rect().center(),
                            box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &event);
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        ADD_FAILURE() << "no context menu";
        return false;
    }
    bool chosen = false;
    for (QAction* action : menu->actions()) {
        QMenu* sub = action->menu();
        if (sub == nullptr ||
            QLatin1String(sub->metaObject()->className()) != "QUnicodeControlCharacterMenu" ||
            sub->actions().isEmpty()) {
            continue;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (!QTest::qWaitForWindowExposed(sub, 60000)) {
            ADD_FAILURE() << "the control character submenu did not open";
            break;
        }
        QTest::mouseClick(sub, Qt::LeftButton, {},
                          sub->actionGeometry(sub->actions().front()).center());
        chosen = true;
        break;
    }
    if (menu != nullptr) {
        menu->close();
    }
    return chosen;
}

// Puts the first Unicode control character (U+200E) into the box through its context menu. Qt
// offers the "Insert Unicode control character" entry only where the system has right-to-left
// extensions (Windows with such a language). Where the entry is missing, this checks the
// programmatic-insert path instead: the character is inserted at the caret as the entry inserts
// it, past the typing checks, and the box must still refuse it.
void InsertFirstControlCharacter(QWidget* box) {
    if (!ChooseFirstControlCharacter(box)) {
        const QString mark(QChar(0x200E));
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->insert(mark);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
            text->insertPlainText(mark);
        }
    }
}

// The control characters a context menu offers are not characters of the file either: each box
// refuses them as typed ones, and keeps its text.
TEST_F(EditFormCharactersTest, TheContextMenusControlCharactersAreRefused) {
    platform::SetLangue(platform::kEnglish);
    ScriptedPrompter prompter;
    WithEditor([&](editor::EditForm& window) {
        const std::function<QString()> texts[] = {
            [&] { return window.ChampSex->text(); },
            [&] { return window.ChampLibre->toPlainText(); },
            [&] { return window.txtEdit->text(); },
        };
        window.Grid->setFocus(Qt::TabFocusReason);
        window.Grid->setCurrentCell(1, 1);
        QTest::keyClick(window.Grid, Qt::Key_F2); // the cell editor open on "pond"
        const QList<QWidget*> boxes{window.ChampSex, window.ChampLibre, window.txtEdit};
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            QWidget* box = boxes[i];
            if (box != window.txtEdit) {
                box->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
            }
            const QString before = texts[i]();
            const std::size_t told = prompter.messages().size();
            prompter.expect(AnswerWith(platform::Answer::Ok));
            InsertFirstControlCharacter(box);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return prompter.messages().size() == told + 1; }, 60000));
            EXPECT_TRUE(prompter.messages().back().text.contains(QLatin1String("(U+200E)")))
                << prompter.messages().back().text.toStdString();
            EXPECT_EQ(texts[i](), before);
        }
    });
    platform::SetLangue(platform::kFrench);
}

} // namespace
