#include "../app/MainWindowFixture.h"
#include "../support/HangGuard.h"
#include "ImportFixture.h"
#include "exchange/GarminImportWindow.h"
#include "exchange/GarminOptionsDialog.h"
#include "exchange/GarminOptionsSample.h"
#include "exchange/ImportChooserWindow.h"
#include "platform/IniCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

namespace {

using document::Record;
using import_test::ImportTest;
using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::HangGuard;
using testing_support::ScriptedPrompter;

TEST(GarminOptionsSampleTest, SamplesCutFromTheExample) {
    const QString example = QStringLiteral("17-APR-02");
    EXPECT_EQ(exchange::CutSample(example, QStringLiteral("4"), QStringLiteral("3")),
              QStringLiteral("APR"));
    EXPECT_EQ(exchange::CutSample(example, QStringLiteral("1"), QStringLiteral("20")), example);
    EXPECT_EQ(exchange::CutSample(example, QStringLiteral("12"), QStringLiteral("3")), QString());
    EXPECT_EQ(exchange::CutSample(example, QStringLiteral("0"), QStringLiteral("3")), QString());
    EXPECT_FALSE(exchange::CutSample(example, QStringLiteral("x"), QStringLiteral("3")));
    EXPECT_FALSE(exchange::CutSample(example, QStringLiteral("1"), QStringLiteral("99999")));
    EXPECT_FALSE(exchange::CutSample(QString(), QStringLiteral("1"), QStringLiteral("3")));
}

TEST(GarminOptionsSampleTest, TheExampleIsTheFirstNonEmptyCell) {
    const std::vector<QStringList> items{{QStringLiteral("W"), QString()},
                                         {QStringLiteral("W"), QStringLiteral("second")}};
    EXPECT_EQ(exchange::FindExample(items, 1), QStringLiteral("second"));
    EXPECT_EQ(exchange::FindExample(items, 5), QString());
    EXPECT_FALSE(exchange::FindExample({}, 1));
}

class ImportWindowsTest : public ImportTest {};

TEST_F(ImportWindowsTest, TheChooserHandsItsChoiceThroughTheMailbox) {
    QLabel mailbox(QStringLiteral("7"));
    {
        exchange::frmImportation chooser(&mailbox);
        chooser.reject(); // the close box
        EXPECT_EQ(mailbox.text(), QLatin1String("-1"));
    }
    exchange::frmImportation chooser(&mailbox);
    chooser.cboImportation()->setCurrentIndex(12);
    EXPECT_EQ(chooser.lblImportation(3)->text(), platform::ResText(697));
    chooser.cmdImportation_Click(1);
    EXPECT_EQ(mailbox.text(), QLatin1String("12"));
    EXPECT_TRUE(exchange::Imports().ImportCoordFile.isEmpty());
    exchange::frmImportation again(&mailbox);
    EXPECT_EQ(again.cboImportation()->currentIndex(), 12);
}

TEST_F(ImportWindowsTest, TheChooserPreviewsThreeLines) {
    QLabel mailbox;
    exchange::frmImportation chooser(&mailbox);
    ScriptedPrompter prompter;
    prompter.expect(ChooseFile(WriteLines(QStringLiteral("one.txt"), {QStringLiteral("only")})));
    chooser.cmdImportation_Click(0);
    EXPECT_EQ(chooser.lblImportation(5)->text(), QLatin1String("only\n\n"));
    chooser.cmdImportation_Click(1);
    EXPECT_EQ(exchange::Imports().ImportCoordFile, path(QStringLiteral("one.txt")));
}

TEST_F(ImportWindowsTest, TheOptionsDialogOpensFromTheSettings) {
    exchange::objGraminImport s;
    s.DateImport = 7;
    s.DateField = QStringLiteral("Gone");
    exchange::frmGarminOptions dialog({QStringLiteral("Header"), QStringLiteral("Date")},
                                      {{QStringLiteral("Waypoint"), QStringLiteral("17-APR-02")}});
    dialog.Open(s);
    EXPECT_TRUE(dialog.optDate(2)->isChecked());
    EXPECT_EQ(dialog.cmbFieldDate()->currentIndex(), 0);
    EXPECT_EQ(dialog.txtDate()->displayText(), QLatin1String("____/__/__"));
    dialog.cmbFieldDate()->setCurrentIndex(1);
    dialog.DetTxtDateExemple();
    dialog.txtDateChar(0)->setText(QStringLiteral("4"));
    dialog.txtDateChar(1)->setText(QStringLiteral("3"));
    EXPECT_EQ(dialog.lblSampleDate()->text(), QLatin1String("APR"));
    dialog.SauveOptions();
    const exchange::objGraminImport stored = exchange::LoadGarminImportSettings();
    EXPECT_EQ(stored.DateImport, 2);
    EXPECT_EQ(stored.DateFixed, QLatin1String("____/__/__"));
    EXPECT_EQ(stored.DateField, QLatin1String("Date"));
    EXPECT_EQ(stored.DateBegin, 4);
}

TEST_F(ImportWindowsTest, TheWaypointWindowListsAndImports) {
    const QString file = WriteLines(QStringLiteral("wpt.txt"),
                                    {QStringLiteral("Grid\tLat/Lon hddd.ddddd\u00b0\t"),
                                     QStringLiteral("Datum\tWGS 84\t"), QString(),
                                     QStringLiteral("Header\tName\tDescription\tType\tPosition\t"),
                                     QStringLiteral("Waypoint\tA\tfirst\tx\tN50.5 E4.25\t"),
                                     QStringLiteral("Waypoint\tB\tsecond\tx\tN51.5 E4.25\t")});
    exchange::frmImportGarmin window(file, 0, {});
    EXPECT_EQ(window.cmbGrid()->currentIndex(), 0);
    EXPECT_EQ(window.LV()->columnCount(), 5);
    ASSERT_EQ(window.LV()->topLevelItemCount(), 2);
    EXPECT_EQ(window.LV()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(window.txtHeader()->toPlainText().startsWith(file));
    window.LV()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    window.cmdImportGarmin_Click(0);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(*Table().at(0).COMMENT, QLatin1String("A - first"));
}

TEST_F(ImportWindowsTest, AWrongFileTypeIsSaid) {
    ScriptedPrompter prompter;
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    exchange::frmImportGarmin window(
        WriteLines(QStringLiteral("x.txt"), {QStringLiteral("Route\tx")}), 0, {});
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, QLatin1String("Wrong file type!"));
    EXPECT_EQ(window.LV()->topLevelItemCount(), 0);
}

// After a read error the window keeps what it read before: the header lines, the grid, the datum
// and the waypoints of the lines before the faulty one.
TEST_F(ImportWindowsTest, AReadErrorKeepsWhatWasReadSoFar) {
    const QString grid = QStringLiteral("Grid\tMGRS\t");
    const QString datum = QStringLiteral("Datum\tWGS 84\t");
    const QString header = QStringLiteral("Header\tName\tDescription\tPosition\t");
    const QString waypoint = QStringLiteral("Waypoint\tA\tfirst\t31UES1234567890\t");
    struct Case {
        QStringList lines;
        int gridIndex;
        const char* datum;
        int headerLines; // lines of the file in the header box after the path
        int columns;
        int items;
    };
    const Case cases[] = {
        {{grid}, 3, "", 1, 0, 0},
        {{grid, datum}, 3, "WGS84", 2, 0, 0},
        {{grid, datum, QString()}, 3, "WGS84", 3, 0, 0},
        {{grid, datum, QString(), header, waypoint, QStringLiteral("Waypoint\t1\t2\t3\t4\t5")},
         3,
         "WGS84",
         3,
         4,
         1},
    };
    for (const Case& c : cases) {
        const QString file = WriteLines(QStringLiteral("short.txt"), c.lines);
        ScriptedPrompter prompter;
        prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
        exchange::frmImportGarmin window(file, 0, {});
        const QString where = c.lines.join(QLatin1Char('|'));
        ASSERT_EQ(prompter.messages().size(), 1U) << where.toStdString();
        EXPECT_TRUE(prompter.messages()[0].text.startsWith(QStringLiteral("Error ")))
            << prompter.messages()[0].text.toStdString();
        EXPECT_EQ(window.cmbGrid()->currentIndex(), c.gridIndex) << where.toStdString();
        EXPECT_EQ(window.lblDatum()->text(), QLatin1String(c.datum)) << where.toStdString();
        const QStringList shown = window.txtHeader()->toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(shown.size(), 1 + c.headerLines) << where.toStdString();
        EXPECT_EQ(shown[0].trimmed(), file);
        EXPECT_EQ(shown[1].trimmed(), grid.trimmed());
        EXPECT_EQ(window.LV()->columnCount() > 1 ? window.LV()->columnCount() : 0, c.columns)
            << where.toStdString();
        EXPECT_EQ(window.LV()->topLevelItemCount(), c.items) << where.toStdString();
    }
}

// The fixture of the window tests: a MapSource export of twenty waypoints whose descriptions end
// with a date, "relevé du 01/06/2009".
QString WaypointFixture() {
    return QStringLiteral(DOVAZOV_FIXTURES "/windows/waypoints.txt");
}

// Clicks the check box of a row of the waypoint list, as the user ticks or unticks it.
void ClickCheckBox(QTreeWidget& list, QTreeWidgetItem* item) {
    list.scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
}

// The names and descriptions of the waypoints land whole in the free text of a document with free
// fields, the dates of the descriptions with them, and stay so through a save and a new reading.
TEST_F(ImportWindowsTest, WaypointTextsLandWholeInTheFreeText) {
    ScriptedPrompter prompter;
    const QString survey = path(QStringLiteral("survey.deg"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DOVAZOV_FIXTURES "/windows/survey.deg"), survey));
    ASSERT_TRUE(Open(survey));
    const int fieldCount = document::Document().FreeFieldCount;
    ASSERT_EQ(fieldCount, 2);
    const int before = RowCount();

