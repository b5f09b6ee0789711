/*
 * Tests the datum chooser window and the check of a chosen datum code. The fixture fills a small
 * datum table and then fills the window's list from it, so each list test starts from four rows in
 * table order. The tests then drive the window's buttons, preselection, header clicks, resizing
 * and modal run, and read back the returned code. One test loads the real datum table instead and
 * checks, on screen, that cells are not cut. The datum table is shared state, so each test resets
 * it before it ends.
 */
#include "app/frmDatum.h"

#include "../support/RealDatums.h"
#include "../support/TempSettings.h"
#include "DatumFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using app::DatumChoice;
using app::frmDatum;

// Reads column 0 of every top-level row in the order the list now shows them, padding blanks
// included, so the tests can compare sort orders.
QStringList Codes(const frmDatum& window) {
    QStringList codes;
    for (int i = 0; i < window.ListView1->topLevelItemCount(); ++i) {
        codes << window.ListView1->topLevelItem(i)->text(0);
    }
    return codes;
}

// SetUp fills the datum table before RempliListesDatums because the list is built from that table.
// TearDown resets it so the next test does not see these rows.
class DatumChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::FillSmallDatumTable();
        app::RempliListesDatums(window_);
    }
    void TearDown() override { geodesy::ResetDatumState(); }

    frmDatum window_;
};

TEST_F(DatumChooserTest, OneRowPerDatumInTableOrder) {
    EXPECT_EQ(window_.windowTitle(), "Datum");
    EXPECT_EQ(window_.cmdDatum[0]->text(), "&Ok");
    EXPECT_EQ(window_.cmdDatum[1]->text(), "&Close");
    QStringList headers;
    for (int i = 0; i < window_.ListView1->columnCount(); ++i) {
        headers << window_.ListView1->headerItem()->text(i);
    }
    EXPECT_EQ(headers, QStringList({"Code", "Name", "Usage", "Ellipsoid", "dx", "dy", "dz"}));
    // Codes are compared at their stored width of five characters, so shorter codes keep their
    // trailing blanks.
    EXPECT_EQ(Codes(window_), QStringList({"ABC  ", "EUR-M", "NTF  ", "WGS84"}));
    const QTreeWidgetItem* eurM = window_.ListView1->topLevelItem(1);
    EXPECT_EQ(eurM->text(1), "European 1950");
    EXPECT_EQ(eurM->text(2), "Area of European 1950");
    EXPECT_EQ(eurM->text(3), "International 1924");
    EXPECT_EQ(eurM->text(4), "-87");
    EXPECT_EQ(eurM->text(5), "-98");
    EXPECT_EQ(eurM->text(6), "121.5");
}

// Preselect is given "ABC" and still selects the row "ABC  ". Ok then returns the code as the row
// holds it, blanks and all.
TEST_F(DatumChooserTest, OkReturnsTheSelectedCodeWithItsBlanks) {
    window_.Preselect("ABC");
    window_.cmdDatum_Click(0);
    EXPECT_EQ(window_.Code, "ABC  ");
    EXPECT_FALSE(window_.isVisible());
}

// Close empties Code even after an Ok has set it. Escape, through reject, does the same.
TEST_F(DatumChooserTest, CloseAndEscapeReturnNothing) {
    window_.Preselect("NTF");
    window_.cmdDatum_Click(0);
    window_.cmdDatum_Click(1);
    EXPECT_EQ(window_.Code, "");

    window_.cmdDatum_Click(0);
    window_.show();
    window_.reject(); // Escape
    EXPECT_EQ(window_.Code, "");
    EXPECT_FALSE(window_.isVisible());
}

