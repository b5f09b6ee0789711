#include "../support/HangGuard.h"
#include "../support/MainWindowWithFixture.h"
#include "../support/MenuChoice.h"
#include "app/RecordTableModel.h"
#include "platform/Windows1252.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

using testing_support::AnswerWith;
using testing_support::FillOnScreen;
using testing_support::HangGuard;
using testing_support::ScriptedPrompter;

constexpr int kCommentColumn = 9;

// The main window, shown, with the distribution fixture open; its title box, comment box and the
// grid's cell editor are the boxes whose text goes into the saved file.
class FileTextBoxesTest : public testing_support::MainWindowWithFixtureTest {
protected:
    void SetUp() override {
        MainWindowWithFixtureTest::SetUp();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }

    struct Box {
        const char* name;
        // Makes the box ready for typing, emptied; returns it.
        std::function<QLineEdit*()> open;
        // Ends the typing so that the document takes the text.
        std::function<void(QLineEdit*)> close;
        // The text the saved file holds for the box.
        std::function<QString()> saved;
    };

    std::vector<Box> Boxes() {
        const auto keep = [](QLineEdit*) {};
        return {
            {"title", [this] { return Emptied(form_->BoxTitre); }, keep,
             [this] { return SavedLine(1); }},
            {"comment", [this] { return Emptied(form_->Commentaire); }, keep,
             [this] { return SavedLine(2); }},
            {"grid cell", [this] { return GridEditor(); },
             [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Return); },
             [this] { return SavedLine(6).mid(71); }},
        };
    }

    static QLineEdit* Emptied(QLineEdit* box) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        return box;
    }

    // The comment cell of the first row, opened by F2 and emptied.
    QLineEdit* GridEditor() {
        form_->TDBGrid1->setFocus();
        form_->TDBGrid1->setCurrentIndex(form_->model->index(0, kCommentColumn));
        QTest::keyClick(form_->TDBGrid1, Qt::Key_F2);
        // An editor closed before may wait for its deletion beside the open one.
        for (QLineEdit* editor : form_->TDBGrid1->findChildren<QLineEdit*>()) {
            if (editor->isVisible()) {
                return Emptied(editor);
            }
        }
        return nullptr;
    }

    // Line `n` after the free-field block's end, in the file as saved (Windows-1252).
    QString SavedLine(int n) const {
        const QStringList lines =
            platform::DecodeWindows1252(FileBytes(file_)).split(QStringLiteral("\r\n"));
        const qsizetype end = lines.indexOf(QStringLiteral("<END>"));
        return end >= 0 ? lines.value(end + n) : QString();
    }

    // Types `text` a character at a time, each key giving its character as a keyboard would.
    static void Type(QWidget* box, const QString& text) {
        for (const char32_t c : text.toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                            QString::fromUcs4(&c, 1));
            QApplication::sendEvent(box, &press);
        }
    }

    static void Paste(QLineEdit* box, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    // Every row selected, then Edit > Insert in free field > text, whose input box `fill` fills in
    // and closes.
    void InsertText(const std::function<void(QLineEdit*)>& fill) {
        form_->TDBGrid1->setFocus();
        QTest::keyClick(form_->TDBGrid1, Qt::Key_A, Qt::ControlModifier);
        const app_test::WhenModal user([&fill](QWidget* dialog) {
            auto* box = dialog->findChild<QLineEdit*>();
            if (box == nullptr) {
                ADD_FAILURE() << "no input box";
                dialog->close();
                return;
            }
            fill(box);
        });
        testing_support::ChooseMenuCommand(*form_, form_->MnuRemplirTexte);
        EXPECT_TRUE(user.done);
    }
};

// Typed or pasted, a character the file cannot hold is refused with a message that names it; the
// rest is taken, and the file keeps exactly what the box shows.
TEST_F(FileTextBoxesTest, ABoxRefusesACharacterTheFileCannotHold) {
    struct Refused {
        const char* text; // typed between "a" and "b", or pasted
        const char* named;
        bool pasted;
    };
    const Refused refused[] = {{"Ł", "\"Ł\" (U+0141)", false},
                               {"東", "\"東\" (U+6771)", false},
                               {"x😀y", "\"😀\" (U+1F600)", true},
                               {"Łąka", "\"Ł\" (U+0141), \"ą\" (U+0105)", true}};
    platform::SetLangue(platform::kEnglish);
    for (const Box& box : Boxes()) {
        for (const Refused& r : refused) {
            SCOPED_TRACE(std::string(box.name) + ": " + r.text);
            ScriptedPrompter prompter;
            prompter.expect(AnswerWith(platform::Answer::Ok));
            QLineEdit* edit = box.open();
            ASSERT_NE(edit, nullptr);
            Type(edit, QStringLiteral("a"));
            if (r.pasted) {
                Paste(edit, QString::fromUtf8(r.text));
            } else {
                Type(edit, QString::fromUtf8(r.text));
            }
            Type(edit, QString::fromUtf8("éb"));
            EXPECT_EQ(edit->text(), QString::fromUtf8("aéb"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.messages().size() == 1; }, 60000));
            EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8(r.named)))
                << prompter.messages()[0].text.toStdString();
            box.close(edit);
            form_->MnuEnregistrer_Click();
            EXPECT_EQ(box.saved(), QString::fromUtf8("aéb"));
        }
    }
    platform::SetLangue(platform::kFrench);
}

