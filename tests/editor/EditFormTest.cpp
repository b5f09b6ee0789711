#include "editor/EditForm.h"

#include "../support/HangGuard.h"
#include "EditorReference.h"
#include "EditorWindowFixture.h"
#include "app/Form1.h"
#include "app/RecordTableModel.h"
#include "app/frmDatum.h"
#include "document/DistributionReader.h"
#include "document/Recompute.h"
#include "document/RecordSet.h"
#include "editor/EditorGeometry.h"

#include <GeographicLib/MGRS.hpp>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <utility>
#include <vector>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;

// The main window with the distribution fixture open (five records, free fields HAB and ALT), and
// the record editor opened from its edit button.
class EditFormTest : public editor_test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        document::Document().FileModified = 0;
    }

    std::int64_t CurrentCounter() { return document::Data1().recordset().bookmark(); }
    static document::Record Stored(std::int64_t counter) {
        SQLite::Statement query(document::WorkDb(),
                                "SELECT Counter, PERIOD, LATITUDE, LONGITUDE, N1, N2, SEX, DATUM, "
                                "ORIGINAL, DATE, COMMENT FROM DOVAZOV WHERE Counter = ?");
        query.bind(1, counter);
        EXPECT_TRUE(query.executeStep());
        return document::RecordFromRow(query);
    }

    // The user gives `box` the focus and types `text` over what it holds.
    static void TypeOver(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    static void Leave(QWidget* field, QWidget* to) {
        to->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_FALSE(field->hasFocus());
    }

    // A click on the value cell of free field `row`, then `text` typed: its first character opens
    // the cell editor, which takes the others.
    static void TypeInFreeField(editor::EditForm& window, int row, const QString& text) {
        const QRect cell = window.Grid->visualRect(window.Grid->model()->index(row, 1));
        QTest::mouseClick(window.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        ASSERT_EQ(window.Grid->currentRow(), row);
        QTest::keyClicks(window.Grid, text.left(1));
        ASSERT_TRUE(window.txtEdit->isVisible());
        QTest::keyClicks(window.txtEdit, text.mid(1));
    }

    // Once the datum chooser shows, notes how many messages `prompter` was given before, then
    // clicks the row of `code` and Ok.
    void ChooseDatumOnceShown(const ScriptedPrompter& prompter, const char* code,
                              std::vector<std::size_t>& toldBefore) {
        QTimer::singleShot(0, [this, &prompter, code, &toldBefore] {
            app::frmDatum* chooser = form_->datumChooser;
            if (QApplication::activeModalWidget() != chooser) {
                ADD_FAILURE() << "the datum chooser did not open";
                return;
            }
            toldBefore.push_back(prompter.messages().size());
            chooser->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(chooser, 60000));
            QTreeWidget* list = chooser->ListView1;
            const QList<QTreeWidgetItem*> rows =
                list->findItems(QString::fromLatin1(code), Qt::MatchStartsWith);
            if (rows.isEmpty()) {
                ADD_FAILURE() << code << " is not in the chooser";
                chooser->reject();
                return;
            }
            list->scrollToItem(rows.front());
            QCoreApplication::processEvents(); // the list lays itself out
            const QRect row = list->visualItemRect(rows.front()) & list->viewport()->rect();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{rows.front()});
            QTest::mouseClick(chooser->cmdDatum[0], Qt::LeftButton);
        });
    }
};