// Unlike Close, the close box is refused: the window only hides. The code from the earlier Ok
// stays, and the newer selection is kept for the next showing.
TEST_F(DatumChooserTest, TheCloseBoxLeavesTheEarlierCode) {
    window_.Preselect("NTF");
    window_.cmdDatum_Click(0);
    window_.Preselect("WGS84");
    window_.show();
    EXPECT_FALSE(window_.close()); // the closing is cancelled: the window stays loaded
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(window_.Code, "NTF  ");
    EXPECT_EQ(window_.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(window_.ListView1->selectedItems().front()->text(0), "WGS84");
}

// A Code set beforehand does not survive an Ok with no row selected.
TEST_F(DatumChooserTest, OkWithoutASelectionReturnsNothing) {
    window_.Code = "NTF  ";
    window_.cmdDatum_Click(0);
    EXPECT_EQ(window_.Code, "");
}

TEST_F(DatumChooserTest, PreselectionComparesTrimmedCodesAndKeepsTheSelectionOtherwise) {
    window_.Preselect("  NTF ");
    EXPECT_EQ(window_.ListView1->selectedItems().front()->text(0), "NTF  ");
    // A code that matches no row leaves the selection made by the previous call in place.
    window_.Preselect("XYZ");
    ASSERT_EQ(window_.ListView1->selectedItems().size(), 1);
    EXPECT_EQ(window_.ListView1->selectedItems().front()->text(0), "NTF  ");
}

// Each click flips the direction, whichever column is clicked. The third click, on another column,
// therefore sorts descending again.
TEST_F(DatumChooserTest, HeaderClicksReverseTheDirectionWhateverTheColumn) {
    window_.ListView1_ColumnClick(0);
    EXPECT_EQ(Codes(window_), QStringList({"WGS84", "NTF  ", "EUR-M", "ABC  "}));
    window_.ListView1_ColumnClick(0);
    EXPECT_EQ(Codes(window_), QStringList({"ABC  ", "EUR-M", "NTF  ", "WGS84"}));
    window_.ListView1_ColumnClick(1); // by name, and the direction reverses again
    EXPECT_EQ(Codes(window_), QStringList({"WGS84", "NTF  ", "EUR-M", "ABC  "}));
    // The preselection walks the rows in their sorted order.
    window_.Preselect("EUR-M");
    window_.cmdDatum_Click(0);
    EXPECT_EQ(window_.Code, "EUR-M");
}

TEST_F(DatumChooserTest, RunShowsModallyAndReturnsTheChoice) {
    // The timer fires inside the modal loop that RunDatumChooser enters, so the window is checked
    // while it is modal and shown.
    QTimer::singleShot(0, &window_, [this] {
        EXPECT_TRUE(window_.isModal());
        EXPECT_TRUE(window_.isVisible());
        window_.cmdDatum_Click(0);
    });
    EXPECT_EQ(app::RunDatumChooser(window_, "WGS84"), "WGS84");

    // The close box returns the code of the earlier Ok, WGS84, not the preselected ABC.
    QTimer::singleShot(0, &window_, [this] { window_.close(); });
    EXPECT_EQ(app::RunDatumChooser(window_, "ABC"), "WGS84"); // close box: the earlier code
}

TEST_F(DatumChooserTest, ResizingLaysOutOnlyLargeWindows) {
    // At 800 by 500, Ok ends 3 pixels from the right and bottom edges. Close sits 6 pixels above
    // Ok. The list takes the full height and the width left of the buttons less 6.
    window_.resize(800, 500);
    window_.Form_Resize();
    const QPushButton* ok = window_.cmdDatum[0];
    const QPushButton* close = window_.cmdDatum[1];
    EXPECT_EQ(ok->x() + ok->width(), 800 - 3);
    EXPECT_EQ(ok->y() + ok->height(), 500 - 3);
    EXPECT_EQ(close->y() + close->height(), ok->y() - 6);
    EXPECT_EQ(window_.ListView1->height(), 500);
    EXPECT_EQ(window_.ListView1->width(), 800 - ok->width() - 6);

    const QRect before = ok->geometry();
    window_.resize(200, 500); // below 4000 twips wide: nothing moves
    window_.Form_Resize();
    EXPECT_EQ(ok->geometry(), before);
}

// The text a cell of `list` shows: its value elided, as the list draws it, to the width of the
// cell within its text margins.
QString Shown(const QTreeWidget& list, const QTreeWidgetItem& item, int column) {
    // The margin is the style's focus-frame margin plus one, taken off each side of the section.
    // Eliding at that width reproduces what the cell draws.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int width = list.header()->sectionSize(column) - 2 * margin;
    return list.fontMetrics().elidedText(item.text(column), list.textElideMode(), width);
}

// At the size it opens with, on the real datum table, the chooser shows the values of its columns
// whole, the shifts of the last column included; the list scrolls sideways for them. Only a value
// wider than the whole list (a long area of use) is cut, to the list's width.
TEST(DatumChooserColumns, TheColumnsShowTheirValuesWholeAtTheOpeningSize) {
    testing_support::TempSettings settings;
    ASSERT_EQ(testing_support::LoadRealDatums(), document::DatumLoad::Loaded);
    frmDatum window;
    app::RempliListesDatums(window);
    QTreeWidget* list = window.ListView1;
    for (const char* code : {"EUR-M", "ADI-A"}) {
        SCOPED_TRACE(code);
        window.Preselect(QString::fromLatin1(code));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents(); // the columns fit the rows in view
        const QRect view = list->viewport()->rect();
        int rowsChecked = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem& item = *list->topLevelItem(i);
            // Only rows inside the viewport are checked, because the columns are fitted to the
            // rows in view.
            if (!view.intersects(list->visualItemRect(&item))) {
                continue;
            }
            ++rowsChecked;
            for (int column = 0; column < list->columnCount(); ++column) {
                // A value wider than the whole viewport cannot be shown whole. Its column must
                // still span at least the viewport's width.
                if (list->fontMetrics().horizontalAdvance(item.text(column)) > view.width()) {
                    EXPECT_GE(list->header()->sectionSize(column), view.width());
                    continue;
                }
                EXPECT_EQ(Shown(*list, item, column), item.text(column))
                    << item.text(0).toStdString() << " column " << column;
            }
        }
        // Requiring more than five checked rows keeps the test from passing on an empty or hidden
        // list.
        EXPECT_GT(rowsChecked, 5);
        window.hide();
    }
    const QTreeWidgetItem& eurM = *list->findItems(QStringLiteral("EUR-M"), Qt::MatchExactly)[0];
    EXPECT_EQ(eurM.text(6), QStringLiteral("-121"));
    geodesy::ResetDatumState();
}

