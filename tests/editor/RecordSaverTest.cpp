/*
 * Tests SauveEcran, which writes the editor's input frame back to the current row. The fixture
 * stores one row, sets three periods and two pivot years, and opens the editor on that row. Each
 * test types into controls and calls Save, which returns 0 on success, kSaveRefused when a check
 * fails, or another error number. A refusal shows a message and beeps unless Silence is set, asks
 * for focus on the failing field, and leaves the stored row and the edits as they were. Other
 * cases cover dates, numbers, the comment, the rebuilt coordinate text, a failed write and a
 * missing current row.
 */
#include "editor/RecordSaver.h"

#include "EditorFixture.h"
#include "common/AppError.h"
#include "editor/DatumChoice.h"

namespace {

using editor::Control;
using platform::Answer;
using platform::Icon;
using testing_support::AnswerWith;

class RecordSaverTest : public editor_test::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        document::Document().PeriodOption = 2; // three periods
        // With pivots 1980 and 2000, a 1999 date falls in period 2, which the period test below
        // relies on.
        document::Document().PivotYear1 = 1980;
        document::Document().PivotYear2 = 2000;
        editor_test::Row row{QStringLiteral("deg 50.5 4.5"), QStringLiteral("EUR-M"),
                             QStringLiteral("old")};
        row.latitude = 50.5F;
        row.longitude = 4.5F;
        row.n1 = 5;
        counter_ = Add(row);
        // Each test starts from the window opened on this row with nothing changed.
        OpenOn(counter_);
    }
    // Returns 0 on success, kSaveRefused when a check fails, and any other value for an error.
    int Save() { return editor::SauveEcran(state(), host_); }

    std::int64_t counter_ = 0;
};

// A field typed and the save that refuses it.
struct Refusal {
    Control field;
    const char* typed;
    const char* message;
    // The longitude range message is the only one here shown with Icon::None.
    Icon icon;
};

TEST_F(RecordSaverTest, EachRefusalSaysWhyKeepsTheEditsAndWritesNothing) {
    // Month 13 and day 32 are refused, while 1998/02/31 passes further down. Latitude 90.6 is
    // refused, where 90.5 is written below. Values too big for their type, such as 40000, 1e999 or
    // 99999, still give the range message. Number 1 and Number 2 refuse values outside a 32-bit
    // integer.
    const Refusal refusals[] = {
        {Control::ChampAnnee, "1998/13/01", "Date invalide", Icon::Exclamation},
        {Control::ChampAnnee, "1998/01/32", "Date invalide", Icon::Exclamation},
        {Control::ChampPeriode, "4", "La période doit être comprise entre 1 et 3",
         Icon::Exclamation},
        {Control::ChampPeriode, "", "La période doit être comprise entre 1 et 3",
         Icon::Exclamation},
        {Control::ChampLatitude, "90.6", "La latitude doit être comprise entre -90° et +90°",
         Icon::Exclamation},
        {Control::ChampLatitude, "91.5", "La latitude doit être comprise entre -90° et +90°",
         Icon::Exclamation},
        // Beyond a 16-bit integer: the range message too, not the error box.
        {Control::ChampLatitude, "40000", "La latitude doit être comprise entre -90° et +90°",
         Icon::Exclamation},
        {Control::ChampLatitude, "1e999", "La latitude doit être comprise entre -90° et +90°",
         Icon::Exclamation},
        {Control::ChampLongitude, "-180.6", "La longitude doit être comprise entre -180° et +180°",
         Icon::None},
        {Control::ChampLongitude, "99999", "La longitude doit être comprise entre -180° et +180°",
         Icon::None},
        {Control::ChampPeriode, "99999", "La période doit être comprise entre 1 et 3",
         Icon::Exclamation},
        // A coordinate that is no number, or one alone: never read as 0.
        {Control::ChampLatitude, "abc",
         "Latitude: \"abc\" n'est pas un nombre.\rTapez une latitude, ou videz les deux champs "
         "pour un enregistrement sans position.",
         Icon::Exclamation},
        {Control::ChampLongitude, "",
         "Longitude: le champ est vide.\rTapez une longitude, ou videz les deux champs pour un "
         "enregistrement sans position.",
         Icon::Exclamation},
        // Counts beyond their 32-bit field.
        {Control::ChampCh1, "9e99", "Number 1: -2147483648 ... 2147483647", Icon::Exclamation},
        {Control::ChampCh2, "3e9", "Number 2: -2147483648 ... 2147483647", Icon::Exclamation},
    };
    // Snapshot of the stored row, which no refusal may change.
    const document::Record stored = Stored(counter_);
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.typed);
        // Reopening resets the frame, so the previous case's typed value does not carry over.
        OpenOn(counter_);
        Type(r.field, QString::fromUtf8(r.typed));
        // Counted before the save, so each refusal must add exactly one beep.
        const int beeps = prompter_.beeps();
        prompter_.expect(AnswerWith(Answer::Ok));
        EXPECT_EQ(Save(), editor::kSaveRefused);
        ASSERT_FALSE(prompter_.messages().empty());
        EXPECT_EQ(prompter_.messages().back().text, QString::fromUtf8(r.message));
        EXPECT_EQ(prompter_.messages().back().icon, r.icon);
        EXPECT_EQ(prompter_.beeps(), beeps + 1);
        EXPECT_EQ(state().focusRequest, r.field);
        EXPECT_EQ(Stored(counter_), stored);
        // The edit stays, and stays to be saved: a second save refuses it again.
        EXPECT_EQ(text(r.field), QString::fromUtf8(r.typed));
        EXPECT_TRUE(state().changed);
        prompter_.expect(AnswerWith(Answer::Ok));
        EXPECT_EQ(Save(), editor::kSaveRefused);
    }
}