    exchange::frmImportGarmin window(WaypointFixture(), 0, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeWidget& list = *window.LV();
    ASSERT_EQ(list.topLevelItemCount(), 20);
    ClickCheckBox(list, list.topLevelItem(1)); // W002 unticked
    ASSERT_EQ(list.topLevelItem(1)->checkState(0), Qt::Unchecked);
    QStringList expected;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        if (i != 1) {
            expected.append(list.topLevelItem(i)->text(1) + QStringLiteral(" - ") +
                            list.topLevelItem(i)->text(2));
        }
    }
    QTest::mouseClick(window.cmdImportGarmin(0), Qt::LeftButton);
    ASSERT_FALSE(window.isVisible());

    ASSERT_TRUE(document::SauveDeg(survey, false, Texts()));
    ASSERT_TRUE(Open(survey));
    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(before + expected.size()));
    EXPECT_EQ(expected.first(),
              QString::fromUtf8("W001 - Bois de la Houssière - relevé du 01/06/2009"));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Record& row = rows[static_cast<std::size_t>(before + i)];
        const document::CommentParts parts = document::SplitComment(
            row.COMMENT.value_or(QString()), document::Document().FreeFieldSeparator, fieldCount);
        EXPECT_EQ(parts.values, QStringList(fieldCount, QString())) << i;
        EXPECT_EQ(parts.freeText, expected[i]) << i;
    }
}