// Modes 2 and 3 count as UTM or MGRS here: ABC is refused in both and accepted in 0 and 1. The
// index is the row's place in table order counted from 1, and it is 0 when there is no match.
TEST(DatumChoiceProtocol, UtmAndMgrsNeedUsageLevelTwo) {
    app_test::FillSmallDatumTable();
    struct Case {
        const char* code;
        int inputMode;
        DatumChoice::Outcome outcome;
        int index;
    };
    const Case cases[] = {
        {"", 2, DatumChoice::Outcome::Unchanged, 0},
        {"ABC  ", 0, DatumChoice::Outcome::Accepted, 1},
        {"ABC  ", 1, DatumChoice::Outcome::Accepted, 1},
        {"ABC  ", 2, DatumChoice::Outcome::Refused, 1},
        {"ABC  ", 3, DatumChoice::Outcome::Refused, 1},
        {"NTF  ", 3, DatumChoice::Outcome::Accepted, 3},
        {"EUR-M", 2, DatumChoice::Outcome::Accepted, 2},
        {"ABC", 0, DatumChoice::Outcome::NotFound, 0}, // five characters, exactly
        {"XYZ  ", 0, DatumChoice::Outcome::NotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " mode " + std::to_string(c.inputMode));
        const DatumChoice choice = app::CheckDatumChoice(c.code, app::IsUtmOrMgrs(c.inputMode));
        EXPECT_EQ(choice.outcome, c.outcome);
        EXPECT_EQ(choice.index, c.index);
    }
    // An accepted choice hands back the code as given, trailing blanks kept.
    EXPECT_EQ(app::CheckDatumChoice("NTF  ", false).code, "NTF  ");
    geodesy::ResetDatumState();
}

} // namespace