// With Silence set, the message is still shown but no beep is made.
TEST_F(RecordSaverTest, RefusalsBeepOnlyWithoutSilence) {
    platform::Settings().Silence = 1;
    Type(Control::ChampLatitude, QStringLiteral("95"));
    prompter_.expect(AnswerWith(Answer::Ok));
    EXPECT_EQ(Save(), editor::kSaveRefused);
    EXPECT_EQ(prompter_.beeps(), 0);
}

// The date is checked before the latitude, so two bad fields give one message with the focus on
// the date.
TEST_F(RecordSaverTest, OnlyTheFirstFailingCheckIsReported) {
    Type(Control::ChampAnnee, QStringLiteral("1998/13/01"));
    Type(Control::ChampLatitude, QStringLiteral("95"));
    prompter_.expect(AnswerWith(Answer::Ok));
    EXPECT_EQ(Save(), editor::kSaveRefused);
    EXPECT_EQ(prompter_.messages().size(), 1U);
    EXPECT_EQ(state().focusRequest, Control::ChampAnnee);
}

// Both edits survive the refusal. Once the latitude is right, a single write stores 45 and n1 7,
// and changed clears.
TEST_F(RecordSaverTest, ARefusedRowIsWrittenOnceTheFieldIsRight) {
    Type(Control::ChampLatitude, QStringLiteral("95"));
    Type(Control::ChampCh1, QStringLiteral("7"));
    prompter_.expect(AnswerWith(Answer::Ok));
    ASSERT_EQ(Save(), editor::kSaveRefused);
    Type(Control::ChampLatitude, QStringLiteral("45"));
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(Stored(counter_).LATITUDE, 45.0F);
    EXPECT_EQ(Stored(counter_).N1, 7);
    EXPECT_FALSE(state().changed);
    EXPECT_EQ(host_.rowsWritten, 1);
}

TEST_F(RecordSaverTest, NothingChangedWritesNothing) {
    // n1 is changed behind the editor. A save with no edit returns 0 and leaves 99, so an
    // unchanged frame is not written.
    SQLite::Statement spoil(document::WorkDb(), "UPDATE DOVAZOV SET N1 = 99");
    spoil.exec();
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(Stored(counter_).N1, 99);
    EXPECT_TRUE(prompter_.messages().empty());
}

// Month 00, day 00 and 31 February pass. The all-underscore mask is stored as an empty string, and
// partial masks are stored as typed.
TEST_F(RecordSaverTest, DatesThatPassAndWhatIsStored) {
    const std::pair<const char*, const char*> cases[] = {
        {"1998/00/00", "1998/00/00"}, {"1998/02/31", "1998/02/31"}, {"____/__/__", ""},
        {"1998/05/__", "1998/05/__"}, {"1998/__/__", "1998/__/__"},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        Type(Control::ChampAnnee, QString::fromLatin1(typed));
        EXPECT_EQ(Save(), 0);
        EXPECT_EQ(Stored(counter_).DATE, QString::fromLatin1(stored));
    }
}