// A file's line has no length limit: a long pasted text is taken whole and saved whole.
TEST_F(FileTextBoxesTest, ALongPastedTextIsKeptWhole) {
    const QString text = QString::fromUtf8("Prairie fauchée, ").repeated(4200); // 71,400
    for (const Box& box : Boxes()) {
        SCOPED_TRACE(box.name);
        ScriptedPrompter prompter;
        QLineEdit* edit = box.open();
        ASSERT_NE(edit, nullptr);
        Paste(edit, text);
        EXPECT_EQ(edit->text().size(), text.size());
        box.close(edit);
        form_->MnuEnregistrer_Click();
        EXPECT_EQ(box.saved(), text);
        EXPECT_TRUE(prompter.messages().empty());
    }
}

// The text to insert in the free fields comes from an input box, which takes it whole too.
TEST_F(FileTextBoxesTest, ALongTextPastedIntoTheInputBoxIsInsertedWhole) {
    const QString text = QString::fromUtf8("Prairie fauchée, ").repeated(2400); // 40,800
    const HangGuard guard("the input box of the text to insert");
    InsertText([&text](QLineEdit* box) {
        Paste(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    EXPECT_TRUE(SavedLine(6).endsWith(text)) << SavedLine(6).size();
}

// That input box refuses, as it is typed or pasted, a character the file cannot hold, naming it,
// as the document's other boxes do; the rest of the text stays and is inserted.
TEST_F(FileTextBoxesTest, TheInputBoxOfTheTextToInsertRefusesACharacterTheFileCannotHold) {
    platform::SetLangue(platform::kEnglish);
    ScriptedPrompter prompter;
    const HangGuard guard("the input box of the text to insert");
    prompter.expect(FillOnScreen());
    prompter.expect(AnswerWith(platform::Answer::Ok)); // the typed Ł
    prompter.expect(AnswerWith(platform::Answer::Ok)); // the pasted 東
    QString shown;
    InsertText([&](QLineEdit* box) {
        Type(box, QString::fromUtf8("aŁ"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.messages().size() == 1; }, 60000));
        Paste(box, QString::fromUtf8("x東y"));
        Type(box, QString::fromUtf8("éb"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.messages().size() == 2; }, 60000));
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(shown, QString::fromUtf8("aéb"));
    ASSERT_EQ(prompter.messages().size(), 2U);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8("\"Ł\" (U+0141)")))
        << prompter.messages()[0].text.toStdString();
    EXPECT_TRUE(prompter.messages()[1].text.contains(QString::fromUtf8("\"東\" (U+6771)")))
        << prompter.messages()[1].text.toStdString();
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    EXPECT_TRUE(SavedLine(6).endsWith(QString::fromUtf8("aéb"))) << SavedLine(6).toStdString();
    platform::SetLangue(platform::kFrench);
}

// A text that came in otherwise (a table imported with such letters) is confirmed in the file's
// letters: the cell takes it at Enter, with each letter as its base letter.
TEST_F(FileTextBoxesTest, AnEditedCellHoldingSuchLettersIsConfirmedInTheFilesLetters) {
    document::WorkDb().exec(
        "UPDATE DOVAZOV SET COMMENT = 'Łąka' WHERE Counter = (SELECT MIN(Counter) FROM DOVAZOV)");
    document::Data1().refresh();
    form_->RefreshGrid();
    ScriptedPrompter prompter;
    form_->TDBGrid1->setFocus();
    form_->TDBGrid1->setCurrentIndex(form_->model->index(0, kCommentColumn));
    ASSERT_EQ(form_->model->data(form_->TDBGrid1->currentIndex()).toString(),
              QString::fromUtf8("Łąka"));
    QTest::keyClick(form_->TDBGrid1, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* box : form_->TDBGrid1->findChildren<QLineEdit*>()) {
        editor = box->isVisible() ? box : editor;
    }
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return form_->model->data(form_->TDBGrid1->currentIndex()).toString() == "Laka"; },
        60000));
    form_->MnuEnregistrer_Click();
    EXPECT_EQ(SavedLine(6).mid(71), "Laka");
    EXPECT_TRUE(prompter.messages().empty());
}

} // namespace