// A waypoint file cut inside its last position: the window shows W010 checked without a
// position. It is left out, and said to be, once the others are in.
TEST_F(ImportWindowsTest, CheckedWaypointsWithoutAPositionAreNamedOnceImported) {
    const QByteArray whole = ReadBytes(WaypointFixture());
    const qsizetype cut = whole.indexOf("N50 16.440 E5");
    ASSERT_GT(cut, 0);
    const QString file = WriteFile(QStringLiteral("cut.txt"), whole.left(cut + 6));

    ScriptedPrompter prompter;
    exchange::frmImportGarmin window(file, 0, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeWidget& list = *window.LV();
    ASSERT_EQ(list.topLevelItemCount(), 10);
    QTreeWidgetItem* last = list.topLevelItem(9);
    EXPECT_EQ(last->text(1), QLatin1String("W010"));
    EXPECT_EQ(last->checkState(0), Qt::Checked);
    EXPECT_EQ(last->text(4), QString());
    // W009 unticked and ticked again, W008 unticked: the user's choice is not reported.
    ClickCheckBox(list, list.topLevelItem(8));
    ClickCheckBox(list, list.topLevelItem(8));
    ClickCheckBox(list, list.topLevelItem(7));
    ASSERT_EQ(list.topLevelItem(8)->checkState(0), Qt::Checked);
    ASSERT_EQ(list.topLevelItem(7)->checkState(0), Qt::Unchecked);

    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    QTest::mouseClick(window.cmdImportGarmin(0), Qt::LeftButton);
    EXPECT_EQ(RowCount(), 8);
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    EXPECT_TRUE(text.contains(QLatin1String("W010: no position"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("W008"))) << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("no position")), 1) << text.toStdString();
}