// Period 9 alone would be refused, but the date's period, 2, replaces it first and is shown in the
// field.
TEST_F(RecordSaverTest, ADateGivesThePeriodBeforeThePeriodIsChecked) {
    Type(Control::ChampPeriode, QStringLiteral("9"));
    Type(Control::ChampAnnee, QStringLiteral("1999/05/01"));
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(Stored(counter_).PERIOD, 2);
    EXPECT_EQ(text(Control::ChampPeriode), QStringLiteral("2"));
}

// Commas read as decimal points: 90,5 gives 90.5, and 12,5 gives 12. A count that is no number,
// abc, stores 0 instead of refusing. The comment joins x and an empty value with '/', then the
// free text with CRLF turned to LF: x//a\nb.
TEST_F(RecordSaverTest, TheFieldsAsTheyAreWritten) {
    SetFreeFields({QStringLiteral("A"), QStringLiteral("B")},
                  {QStringLiteral("First"), QStringLiteral("Second")});
    OpenOn(counter_);
    Type(Control::ChampLatitude, QStringLiteral("90,5"));
    Type(Control::ChampLongitude, QStringLiteral("-4,25"));
    Type(Control::ChampCh1, QStringLiteral("12,5"));
    Type(Control::ChampCh2, QStringLiteral("abc"));
    Type(Control::ChampSex, QStringLiteral("M"));
    Type(Control::ChampPeriode, QStringLiteral("2.5")); // the nearest whole number, halves even
    Type(Control::ChampLibre, QStringLiteral("a\r\nb"));
    state().freeFieldValues = {QStringLiteral("x"), QString()};
    ASSERT_EQ(Save(), 0);
    const document::Record row = Stored(counter_);
    EXPECT_EQ(row.LATITUDE, 90.5F);
    EXPECT_EQ(row.LONGITUDE, -4.25F);
    EXPECT_EQ(row.N1, 12);
    EXPECT_EQ(row.N2, 0);
    EXPECT_EQ(row.SEX, QStringLiteral("M"));
    EXPECT_EQ(row.PERIOD, 2);
    EXPECT_EQ(row.COMMENT, QStringLiteral("x//a\nb"));
}

// SetUp configures no free fields, so the comment holds the free text alone.
TEST_F(RecordSaverTest, WithoutFreeFieldsTheCommentIsTheFreeText) {
    Type(Control::ChampLibre, QStringLiteral("seen twice"));
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(Stored(counter_).COMMENT, QStringLiteral("seen twice"));
}

// Loading splits the comment on '/', so a value holding '/' is refused. The message names the
// field by its label, and the stored comment stays old.
TEST_F(RecordSaverTest, AFreeFieldValueHoldingTheSeparatorIsRefusedByName) {
    SetFreeFields({QStringLiteral("A"), QStringLiteral("B")},
                  {QStringLiteral("Habitat"), QStringLiteral("Altitude")});
    OpenOn(counter_);
    state().freeFieldValues = {QStringLiteral("pond"), QStringLiteral("100/200")};
    state().markChanged();
    prompter_.expect(AnswerWith(Answer::Ok));
    EXPECT_EQ(Save(), editor::kSaveRefused);
    // Named, in the program's language.
    EXPECT_TRUE(prompter_.messages().back().text.startsWith(QStringLiteral("Altitude : \"/\" ")));
    EXPECT_EQ(Stored(counter_).COMMENT, QStringLiteral("old"));
    EXPECT_TRUE(state().changed);
}