TEST_F(EditFormTest, TypingABritishGridReferenceSavesItsPositionIntoTheWorkingTable) {
    ScriptedPrompter prompter;
    SelectCell(3, 1); // a row without coordinate text
    const std::int64_t counter = CurrentCounter();
    WithEditor([&](editor::EditForm& window) {
        EXPECT_FALSE(window.ButOk->isEnabled());
        ChooseSystem(window, 5); // British National Grid
        EXPECT_FALSE(window.EditBox[0]->isVisible());
        window.EditBox[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.EditBox[1], QStringLiteral("tq"));
        window.EditBox[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.EditBox[2], QStringLiteral("30 80"));
        Leave(window.EditBox[2], window.ChampCh1);
        EXPECT_EQ(window.EditBox[1]->text(), QStringLiteral("TQ"));
        EXPECT_EQ(window.EditBox[2]->text(), QStringLiteral("3080"));
        EXPECT_TRUE(window.ButOk->isEnabled());
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
        QTest::mouseClick(window.ButEsc, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(prompter.messages().empty());

    const document::Record row = Stored(counter);
    EXPECT_EQ(row.ORIGINAL, QStringLiteral("bng TQ 3080"));
    EXPECT_EQ(row.DATUM, QStringLiteral("OGB-M"));
    const editor_test::LatLon expected = editor_test::ReferenceShift(
        editor_test::ReferenceInverse("EPSG:4277", "EPSG:27700", 530499, 180499),
        geodesy::DatumIndex("OGB-M"), geodesy::Datums().DestIndex);
    ASSERT_TRUE(row.LATITUDE && row.LONGITUDE);
    EXPECT_LT(testref::GroundMetres(*row.LATITUDE - expected.lat, *row.LONGITUDE - expected.lon,
                                    expected.lat),
              2.0);
    // Held as the file keeps it, to five decimals, so the exports agree with the file.
    EXPECT_EQ(*row.LATITUDE, QString::number(*row.LATITUDE, 'f', 5).toDouble());
    EXPECT_EQ(*row.LONGITUDE, QString::number(*row.LONGITUDE, 'f', 5).toDouble());
    // The grid shows the saved row, and the document is marked as changed.
    EXPECT_EQ(form_->model->data(form_->model->index(3, 7)).toString(),
              QStringLiteral("bng TQ 3080"));
    EXPECT_EQ(document::Document().FileModified, -1);
    EXPECT_TRUE(form_->TDBGrid1->hasFocus() || !form_->isActiveWindow());
}

TEST_F(EditFormTest, ParisGradesTypedInTheEditorKeepTheirPositionAtTheNextRecompute) {
    // Longitudes from the Paris meridian of EPSG 8903 (2°20'14.025", 2.33722917° E), in NTF as
    // typed; 50 grades north are 45° N.
    const struct {
        const char* longitude;
        double degrees;
    } cases[] = {
        // 0.6627708° + 2.33722917° = 3.0000000° E.
        {"0,736412", 3.0},
        // 179.91° + 2.33722917° = 182.24722917° E, past the antimeridian: 177.75277083° W.
        {"199.9", -177.75277083},
    };
    geodesy::Datums().DestIndex = geodesy::DatumIndex("NTF");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longitude);
        ScriptedPrompter prompter;
        SelectCell(3, 1); // a row without coordinate text at first
        const std::int64_t counter = CurrentCounter();
        WithEditor([&](editor::EditForm& window) {
            ChooseSystem(window, 4); // Paris grades
            TypeOver(window.EditBox[1], QStringLiteral("50"));
            TypeOver(window.EditBox[2], QString::fromLatin1(c.longitude));
            Leave(window.EditBox[2], window.ChampCh1);
            QTest::mouseClick(window.ButOk, Qt::LeftButton);
            EXPECT_FALSE(window.ButOk->isEnabled());
            QTest::mouseClick(window.ButEsc, Qt::LeftButton);
        });
        EXPECT_TRUE(prompter.messages().empty());
        const document::Record typed = Stored(counter);
        EXPECT_EQ(typed.DATUM, QStringLiteral("NTF"));
        ASSERT_TRUE(typed.LATITUDE && typed.LONGITUDE);
        // The row keeps the converted position to the five decimals of the file.
        EXPECT_EQ(*typed.LATITUDE, 45.0);
        EXPECT_NEAR(*typed.LONGITUDE, c.degrees, 0.5e-5);
        EXPECT_EQ(*typed.LONGITUDE, QString::number(*typed.LONGITUDE, 'f', 5).toDouble());

        // The recompute reads the stored text with the parser: the record stays where it was
        // typed.
        document::AjusteDegres(document::kNoMesh, document::kNoMesh);
        const document::Record recomputed = Stored(counter);
        EXPECT_EQ(recomputed.ORIGINAL, typed.ORIGINAL);
        EXPECT_EQ(recomputed.LATITUDE, typed.LATITUDE);
        EXPECT_EQ(recomputed.LONGITUDE, typed.LONGITUDE);
    }
}

// A row saved in the editor is the document's change: Quit, New and Open ask the save question
// (each answered Cancel, so the document stays for the next).
TEST_F(EditFormTest, ARowSavedInTheEditorIsOfferedForSavingAtQuitNewAndOpen) {
    ScriptedPrompter prompter;
    SelectCell(0, 3);
    const std::int64_t counter = CurrentCounter();
    WithEditor([&](editor::EditForm& window) {
        window.ChampCh1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents(); // the focus selects the whole text
        QTest::keyClicks(window.ChampCh1, QStringLiteral("77"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    ASSERT_EQ(Stored(counter).N1, 77);
    ASSERT_TRUE(prompter.messages().empty());

    const struct {
        const char* name;
        bool asksLinesFirst; // New asks for the number of lines before the question
        std::function<void()> run;
    } commands[] = {
        {"Quit", false, [&] { form_->MnuQuitter_Click(); }},
        {"New", true, [&] { form_->MnuNouveau_Click(); }},
        {"Open", false, [&] { form_->MnuOuvrir_Click(); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const std::size_t asked = prompter.messages().size();
        if (command.asksLinesFirst) {
            prompter.expect(testing_support::TypeText(QStringLiteral("3")));
        }
        prompter.expect(AnswerWith(Answer::Cancel));
        command.run();
        ASSERT_EQ(prompter.messages().size(), asked + 1);
        EXPECT_EQ(prompter.messages().back().buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(ended_, 0);
        EXPECT_EQ(Stored(counter).N1, 77);
        EXPECT_EQ(document::Document().FileModified, -1);
    }
}

// A reference that names no square is refused at Save with the entry's message, once per click,
// and nothing is written: neither the text into ORIGINAL nor a position.
TEST_F(EditFormTest, ASaveIsRefusedWhileTheTypedEntryNamesNoSquare) {
    struct Case {
        int system;
        const char* boxes[3];
        const char* shown; // a part of the message
    };
    const Case cases[] = {
        {8, {"", "", "n5"}, "N5"},                           // IFBL: no row N
        {8, {"", "", "a996"}, "A996"},                       // IFBL: no 4 km row 9
        {3, {"61", "u", "er7167039221"}, "61UER7167039221"}, // MGRS zone 61
        {3, {"31", "i", "er71673922"}, "31IER71673922"},     // MGRS band I
        {5, {"", "ti", "3080"}, "TI 3080"},                  // no British square TI
        {6, {"", "i", "1234"}, "I 1234"},                    // no Irish square I
    };
    SelectCell(3, 1); // a row without coordinate text
    const std::int64_t counter = CurrentCounter();
    const document::Record before = Stored(counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ScriptedPrompter prompter;
        WithEditor([&](editor::EditForm& window) {
            ChooseSystem(window, c.system);
            for (int i = 0; i < 3; ++i) {
                if (*c.boxes[i] != '\0') {
                    window.EditBox[static_cast<std::size_t>(i)]->setFocus(Qt::TabFocusReason);
                    QTest::keyClicks(window.EditBox[static_cast<std::size_t>(i)],
                                     QString::fromLatin1(c.boxes[i]));
                }
            }
            // Clicked with the focus in box 2, then once more from box 2 given back the focus.
            for (int click = 1; click <= 2; ++click) {
                prompter.expect(AnswerWith(Answer::Ok));
                QTest::mouseClick(window.ButOk, Qt::LeftButton);
                ASSERT_EQ(prompter.messages().size(), static_cast<std::size_t>(click));
                EXPECT_TRUE(prompter.messages().back().text.contains(QLatin1String(c.shown)))
                    << prompter.messages().back().text.toStdString();
                EXPECT_TRUE(window.ButOk->isEnabled());
                EXPECT_TRUE(window.EditBox[2]->hasFocus());
            }
        });
        EXPECT_EQ(Stored(counter), before);
        EXPECT_EQ(document::Document().FileModified, 0);
    }
}

// Row 1 holds "deg 50.85 4.35" in NTF. A text that does not begin with a number is refused in a
// box of numbers each time the box is left and at Save, with a message naming the box; the row
// keeps its position. The record's counts keep reading such a text as 0.
TEST_F(EditFormTest, TextInABoxOfNumbersIsRefusedAndNothingIsWritten) {
    ScriptedPrompter prompter;
    SelectCell(0, 1);
    const std::int64_t counter = CurrentCounter();
    const document::Record before = Stored(counter);
    WithEditor([&](editor::EditForm& window) {
        ASSERT_TRUE(window.EditBox[1]->hasFocus());
        const QString latitude = window.ChampLatitude->text();
        const QString check = window.ValeurDMS->text();
        TypeOver(window.EditBox[1], QStringLiteral("abc"));
        for (std::size_t tab = 1; tab <= 2; ++tab) {
            prompter.expect(AnswerWith(Answer::Ok));
            QTest::keyClick(window.EditBox[1], Qt::Key_Tab);
            ASSERT_EQ(prompter.messages().size(), tab);
            EXPECT_TRUE(window.EditBox[1]->hasFocus());
        }
        prompter.expect(AnswerWith(Answer::Ok));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        ASSERT_EQ(prompter.messages().size(), 3U);
        for (const platform::MessageRequest& message : prompter.messages()) {
            EXPECT_TRUE(message.text.contains(QStringLiteral("ABC")));
            EXPECT_TRUE(message.text.contains(QStringLiteral("latitude")))
                << message.text.toStdString();
        }
        EXPECT_EQ(window.ChampLatitude->text(), latitude);
        EXPECT_EQ(window.ValeurDMS->text(), check);
        EXPECT_TRUE(window.ButOk->isEnabled());
        EXPECT_EQ(Stored(counter), before);

        // The counts read a text as the number it begins with.
        TypeOver(window.EditBox[1], QStringLiteral("50.85"));
        TypeOver(window.ChampCh1, QStringLiteral("abc"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    EXPECT_EQ(prompter.messages().size(), 3U);
    const document::Record after = Stored(counter);
    EXPECT_EQ(after.N1, 0);
    EXPECT_EQ(after.ORIGINAL, QStringLiteral("deg 50.85 4.35"));
    EXPECT_EQ(after.LATITUDE, before.LATITUDE);
    EXPECT_EQ(after.LONGITUDE, before.LONGITUDE);
}

// A latitude beyond 90° or a longitude beyond 180° typed in degrees or grades is refused with the
// latitude and longitude fields' own messages, before any datum shift; points close to the poles
// still convert.
TEST_F(EditFormTest, DegreesBeyondTheGlobeAreRefusedAndPointsNearThePolesConvert) {
    SelectCell(0, 1); // row 1: degrees in NTF
    const std::int64_t counter = CurrentCounter();
    const document::Record before = Stored(counter);
    const struct {
        int system;
        const char* lat;
        const char* lon;
        int message; // string id
    } refused[] = {
        {0, "95", "4.35", 531},
        {0, "-90.00001", "4.35", 531},
        {0, "50.85", "-181", 532},
        {1, "90.0001", "4.2100", 531}, // 90°0'1''
        {4, "100.5", "0", 531},        // grades
        {4, "50", "200.5", 532},
        // 180.45° west of Paris, 178.11° west of Greenwich: beyond the globe as typed.
        {4, "50", "-200.5", 532},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.lat + std::string(" ") + c.lon);
        ScriptedPrompter prompter;
        WithEditor([&](editor::EditForm& window) {
            if (c.system != 0) {
                ChooseSystem(window, c.system);
            }
            TypeOver(window.EditBox[1], QString::fromLatin1(c.lat));
            TypeOver(window.EditBox[2], QString::fromLatin1(c.lon));
            prompter.expect(AnswerWith(Answer::Ok));
            QTest::keyClick(window.EditBox[2], Qt::Key_Tab);
            ASSERT_EQ(prompter.messages().size(), 1U);
            EXPECT_EQ(window.ChampLatitude->text(), QStringLiteral("+50.85"));
            prompter.expect(AnswerWith(Answer::Ok));
            QTest::mouseClick(window.ButOk, Qt::LeftButton);
            ASSERT_EQ(prompter.messages().size(), 2U);
            for (const platform::MessageRequest& message : prompter.messages()) {
                EXPECT_EQ(message.text, platform::ResText(c.message));
            }
            EXPECT_TRUE(window.EditBox[c.message == 531 ? 1 : 2]->hasFocus());
        });
        EXPECT_EQ(Stored(counter), before);
    }

    ScriptedPrompter prompter;
    WithEditor([&](editor::EditForm& window) {
        TypeOver(window.EditBox[1], QStringLiteral("89.9"));
        TypeOver(window.EditBox[2], QStringLiteral("-179.9"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    EXPECT_TRUE(prompter.messages().empty());
    const document::Record row = Stored(counter);
    EXPECT_EQ(row.ORIGINAL, QStringLiteral("deg 89.9 -179.9"));
    const editor_test::LatLon expected = editor_test::ReferenceShift(
        {89.9, -179.9}, geodesy::DatumIndex("NTF"), geodesy::Datums().DestIndex);
    ASSERT_TRUE(row.LATITUDE && row.LONGITUDE);
    EXPECT_LT(testref::GroundMetres(*row.LATITUDE - expected.lat, *row.LONGITUDE - expected.lon,
                                    expected.lat),
              5.0);
}

// The record line of the saved document that holds `text`.
QByteArray SavedLine(const QByteArray& file, const QByteArray& text) {
    for (const QByteArray& line : file.split('\n')) {
        if (line.contains(text)) {
            return line;
        }
    }
    return {};
}

// The fields show the check panel's seven significant digits, but the row keeps what was typed
// or loaded to the five decimals of the file, also when only another field is edited.
TEST_F(EditFormTest, TypedDegreesAreSavedToTheFiveDecimalsOfTheFile) {
    ScriptedPrompter prompter;
    SelectCell(3, 1); // a row without coordinate text
    const std::int64_t counter = CurrentCounter();
    WithEditor([&](editor::EditForm& window) {
        ChooseSystem(window, 0); // degrees, in the destination datum
        TypeOver(window.EditBox[1], QStringLiteral("-12.34567"));
        TypeOver(window.EditBox[2], QStringLiteral("123.45678"));
        Leave(window.EditBox[2], window.ChampCh1);
        EXPECT_EQ(window.ChampLongitude->text(), QStringLiteral("+123.4568"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    document::Record row = Stored(counter);
    EXPECT_EQ(row.LATITUDE, -12.34567);
    EXPECT_EQ(row.LONGITUDE, 123.45678);

    WithEditor([&](editor::EditForm& window) {
        EXPECT_EQ(window.ChampLongitude->text(), QStringLiteral("+123.4568"));
        TypeOver(window.ChampCh1, QStringLiteral("7"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    row = Stored(counter);
    EXPECT_EQ(row.N1, 7);
    EXPECT_EQ(row.LONGITUDE, 123.45678);

    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    const QByteArray line =
        SavedLine(FileBytes(document::Document().CurrentFile), "deg -12.34567 123.45678");
    EXPECT_TRUE(line.contains("-12.34567 123.45678    7")) << line.toStdString();

    // Beside the antimeridian the saved file keeps the typed fifth decimal too.
    WithEditor([&](editor::EditForm& window) {
        TypeOver(window.EditBox[2], QStringLiteral("-179.99999"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    EXPECT_EQ(Stored(counter).LONGITUDE, -179.99999);
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    const QByteArray edge =
        SavedLine(FileBytes(document::Document().CurrentFile), "deg -12.34567 -179.99999");
    EXPECT_TRUE(edge.contains("-12.34567-179.99999    7")) << edge.toStdString();
    EXPECT_TRUE(prompter.messages().empty());
}

// A row without a position keeps it through the editor: its fields are empty, the check panel
// shows nothing, and a save without coordinates writes none. One coordinate alone is refused.
TEST_F(EditFormTest, ARowWithoutAPositionKeepsItThroughTheEditor) {
    ScriptedPrompter prompter;
    SelectCell(3, 1);
    const std::int64_t counter = CurrentCounter();
    std::int64_t added = 0;
    WithEditor([&](editor::EditForm& window) {
        QTest::mouseClick(window.ButNew, Qt::LeftButton);
        added = CurrentCounter();
        EXPECT_TRUE(window.ChampLatitude->text().isEmpty());
        EXPECT_TRUE(window.ChampLongitude->text().isEmpty());
        EXPECT_TRUE(window.ValeurDMS->text().isEmpty());
        EXPECT_TRUE(window.ValeurUtmAlpha->text().isEmpty());
        TypeOver(window.ChampPeriode, QStringLiteral("2"));
        TypeOver(window.ChampCh1, QStringLiteral("5"));
        Leave(window.ChampCh1, window.ChampLongitude);
        Leave(window.ChampLongitude, window.ChampCh2);
        EXPECT_TRUE(window.ChampLatitude->text().isEmpty());
        EXPECT_TRUE(window.ValeurDMS->text().isEmpty());
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    const document::Record fresh = Stored(added);
    EXPECT_EQ(fresh.N1, 5);
    EXPECT_FALSE(fresh.LATITUDE);
    EXPECT_FALSE(fresh.LONGITUDE);

    // A row with a position loses it when both fields are emptied; one field alone is refused.
    SelectCell(3, 1);
    ASSERT_EQ(CurrentCounter(), counter);
    WithEditor([&](editor::EditForm& window) {
        TypeOver(window.ChampLatitude, QString());
        prompter.expect(AnswerWith(Answer::Ok));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_TRUE(prompter.messages()[0].text.startsWith(platform::ResText(202)));
        EXPECT_TRUE(window.ChampLatitude->hasFocus());
        TypeOver(window.ChampLongitude, QString());
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    ASSERT_EQ(Stored(counter).LATITUDE, 999.0F);
    WithEditor([&](editor::EditForm& window) {
        EXPECT_TRUE(window.ChampLatitude->text().isEmpty());
        EXPECT_TRUE(window.ValeurDMS->text().isEmpty());
        TypeOver(window.ChampCh1, QStringLiteral("8"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    const document::Record emptied = Stored(counter);
    EXPECT_EQ(emptied.N1, 8);
    EXPECT_EQ(emptied.LATITUDE, 999.0F);
    EXPECT_EQ(emptied.LONGITUDE, 999.0F);
    EXPECT_EQ(prompter.messages().size(), 1U);

    // The file writes both rows without a position: 999 in the latitude and longitude columns.
    QTest::mouseClick(form_->cmd[1], Qt::LeftButton); // Save
    const QByteArray file = FileBytes(document::Document().CurrentFile);
    EXPECT_FALSE(file.contains("+0.00000"));
    for (const QByteArray& line : {SavedLine(file, "2K      999"), SavedLine(file, "2005/06/01")}) {
        EXPECT_EQ(line.mid(2, 9).trimmed(), "999") << line.toStdString();
        EXPECT_EQ(line.mid(11, 10).trimmed().toDouble(), 999.0) << line.toStdString();
    }
}

// An MGRS reference is written with blanks between its parts; they do not count toward the box's
// length, typed or pasted. One that is still too long is refused whole, with a message.
TEST_F(EditFormTest, AnMgrsReferenceWithBlanksIsTakenWholeAndATooLongOneIsRefused) {
    ScriptedPrompter prompter;
    SelectCell(3, 1); // a row without coordinate text
    const std::int64_t counter = CurrentCounter();
    WithEditor([&](editor::EditForm& window) {
        ChooseSystem(window, 3); // MGRS
        window.EditBox[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.EditBox[0], QStringLiteral("31"));
        window.EditBox[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.EditBox[1], QStringLiteral("U"));
        QLineEdit* box = window.EditBox[2];
        box->setFocus(Qt::TabFocusReason);

        // Pasted, then typed: a digit too many is refused whole and the box keeps its text.
        prompter.expect(AnswerWith(Answer::Ok));
        Paste(box, QStringLiteral("GR 07450 863501"));
        QTRY_COMPARE_WITH_TIMEOUT(prompter.messages().size(), 1U, 10000);
        EXPECT_TRUE(box->text().isEmpty());
        Paste(box, QStringLiteral("GR 07450 86350"));
        EXPECT_EQ(box->text(), QStringLiteral("GR 07450 86350"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("GR 07450 86350"));
        EXPECT_EQ(box->text(), QStringLiteral("GR 07450 86350"));
        prompter.expect(AnswerWith(Answer::Ok));
        QTest::keyClicks(box, QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(prompter.messages().size(), 2U, 10000);
        EXPECT_EQ(box->text(), QStringLiteral("GR 07450 86350"));
        for (const platform::MessageRequest& message : prompter.messages()) {
            // The box is named, and the reference shown as it was given.
            EXPECT_TRUE(message.text.contains(window.LblEditBox[2]->text()));
            EXPECT_TRUE(message.text.contains(QStringLiteral("13"))) << message.text.toStdString();
            EXPECT_TRUE(message.text.contains(QStringLiteral("12"))) << message.text.toStdString();
        }
        EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("GR 07450 863501")));

        Leave(box, window.ChampCh1);
        EXPECT_EQ(box->text(), QStringLiteral("GR0745086350"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    EXPECT_EQ(prompter.messages().size(), 2U);

    const document::Record row = Stored(counter);
    EXPECT_EQ(row.ORIGINAL, QStringLiteral("mgr 31 U GR0745086350"));
    EXPECT_EQ(row.DATUM, QStringLiteral("EUR-M"));
    // The reference's zone, easting and northing by GeographicLib, its position on ED50 by PROJ.
    int zone = 0, precision = 0;
    bool north = false;
    double x = 0, y = 0;
    GeographicLib::MGRS::Reverse("31UGR0745086350", zone, north, x, y, precision, false);
    ASSERT_EQ(zone, 31);
    const editor_test::LatLon expected =
        editor_test::ReferenceShift(editor_test::ReferenceInverse("EPSG:4230", "EPSG:23031", x, y),
                                    geodesy::DatumIndex("EUR-M"), geodesy::Datums().DestIndex);
    ASSERT_TRUE(row.LATITUDE && row.LONGITUDE);
    EXPECT_LT(testref::GroundMetres(*row.LATITUDE - expected.lat, *row.LONGITUDE - expected.lon,
                                    expected.lat),
              2.0);
}

TEST_F(EditFormTest, ASaveByShortcutFirstConvertsTheBoxAndCommitsTheCellBeingEdited) {
    ScriptedPrompter prompter;
    SelectCell(3, 1);
    const std::int64_t counter = CurrentCounter();
    WithEditor([&](editor::EditForm& window) {
        ChooseSystem(window, 0);
        window.EditBox[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.EditBox[1], QStringLiteral("50,5"));
        window.EditBox[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.EditBox[2], QStringLiteral("4,75"));
        // Alt+S presses the save button (its click comes a moment later; the wait ends with it).
        QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.ButOk->isEnabled(); }, 60000));
        EXPECT_FLOAT_EQ(*Stored(counter).LATITUDE, 50.5F);

        // The button pressed while the focus stays in box 2.
        window.EditBox[2]->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents(); // the focus selects the whole text
        QTest::keyClick(window.EditBox[2], Qt::Key_End);
        QTest::keyClicks(window.EditBox[2], QStringLiteral("5"));
        window.ButOk->click();
        EXPECT_TRUE(window.EditBox[2]->hasFocus());
        EXPECT_EQ(window.ChampLongitude->text(), QStringLiteral("+4.755"));

        // A value typed into a free field and saved while its cell editor is open.
        window.Grid->setFocus(Qt::TabFocusReason);
        window.Grid->setCurrentCell(1, 1);
        QTest::keyClicks(window.Grid, QStringLiteral("8"));
        ASSERT_TRUE(window.txtEdit->isVisible());
        QTest::keyClicks(window.txtEdit, QStringLiteral("00"));
        window.ButOk->click();
        EXPECT_FALSE(window.txtEdit->isVisible());
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    const document::Record row = Stored(counter);
    EXPECT_EQ(row.ORIGINAL, QStringLiteral("deg 50,5 4,755"));
    ASSERT_TRUE(row.LATITUDE && row.LONGITUDE);
    EXPECT_FLOAT_EQ(*row.LATITUDE, 50.5F);
    EXPECT_FLOAT_EQ(*row.LONGITUDE, 4.755F);
    EXPECT_EQ(row.COMMENT, QStringLiteral("/800/"));
}

// Boxes edited and saved without box 2 being left after the edit: the save converts them first, so
// that the row's position is the one its ORIGINAL gives. Row 1 holds "deg 50.85 4.35" in NTF,
// row 4 a position without an entry, in EUR-M.
TEST_F(EditFormTest, ASaveConvertsAnEntryEditedAfterBox2WasLeft) {
    const struct {
        const char* name;
        int row;
        int system; // -1: the system of the row's ORIGINAL
        std::vector<std::pair<std::size_t, const char*>> typed; // box, text, in this order
        bool leaveForN1; // the last box is left for N1 before the click
        bool byStep;     // saved by the step to the next row rather than by Save
        const char* original;
        const char* datum;
        editor_test::LatLon entry; // the position the entry gives in its datum
    } cases[] = {
        {"latitude, Save clicked in box 1",
         0,
         -1,
         {{1, "50.9"}},
         false,
         false,
         "deg 50.9 4.35",
         "NTF",
         {50.9, 4.35}},
        {"easting, box 1 left for N1",
         3,
         2,
         {{0, "31"}, {1, "600000"}, {2, "5600000"}, {1, "650000"}},
         true,
         false,
         "utm 31 650000 5600000",
         "EUR-M",
         editor_test::ReferenceInverse("EPSG:4230", "EPSG:23031", 650000, 5600000)},
        {"zone, saved by the step",
         3,
         2,
         {{0, "31"}, {1, "650000"}, {2, "5600000"}, {0, "32"}},
         false,
         true,
         "utm 32 650000 5600000",
         "EUR-M",
         editor_test::ReferenceInverse("EPSG:4230", "EPSG:23032", 650000, 5600000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        SelectCell(c.row, 1);
        const std::int64_t counter = CurrentCounter();
        WithEditor([&](editor::EditForm& window) {
            ASSERT_FALSE(window.ChampLatitude->text().isEmpty());
            if (c.system >= 0) {
                ChooseSystem(window, c.system);
            }
            for (const auto& [box, text] : c.typed) {
                TypeOver(window.EditBox[box], QString::fromLatin1(text));
            }
            if (c.leaveForN1) {
                Leave(window.EditBox[c.typed.back().first], window.ChampCh1);
            }
            QTest::mouseClick(c.byStep ? window.cmdNavig[0] : window.ButOk, Qt::LeftButton);
            EXPECT_EQ(window.lblCpt->text(), QString::number(c.row + (c.byStep ? 2 : 1)));
        });
        EXPECT_TRUE(prompter.messages().empty());
        const document::Record row = Stored(counter);
        EXPECT_EQ(row.ORIGINAL, QString::fromLatin1(c.original));
        EXPECT_EQ(row.DATUM, QString::fromLatin1(c.datum));
        const editor_test::LatLon expected = editor_test::ReferenceShift(
            c.entry, geodesy::DatumIndex(c.datum), geodesy::Datums().DestIndex);
        ASSERT_TRUE(row.LATITUDE && row.LONGITUDE);
        EXPECT_LT(testref::GroundMetres(*row.LATITUDE - expected.lat, *row.LONGITUDE - expected.lon,
                                        expected.lat),
                  2.0);
    }
}

// An edited entry that cannot be taken refuses the save that would convert it, once told, and
// nothing is written; a step to the next row stays on the row.
TEST_F(EditFormTest, AnEntryRefusedAtTheSaveThatConvertsItWritesNothing) {
    const struct {
        const char* latitude; // typed into box 1 of row 1's degrees
        bool byStep;
        const char* shown; // a part of the message
    } cases[] = {
        {"abc", false, "latitude"},
        {"95", true, "90"},
    };
    SelectCell(0, 1);
    const std::int64_t counter = CurrentCounter();
    const document::Record before = Stored(counter);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latitude);
        ScriptedPrompter prompter;
        WithEditor([&](editor::EditForm& window) {
            TypeOver(window.EditBox[1], QString::fromLatin1(c.latitude));
            prompter.expect(AnswerWith(Answer::Ok));
            QTest::mouseClick(c.byStep ? window.cmdNavig[0] : window.ButOk, Qt::LeftButton);
            ASSERT_EQ(prompter.messages().size(), 1U);
            EXPECT_TRUE(prompter.messages()[0].text.contains(QLatin1String(c.shown)))
                << prompter.messages()[0].text.toStdString();
            EXPECT_TRUE(window.EditBox[1]->hasFocus());
            EXPECT_TRUE(window.ButOk->isEnabled());
            EXPECT_EQ(window.lblCpt->text(), QStringLiteral("1"));
        });
        EXPECT_EQ(Stored(counter), before);
        EXPECT_EQ(document::Document().FileModified, 0);
    }
}

// An edited entry whose box 2 holds a value but which places nothing (a box blank, a zone, easting
// or plane coordinate of 0) is refused with a message that names that box, when box 2 is left and
// again at Save, and the row keeps its position and its ORIGINAL. Row 1 holds "deg 50.85 4.35",
// row 4 a position without an entry.
TEST_F(EditFormTest, AnEditedEntryThatPlacesNothingIsRefusedAndWritesNothing) {
    const struct {
        const char* name;
        int row;
        int system; // -1: the system of the row's ORIGINAL
        std::vector<std::pair<std::size_t, const char*>> typed; // box, text, in this order
        bool leaveBox2; // box 2 is left for N1 before Save: told there and again at Save
        std::size_t refused;
        const char* shown; // a part of the message
    } cases[] = {
        {"degrees, latitude emptied", 0, -1, {{1, ""}}, false, 1, "latitude box"},
        {"degrees, latitude emptied, longitude typed",
         0,
         -1,
         {{1, ""}, {2, "4.36"}},
         true,
         1,
         "latitude box"},
        {"grades without latitude", 3, 4, {{1, ""}, {2, "5"}}, true, 1, "latitude box"},
        {"UTM without zone", 3, 2, {{0, ""}, {1, "650000"}, {2, "5600000"}}, false, 0, "zone box"},
        {"UTM zone 0", 3, 2, {{0, "0"}, {1, "650000"}, {2, "5600000"}}, true, 0, "1 to 60"},
        {"UTM easting 0", 3, 2, {{0, "31"}, {1, "0"}, {2, "5600000"}}, true, 1, "easting box"},
        {"Lambert 72 x 0", 3, 7, {{1, "0"}, {2, "170000"}}, false, 1, "x box"},
        {"Lambert 72 y 0", 3, 7, {{1, "150000"}, {2, "0"}}, true, 2, "y box"},
        {"MGRS without zone", 3, 3, {{0, ""}, {1, "U"}, {2, "FS1234"}}, true, 0, "zone"},
        {"British grid without letters", 3, 5, {{1, ""}, {2, "3080"}}, false, 1, "letters box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        SelectCell(c.row, 1);
        const std::int64_t counter = CurrentCounter();
        const document::Record before = Stored(counter);
        const std::size_t told = c.leaveBox2 ? 2U : 1U;
        for (std::size_t i = 0; i < told; ++i) {
            prompter.expect(AnswerWith(Answer::Ok));
        }
        WithEditor([&](editor::EditForm& window) {
            if (c.system >= 0) {
                ChooseSystem(window, c.system);
            }
            for (const auto& [box, text] : c.typed) {
                TypeOver(window.EditBox[box], QString::fromLatin1(text));
            }
            if (c.leaveBox2) {
                window.ChampCh1->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                EXPECT_EQ(prompter.messages().size(), 1U);
                EXPECT_TRUE(window.EditBox[c.refused]->hasFocus());
            }
            QTest::mouseClick(window.ButOk, Qt::LeftButton);
            ASSERT_EQ(prompter.messages().size(), told);
            for (const platform::MessageRequest& message : prompter.messages()) {
                EXPECT_TRUE(message.text.contains(QLatin1String(c.shown)))
                    << message.text.toStdString();
            }
            EXPECT_TRUE(window.EditBox[c.refused]->hasFocus());
            EXPECT_TRUE(window.ButOk->isEnabled());
        });
        EXPECT_EQ(Stored(counter), before);
        EXPECT_EQ(document::Document().FileModified, 0);
    }
}

TEST_F(EditFormTest, TheFreeFieldCellEditor) {
    ScriptedPrompter prompter;
    SelectCell(0, 9); // read as "/pond/nest": Habitat empty, Altitude pond, free text nest
    WithEditor([&](editor::EditForm& window) {
        EXPECT_TRUE(window.ChampLibre->hasFocus());
        ASSERT_EQ(window.Grid->rowCount(), 2);
        EXPECT_EQ(window.Grid->item(0, 0)->text(), QStringLiteral("Habitat"));
        EXPECT_EQ(window.Grid->item(1, 0)->text(), QStringLiteral(" Altitude"));
        EXPECT_EQ(window.Grid->item(1, 1)->text(), QStringLiteral("pond"));
        EXPECT_EQ(window.ChampLibre->toPlainText(), QStringLiteral("nest"));
        window.Grid->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(window.Grid->currentColumn(), 1);
        window.Grid->setCurrentCell(0, 1);

        // A typed character replaces the cell; Enter writes it.
        QTest::keyClick(window.Grid, Qt::Key_X);
        EXPECT_EQ(window.txtEdit->text(), QStringLiteral("x"));
        EXPECT_TRUE(window.ButOk->isEnabled());
        QTest::keyClick(window.txtEdit, Qt::Key_Return);
        EXPECT_FALSE(window.txtEdit->isVisible());
        EXPECT_EQ(window.Grid->item(0, 1)->text(), QStringLiteral("x"));

        // Escape drops the edit.
        QTest::keyClick(window.Grid, Qt::Key_Y);
        QTest::keyClick(window.txtEdit, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.Grid->item(0, 1)->text(), QStringLiteral("x"));

        // Down on the last row commits and stays there.
        window.Grid->setCurrentCell(1, 1);
        QTest::keyClick(window.Grid, Qt::Key_F2);
        EXPECT_EQ(window.txtEdit->text(), QStringLiteral("pond"));
        QTest::keyClicks(window.txtEdit, QStringLiteral("s"));
        QTest::keyClick(window.txtEdit, Qt::Key_Down);
        EXPECT_EQ(window.Grid->item(1, 1)->text(), QStringLiteral("ponds"));
        EXPECT_EQ(window.Grid->currentRow(), 1);

        // Another field of the window takes the focus: the edit is committed.
        QTest::keyClick(window.Grid, Qt::Key_Z);
        Leave(window.txtEdit, window.ChampSex);
        EXPECT_EQ(window.Grid->item(1, 1)->text(), QStringLiteral("z"));
    });
}

// Escape drops the typed text and leaves the grid on its row, the last row included: the text
// typed next goes into the same free field and is saved there.
TEST_F(EditFormTest, EscapeInTheCellEditorLeavesTheCurrentRowWhereItWas) {
    ScriptedPrompter prompter;
    SelectCell(0, 9); // read as "/pond/nest": Habitat empty, Altitude pond, free text nest
    const std::int64_t counter = CurrentCounter();
    WithEditor([&](editor::EditForm& window) {
        ASSERT_EQ(window.Grid->rowCount(), 2);
        const std::pair<int, const char*> fields[] = {{0, "k"}, {1, "m"}};
        for (const auto& [row, typed] : fields) {
            SCOPED_TRACE(row);
            TypeInFreeField(window, row, QStringLiteral("dropped"));
            QTest::keyClick(window.txtEdit, Qt::Key_Escape);
            EXPECT_FALSE(window.txtEdit->isVisible());
            EXPECT_TRUE(window.Grid->hasFocus());
            EXPECT_EQ(window.Grid->currentRow(), row);
            QTest::keyClicks(window.Grid, QString::fromLatin1(typed));
            QTest::keyClick(window.txtEdit, Qt::Key_Return);
            EXPECT_EQ(window.Grid->currentRow(), row);
        }
        EXPECT_EQ(window.Grid->item(0, 1)->text(), QStringLiteral("k"));
        EXPECT_EQ(window.Grid->item(1, 1)->text(), QStringLiteral("m"));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        EXPECT_FALSE(window.ButOk->isEnabled());
    });
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(Stored(counter).COMMENT, QStringLiteral("k/m/nest"));
}

// A record whose stored entry the editor cannot read still takes a correction of its count: the
// entry the user did not touch is written back as stored, with its datum and the position. An
// entry the user edits is checked as typed.
TEST_F(EditFormTest, ARecordWhoseStoredEntryCannotBeReadTakesACorrectionOfItsCount) {
    SelectCell(3, 3); // N1 of a row at 51° N 5° E
    const std::int64_t counter = CurrentCounter();
    const auto store = [&](const char* original) {
        SQLite::Statement update(
            document::WorkDb(),
            "UPDATE DOVAZOV SET ORIGINAL = ?, DATUM = 'WGS84' WHERE Counter = ?");
        update.bind(1, original);
        update.bind(2, counter);
        update.exec();
        document::Data1().refresh();
        form_->RefreshGrid();
        SelectCell(3, 3);
    };
    const struct {
        const char* stored;
        const char* written; // the entry as the editor shows it, in upper case
    } unreadable[] = {
        {"mgr 31 U FR166", "mgr 31 U FR166"}, // an odd number of digits
        {"ifb Z9", "ifb Z9"},                 // no IFBL row Z
        {"bng ZZ 1234", "bng ZZ 1234"},       // no British square ZZ
        {"deg abc 4", "deg ABC 4"},           // no number
        {"deg 95 4", "deg 95 4"},             // beyond the pole, beside a position of 51° N
    };
    for (const auto& [original, written] : unreadable) {
        SCOPED_TRACE(original);
        store(original);
        const document::Record before = Stored(counter);
        ScriptedPrompter prompter;
        WithEditor([&](editor::EditForm& window) {
            TypeOver(window.ChampCh1, QStringLiteral("42"));
            QTest::mouseClick(window.ButOk, Qt::LeftButton);
            EXPECT_FALSE(window.ButOk->isEnabled());
        });
        for (const platform::MessageRequest& message : prompter.messages()) {
            ADD_FAILURE() << message.text.toStdString();
        }
        const document::Record after = Stored(counter);
        EXPECT_EQ(after.N1, 42);
        EXPECT_EQ(after.ORIGINAL, QString::fromLatin1(written));
        EXPECT_EQ(after.DATUM, QStringLiteral("WGS84"));
        EXPECT_EQ(after.LATITUDE, before.LATITUDE);
        EXPECT_EQ(after.LONGITUDE, before.LONGITUDE);
    }

    // Edited, the entry is checked as typed, and nothing is written.
    ScriptedPrompter prompter;
    WithEditor([&](editor::EditForm& window) {
        TypeOver(window.EditBox[1], QStringLiteral("96"));
        TypeOver(window.ChampCh1, QStringLiteral("7"));
        prompter.expect(AnswerWith(Answer::Ok));
        QTest::mouseClick(window.ButOk, Qt::LeftButton);
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(prompter.messages()[0].text, platform::ResText(531));
        EXPECT_TRUE(window.EditBox[1]->hasFocus());
    });
    EXPECT_EQ(Stored(counter).N1, 42);
    EXPECT_EQ(Stored(counter).ORIGINAL, QStringLiteral("deg 95 4"));
}

// The datum chooser and the gazetteer open whatever box 2 holds, also once its entry was refused,
// so that the datum that made it invalid can be chosen back; the entry is converted after them.
TEST_F(EditFormTest, TheDatumAndGazetteerButtonsOpenWhateverBox2Holds) {
    const testing_support::HangGuard guard("the datum chooser and the gazetteer from the editor");
    ScriptedPrompter prompter;
    SelectCell(3, 1); // a row without coordinate text
    std::vector<std::size_t> toldBefore;
    WithEditor([&](editor::EditForm& window) {
        ChooseSystem(window, 3); // MGRS
        TypeOver(window.EditBox[0], QStringLiteral("31"));
        TypeOver(window.EditBox[1], QStringLiteral("u"));
        TypeOver(window.EditBox[2], QStringLiteral("fr1664"));
        // On the Clarke 1866 ellipsoid of NAS-C the reference is refused.
        ChooseDatumOnceShown(prompter, "NAS-C", toldBefore);
        prompter.expect(AnswerWith(Answer::Ok));
        QTest::mouseClick(window.cmdChangeDatum, Qt::LeftButton);
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(window.lblDatum->text(), QStringLiteral("NAS-C"));
        // The editor is active again, the focus back in box 2.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
        EXPECT_TRUE(window.EditBox[2]->hasFocus());

        // The chooser opens again with nothing said first; WGS84 converts the entry.
        ChooseDatumOnceShown(prompter, "WGS84", toldBefore);
        QTest::mouseClick(window.cmdChangeDatum, Qt::LeftButton);
        EXPECT_EQ(toldBefore, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(window.lblDatum->text(), QStringLiteral("WGS84"));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
        int zone = 0, precision = 0;
        bool north = false;
        double x = 0, y = 0;
        GeographicLib::MGRS::Reverse("31UFR1664", zone, north, x, y, precision, false);
        const editor_test::LatLon expected = editor_test::ReferenceShift(
            editor_test::ReferenceInverse("EPSG:4326", "EPSG:32631", x, y),
            geodesy::DatumIndex("WGS84"), geodesy::Datums().DestIndex);
        // Within the 1 km square the four digits name.
        EXPECT_LT(testref::GroundMetres(window.ChampLatitude->text().toDouble() - expected.lat,
                                        window.ChampLongitude->text().toDouble() - expected.lon,
                                        expected.lat),
                  1500.0);

        // An odd number of digits: the gazetteer opens first, the entry is refused after it.
        TypeOver(window.EditBox[2], QStringLiteral("fr166"));
        std::size_t toldAtSearch = 0;
        QString opened;
        QTimer::singleShot(0, [&] {
            QWidget* search = QApplication::activeModalWidget();
            if (search == nullptr || search == &window) {
                ADD_FAILURE() << "the gazetteer did not open";
                return;
            }
            opened = search->objectName();
            toldAtSearch = prompter.messages().size();
            QTest::keyClick(search, Qt::Key_Escape);
        });
        prompter.expect(AnswerWith(Answer::Ok));
        QTest::mouseClick(window.cmdSearch, Qt::LeftButton);
        EXPECT_EQ(opened, QStringLiteral("frmGeoQuery"));
        EXPECT_EQ(toldAtSearch, 1U);
        ASSERT_EQ(prompter.messages().size(), 2U);
        EXPECT_EQ(prompter.messages()[1].text, platform::ResText(533));
        EXPECT_EQ(window.focusWidget(), window.EditBox[2]);
    });
}

TEST_F(EditFormTest, TheOpeningFocusIsGivenOnceAndNotTakenBackByARepaint) {
    ScriptedPrompter prompter;
    SelectCell(1, 3); // N1
    WithEditor([&](editor::EditForm& window) {
        EXPECT_TRUE(window.ChampCh1->hasFocus());
        window.ChampSex->setFocus(Qt::TabFocusReason);
        window.repaint();
        window.update();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.ChampSex->hasFocus());
    });
    SelectCell(1, 1); // LATITUDE of a row in bng: box 1
    WithEditor([&](editor::EditForm& window) {
        EXPECT_TRUE(window.EditBox[1]->hasFocus());
        EXPECT_EQ(window.EditBox[1]->text(), QStringLiteral("TQ"));
        // The stored date through the mask, with its missing digits as "_".
        EXPECT_EQ(window.ChampAnnee->displayText(), QStringLiteral("2001/__/__"));
    });
}

TEST_F(EditFormTest, EnterMovesAlongTheFieldsAndAFocusedFieldIsSelectedWhole) {
    ScriptedPrompter prompter;
    SelectCell(0, 3);
    WithEditor([&](editor::EditForm& window) {
        ASSERT_TRUE(window.ChampCh1->hasFocus());
        QTest::keyClick(window.ChampCh1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window.ChampCh1, QStringLiteral("12345"));
        EXPECT_EQ(window.ChampCh1->text(), QStringLiteral("12345"));
        window.ChampLatitude->setFocus(Qt::TabFocusReason);
        window.ChampCh1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.ChampCh1->selectedText(), QStringLiteral("12345"));
        QTest::keyClick(window.ChampCh1, Qt::Key_Return);
        EXPECT_TRUE(window.ChampCh2->hasFocus());
        QTest::keyClick(window.ChampCh2, Qt::Key_Return);
        EXPECT_TRUE(window.ChampLibre->hasFocus());
        QTest::keyClick(window.ChampLibre, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window.ChampLibre, Qt::Key_Return);
        EXPECT_TRUE(window.ChampLibre->hasFocus());
        EXPECT_TRUE(window.ChampLibre->toPlainText().endsWith(QLatin1Char('\n')));
        // Enter in the sex and date boxes neither moves nor presses a button.
        window.ChampSex->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.ChampSex, Qt::Key_Return);
        EXPECT_TRUE(window.ChampSex->hasFocus());
        EXPECT_TRUE(window.isVisible());
    });
}

TEST_F(EditFormTest, TheCloseBoxAsksNothingAndStoresTheGeometry) {
    ScriptedPrompter prompter;
    SelectCell(0, 3);
    const std::int64_t counter = CurrentCounter();
    int top = 0;
    WithEditor([&](editor::EditForm& window) {
        QTest::keyClicks(window.ChampCh1, QStringLiteral("9"));
        top = window.y();
        window.close();
    });
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(Stored(counter).N1, 3);
    EXPECT_EQ(platform::GetSetting("ZEB", "EditForm", "Top"),
              QString::number(editor::PixelsToTwips(top)));
}

TEST_F(EditFormTest, EscapeAsksBeforeDroppingAChange) {
    ScriptedPrompter prompter;
    SelectCell(0, 3);
    WithEditor([&](editor::EditForm& window) {
        QTest::keyClicks(window.ChampCh1, QStringLiteral("9"));
        prompter.expect(AnswerWith(Answer::Cancel));
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        prompter.expect(AnswerWith(Answer::No));
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(prompter.messages().size(), 2U);
}

TEST_F(EditFormTest, AStoredPlaceOffEveryScreenBringsTheWindowBackOnOne) {
    ScriptedPrompter prompter;
    for (const char* top : {"99999", "abc"}) {
        platform::SaveSetting("ZEB", "EditForm", "Top", QString::fromLatin1(top));
        WithEditor([&](editor::EditForm& window) {
            const QRect screen = window.screen()->availableGeometry();
            EXPECT_TRUE(screen.intersects(window.geometry())) << top;
            EXPECT_GE(window.y(), screen.top());
            EXPECT_LE(window.geometry().bottom(), screen.bottom());
        });
    }
}

TEST_F(EditFormTest, TheGridsRowHeaderOpensTheEditorToo) {
    ScriptedPrompter prompter;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<editor::EditForm*>(QApplication::activeModalWidget())) {
            opened = true;
            window->close();
        }
    });
    QHeaderView* header = form_->TDBGrid1->verticalHeader();
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(header->width() / 2,
                              header->sectionViewportPosition(2) + header->sectionSize(2) / 2));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(EditFormTest, StepsMoveTheMainGridWithTheEditor) {
    ScriptedPrompter prompter;
    SelectCell(0, 0);
    WithEditor([&](editor::EditForm& window) {
        EXPECT_EQ(window.lblCpt->text(), QStringLiteral("1"));
        QTest::mouseClick(window.cmdNavig[0], Qt::LeftButton);
        EXPECT_EQ(window.lblCpt->text(), QStringLiteral("2"));
        EXPECT_EQ(form_->TDBGrid1->currentIndex().row(), 1);
        EXPECT_EQ(window.EditBox[1]->text(), QStringLiteral("TQ"));
        QTest::mouseClick(window.ButNew, Qt::LeftButton);
        EXPECT_EQ(window.lblCpt->text(), QStringLiteral("6"));
        EXPECT_EQ(form_->TDBGrid1->currentIndex().row(), 5);
        EXPECT_EQ(form_->model->rowCount(), 6);
    });
}

} // namespace

namespace {

// What the user does in the editor to be told something, and a part of what is said.
struct Telling {
    const char* name;
    int row;
    int system; // -1: the system of the row's entry
    std::function<void(editor::EditForm&)> act;
    const char* said; // UTF-8
};

} // namespace

// The editor's own messages are in the program's language: here French.
TEST_F(EditFormTest, TheEditorsMessagesFollowTheProgramsLanguage) {
    platform::SetLangue(platform::kFrench);
    const auto typeAndLeave = [](QLineEdit* box, const char* text) {
        TypeOver(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Tab);
    };
    const Telling cases[] = {
        {"a box of numbers", 0, -1, [&](editor::EditForm& w) { typeAndLeave(w.EditBox[1], "abc"); },
         "La case de la latitude doit contenir un nombre."},
        {"an easting of 0", 3, 2,
         [&](editor::EditForm& w) {
             TypeOver(w.EditBox[0], QStringLiteral("31"));
             TypeOver(w.EditBox[1], QStringLiteral("0"));
             typeAndLeave(w.EditBox[2], "5600000");
         },
         "La case de l'abscisse (est) doit contenir un nombre différent de 0."},
        {"an emptied latitude", 0, -1,
         [&](editor::EditForm& w) {
             TypeOver(w.ChampLatitude, QString());
             QTest::mouseClick(w.ButOk, Qt::LeftButton);
         },
         "le champ est vide.\rTapez une latitude, ou videz les deux champs pour un "
         "enregistrement sans position."},
        {"a reference too long", 3, 3,
         [&](editor::EditForm& w) { Paste(w.EditBox[2], QStringLiteral("GR 07450 863501")); },
         "GR 07450 863501\r13 caractères sans les blancs : cette case en prend au plus 12. La "
         "case garde son texte."},
        {"a count too long", 0, -1,
         [&](editor::EditForm& w) { Paste(w.ChampCh1, QStringLiteral("123456")); },
         "123456\r6 caractères : ce champ en prend au plus 5. Le champ garde son texte."},
        {"a free field holding the separator", 0, -1,
         [&](editor::EditForm& w) {
             TypeInFreeField(w, 0, QStringLiteral("a/b"));
             QTest::keyClick(w.txtEdit, Qt::Key_Return);
             QTest::mouseClick(w.ButOk, Qt::LeftButton);
         },
         "Habitat : \"/\" sépare les champs libres et ne peut pas faire partie d'une valeur."},
    };
    for (const Telling& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        SelectCell(c.row, 1);
        prompter.expect(AnswerWith(Answer::Ok));
        WithEditor([&](editor::EditForm& window) {
            if (c.system >= 0) {
                ChooseSystem(window, c.system);
            }
            c.act(window);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages().empty(); }, 60000));
            EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8(c.said)))
                << prompter.messages()[0].text.toStdString();
        });
    }
}

// A field or box with a length refuses a text too long for it, typed or pasted, whole and with a
// message that names it and counts the text; the field keeps what it held. Blanks do not count in
// an input box, which removes them.
TEST_F(EditFormTest, ATextTooLongForItsFieldIsRefusedWholeAndTold) {
    const struct {
        const char* name;
        int system; // -1: the system of row 1's entry
        std::function<QLineEdit*(editor::EditForm&)> field;
        QString given;
        bool pasted;
        const char* named;
        const char* counted; // the length as the field counts it, then its limit
    } cases[] = {
        {"count, pasted", -1, [](editor::EditForm& w) { return w.ChampCh1; }, "123456", true,
         "Number 1", "6 characters: this field takes at most 5."},
        {"count, a large paste", -1, [](editor::EditForm& w) { return w.ChampCh1; },
         QString(5000, QLatin1Char('7')), true, "Number 1",
         "5000 characters: this field takes at most 5."},
        {"period, typed", -1, [](editor::EditForm& w) { return w.ChampPeriode; }, "12", false,
         "Period", "2 characters: this field takes at most 1."},
        {"latitude, pasted", -1, [](editor::EditForm& w) { return w.ChampLatitude; }, "50.1234567",
         true, "Latitude", "10 characters: this field takes at most 9."},
        {"IFBL square, dotted, pasted", 8, [](editor::EditForm& w) { return w.EditBox[2]; },
         "F4.55.21", true, "IFBL", "8 characters without the blanks: this box takes at most 6."},
        {"IFBL square, blanks free", 8, [](editor::EditForm& w) { return w.EditBox[2]; },
         "F4 55 21 1", true, "IFBL", "7 characters without the blanks: this box takes at most 6."},
    };
    SelectCell(0, 1);
    const std::int64_t counter = CurrentCounter();
    const document::Record before = Stored(counter);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        WithEditor([&](editor::EditForm& window) {
            if (c.system >= 0) {
                ChooseSystem(window, c.system);
            }
            QLineEdit* field = c.field(window);
            field->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents(); // the focus selects the whole text
            const QString held = field->text();
            prompter.expect(AnswerWith(Answer::Ok));
            if (c.pasted) {
                Paste(field, c.given);
            } else {
                QTest::keyClick(field, Qt::Key_End);
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, c.given);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages().empty(); }, 60000));
            const QString& said = prompter.messages()[0].text;
            EXPECT_TRUE(said.contains(QLatin1String(c.named))) << said.toStdString();
            EXPECT_TRUE(said.contains(QLatin1String(c.counted))) << said.toStdString();
            // The message quotes the start of the text and stays a few lines long, whatever the
            // size of the paste.
            EXPECT_TRUE(said.contains(c.given.left(40))) << said.toStdString();
            EXPECT_LT(said.size(), 300) << said.toStdString();
            if (c.pasted) {
                EXPECT_EQ(field->text(), held);
            } else {
                EXPECT_EQ(field->text(), c.given.left(1));
            }
            EXPECT_EQ(prompter.messages().size(), 1U);
        });
        EXPECT_EQ(Stored(counter), before);
    }
}