// The fixed altitude goes into the free field of every imported record: its box refuses, as it is
// typed or pasted, a character the distribution file cannot hold, naming it, as the document's own
// boxes do; it takes a pasted text whole, and Ok refuses one longer than the settings file keeps
// rather than cutting it.
TEST_F(ImportWindowsTest, TheFixedAltitudeBoxKeepsWhatTheFileCanHoldAndAllOfIt) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok)); // the typed ż
    prompter.expect(AnswerWith(platform::Answer::Ok)); // the text too long for the settings
    const HangGuard guard("the waypoint import options");
    exchange::frmImportGarmin window(WaypointFixture(), 0, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString longTail(40000, QLatin1Char('5')); // beyond Qt's default limit of 32,767
    const QString kept = QStringLiteral("12") + longTail.left(platform::kMaxIniValueLength - 2);
    QString shown;
    bool openAfterTooLong = false;
    const app_test::WhenModal user([&](QWidget* dialog) {
        auto* options = qobject_cast<exchange::frmGarminOptions*>(dialog);
        if (options == nullptr) {
            ADD_FAILURE() << "not the options dialog: " << dialog->metaObject()->className();
            dialog->close();
            return;
        }
        QTest::mouseClick(options->optAltitude(1), Qt::LeftButton, {}, QPoint(4, 4));
        QLineEdit* box = options->txtAltitude();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        for (const char32_t c : QString::fromUtf8("1ż2").toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                            QString::fromUcs4(&c, 1));
            QApplication::sendEvent(box, &press);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.messages().size() == 1; }, 60000));
        QGuiApplication::clipboard()->setText(longTail);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        shown = box->text();
        const QList<QPushButton*> buttons = options->findChildren<QPushButton*>();
        const auto ok = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton* b) {
            return b->text() == QLatin1String("&Ok");
        });
        ASSERT_NE(ok, buttons.end());
        QTest::mouseClick(*ok, Qt::LeftButton);
        openAfterTooLong = options->isVisible();
        box->selectAll();
        QGuiApplication::clipboard()->setText(kept);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(*ok, Qt::LeftButton);
    });
    QTest::mouseClick(window.cmdImportGarmin(2), Qt::LeftButton); // Options
    EXPECT_TRUE(user.done);
    EXPECT_EQ(shown, QStringLiteral("12") + longTail);
    EXPECT_TRUE(openAfterTooLong);
    ASSERT_EQ(prompter.messages().size(), 2U);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8("\"ż\" (U+017C)")))
        << prompter.messages()[0].text.toStdString();
    EXPECT_TRUE(prompter.messages()[1].text.contains(QStringLiteral("40002")))
        << prompter.messages()[1].text.toStdString();
    const exchange::objGraminImport stored = exchange::LoadGarminImportSettings();
    EXPECT_EQ(stored.AltitudeImport, 1);
    EXPECT_EQ(stored.AltitudeFixed, kept);
}

} // namespace