// A stored entry the editor cannot read is written back while the user leaves it alone; once its
// datum is chosen it is the user's entry, and checked as typed.
TEST_F(RecordSaverTest, AnUnreadableStoredEntryIsCheckedOnceItsDatumIsChosen) {
    // Its stored text has latitude 95. Left alone, it is written back, and the n1 edit is saved
    // with it.
    editor_test::Row row{QStringLiteral("deg 95 4"), QStringLiteral("EUR-M")};
    row.latitude = 50.5F;
    row.longitude = 4.5F;
    const std::int64_t counter = Add(row);
    OpenOn(counter);
    Type(Control::ChampCh1, QStringLiteral("7"));
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(Stored(counter).N1, 7);

    // The chosen code carries trailing blanks; the conversion after the choice shows one OK
    // message.
    host_.chosenCode = QStringLiteral("NTF  ");
    prompter_.expect(AnswerWith(Answer::Ok)); // the conversion with the new datum
    editor::cmdChangeDatum_Click(state(), host_);
    Type(Control::ChampCh1, QStringLiteral("8"));
    state().focusRequest = Control::None; // the window gave box 1 the focus
    prompter_.expect(AnswerWith(Answer::Ok));
    // Now the entry counts as typed and is refused. Both messages are ResText(531), and n1 and
    // DATUM stay as stored.
    EXPECT_EQ(Save(), editor::kSaveRefused);
    ASSERT_EQ(prompter_.messages().size(), 2U);
    for (const platform::MessageRequest& message : prompter_.messages()) {
        EXPECT_EQ(message.text, platform::ResText(531));
    }
    EXPECT_EQ(Stored(counter).N1, 7);
    EXPECT_EQ(Stored(counter).DATUM, QStringLiteral("EUR-M"));
}

TEST_F(RecordSaverTest, DatumAndOriginalAreRebuiltOnlyWhenTheLastBoxHoldsAValue) {
    struct Case {
        int mode;
        const char* boxes[3];
        const char* original;
    };
    const Case cases[] = {
        {8, {"", "", "G33643"}, "ifb G33643"},
        {2, {"31U", "500000", "5500000"}, "utm 31U 500000 5500000"},
        {0, {"", "+50.12345", "+004.56789"}, "deg +50.12345 +004.56789"},
        {5, {"", "TQ", "3080"}, "bng TQ 3080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        // ORIGINAL is rebuilt from the system code and the non-empty boxes, each after one blank:
        // under mode 8, boxes empty, empty and G33643 give ifb G33643. DATUM takes the label
        // shown.
        editor::cmbSystem_Click(state(), c.mode);
        for (int i = 0; i < 3; ++i) {
            state().setText(editor::EditBoxControl(i), QString::fromLatin1(c.boxes[i]));
        }
        ASSERT_EQ(Save(), 0);
        EXPECT_EQ(Stored(counter_).ORIGINAL, QString::fromLatin1(c.original));
        EXPECT_EQ(Stored(counter_).DATUM, state().lblDatum);
    }
    // Box 2 empty: the stored coordinate text stays, whatever the other boxes hold.
    editor::cmbSystem_Click(state(), 2);
    // Mode 2 with box 2 left empty keeps the text and datum stored by the bng case.
    Type(Control::EditBox0, QStringLiteral("32"));
    Type(Control::EditBox1, QStringLiteral("400000"));
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(Stored(counter_).ORIGINAL, QStringLiteral("bng TQ 3080"));
    EXPECT_EQ(Stored(counter_).DATUM, QStringLiteral("OGB-M"));
}

// Deleting every row makes the write fail: the result is neither 0 nor kSaveRefused, one error box
// appears, and the edit still counts as changed.
TEST_F(RecordSaverTest, AFailedWriteShowsTheErrorBoxAndKeepsTheEdits) {
    Type(Control::ChampCh1, QStringLiteral("7"));
    SQLite::Statement gone(document::WorkDb(), "DELETE FROM DOVAZOV");
    gone.exec();
    prompter_.expect(AnswerWith(Answer::Ok));
    const int result = Save();
    EXPECT_NE(result, 0);
    EXPECT_NE(result, editor::kSaveRefused);
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_TRUE(
        prompter_.messages()[0].text.contains(QStringLiteral("Erreur pendant la sauvegarde.")))
        << prompter_.messages()[0].text.toStdString();
    EXPECT_TRUE(state().changed);
}

TEST_F(RecordSaverTest, WithoutACurrentRowTheSaveSaysSoAndFails) {
    Type(Control::ChampCh1, QStringLiteral("7"));
    Records().moveLast();
    // Past the last row there is no current record: two messages are answered and the save returns
    // kNoCurrentRecord.
    Records().moveNext(); // past the end
    prompter_.expect(AnswerWith(Answer::Ok));
    prompter_.expect(AnswerWith(Answer::Ok));
    EXPECT_EQ(Save(), common::kNoCurrentRecord);
    EXPECT_EQ(prompter_.messages()[0].text, QStringLiteral("Erreur! [recordset BOF or EOF]"));
    EXPECT_TRUE(prompter_.messages()[1].text.startsWith(QStringLiteral("Error 3021")));
}

} // namespace
