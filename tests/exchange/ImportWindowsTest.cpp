#include "../app/MainWindowFixture.h"
#include "../support/HangGuard.h"
#include "ImportFixture.h"
#include "exchange/GarminImportWindow.h"
#include "exchange/GarminOptionsDialog.h"
#include "exchange/GarminOptionsSample.h"
#include "exchange/GpsWaypointModel.h"
#include "exchange/ImportChooserWindow.h"
#include "exchange/ImportCommands.h"
#include "platform/IniCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <utility>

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

// The text a cell of the waypoint list shows, and the check mark of a row.
QString Shown(const QTableView& list, int row, int column) {
    return list.model()->index(row, column).data().toString();
}
Qt::CheckState CheckOf(const QTableView& list, int row) {
    return list.model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>();
}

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

// A device or a pipe chosen in the chooser is refused and named at once: the preview would read
// /dev/zero without end, and wait on a pipe no program writes to.
TEST_F(ImportWindowsTest, TheChooserRefusesADeviceOrAPipeAndNamesIt) {
    const testing_support::HangGuard guard("the chooser's preview of a device or a pipe");
    const QString pipe = path(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QLabel mailbox;
    exchange::frmImportation chooser(&mailbox);
    for (const QString& chosen : {QStringLiteral("/dev/zero"), pipe}) {
        ScriptedPrompter prompter;
        prompter.expect(ChooseFile(chosen));
        prompter.expect(AnswerWith(platform::Answer::Ok));
        chooser.cmdImportation_Click(0);
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_TRUE(prompter.messages()[0].text.contains(
            chosen + QStringLiteral(" is not a file but a folder, a device or a pipe")))
            << prompter.messages()[0].text.toStdString();
        // Nor does the import itself take it.
        prompter.expect(AnswerWith(platform::Answer::Ok));
        EXPECT_FALSE(exchange::ImportCoord(chosen, 0));
        ASSERT_EQ(prompter.messages().size(), 2U);
        EXPECT_TRUE(prompter.messages()[1].text.contains(chosen))
            << prompter.messages()[1].text.toStdString();
    }
    EXPECT_EQ(RowCount(), 0);
}

// The preview shows what the import will read, and under it the encoding it reads: a large UTF-8
// file into which a line of an older file was pasted at its end shows its letters as written and
// names that line; a file of another code page (ISO-8859-2) shows why its letters look wrong;
// UTF-16 as Windows Notepad saves it shows its lines. In the program's language.
TEST_F(ImportWindowsTest, TheChooserPreviewsWhatTheImportReads) {
    const QString foret = QStringLiteral("1,50.5,4.25,1,1,,Forêt d’Anlier");
    const QStringList large(40000, foret);
    struct Case {
        QString path;
        int langue;
        QString lines;
        const char* readAs;
    };
    const Case cases[] = {
        {WriteUtf8LinesWithPaste(QStringLiteral("large.txt"), large,
                                 QStringLiteral("1,50.5,4.25,1,1,,été")),
         platform::kEnglish, foret + QLatin1Char('\n') + foret + QLatin1Char('\n') + foret,
         "Read as UTF-8.\nThe file is read as UTF-8, but line(s) 40001 hold bytes that are not "
         "UTF-8, as an older program writes them: each was read as its Windows-1252 character. "
         "Check the letters of these lines."},
        {WriteUtf8LinesWithPaste(QStringLiteral("large.txt"), large,
                                 QStringLiteral("1,50.5,4.25,1,1,,été")),
         platform::kFrench, foret + QLatin1Char('\n') + foret + QLatin1Char('\n') + foret,
         "Lu en UTF-8.\nLe fichier est lu en UTF-8, mais la ou les lignes 40001 contiennent des "
         "octets qui ne sont pas de l'UTF-8"},
        {WriteFile(QStringLiteral("latin2.txt"), "1,51.75,19.45,1,1,,\xA3\xF3\x64\xBC\r\n"),
         platform::kGerman, QStringLiteral("1,51.75,19.45,1,1,,£ód¼\n\n"),
         "Gelesen als Windows-1252."},
        {WriteUtf16Lines(QStringLiteral("le.txt"), {foret}, false), platform::kItalian,
         foret + QStringLiteral("\n\n"), "Letto come UTF-16 LE."},
        {WriteUtf16Lines(QStringLiteral("be.txt"), {foret}, true), platform::kDutch,
         foret + QStringLiteral("\n\n"), "Gelezen als UTF-16 BE."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readAs);
        platform::SetLangue(c.langue);
        QLabel mailbox;
        exchange::frmImportation chooser(&mailbox);
        ScriptedPrompter prompter;
        prompter.expect(ChooseFile(c.path));
        chooser.cmdImportation_Click(0);
        EXPECT_TRUE(prompter.messages().empty());
        EXPECT_EQ(chooser.lblImportation(5)->text(), c.lines);
        EXPECT_TRUE(chooser.lblEncoding()->text().startsWith(QString::fromUtf8(c.readAs)))
            << chooser.lblEncoding()->text().toStdString();
    } // the fixture's TearDown sets the language back
}

// A MapSource waypoint file as other programs write it: UTF-16 as Windows Notepad saves it, and
// a UTF-8 file into which a waypoint of an older file was pasted, whose line is named when the
// file is shown. Each shows and imports its letters as written.
TEST_F(ImportWindowsTest, WaypointFilesAsOtherProgramsWriteThemKeepTheirLetters) {
    const QStringList head{QStringLiteral("Grid\tLat/Lon hddd.ddddd\u00b0\t"),
                           QStringLiteral("Datum\tWGS 84\t"), QString(),
                           QStringLiteral("Header\tName\tDescription\tType\tPosition\t")};
    const QString foret = QStringLiteral("Waypoint\tA\tForêt d’Anlier\tx\tN50.5 E4.25\t");
    const QString pasted = QStringLiteral("Waypoint\tB\tLiège\tx\tN50.6 E5.5\t");
    const QStringList deep = head + QStringList(5000, foret);
    struct Case {
        QString path;
        const char* told; // empty: nothing
    };
    const Case cases[] = {
        {WriteUtf16Lines(QStringLiteral("le.txt"), head + QStringList{foret, pasted}, false), ""},
        {WriteUtf16Lines(QStringLiteral("be.txt"), head + QStringList{foret, pasted}, true), ""},
        {WriteUtf8LinesWithPaste(QStringLiteral("pasted.txt"), deep, pasted),
         "The file is read as UTF-8, but line(s) 5005 hold bytes that are not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ScriptedPrompter prompter;
        if (*c.told != 0) {
            prompter.expect(AnswerWith(platform::Answer::Ok));
        }
        exchange::frmImportGarmin window(c.path, 0, {});
        if (*c.told != 0) {
            ASSERT_EQ(prompter.messages().size(), 1U);
            EXPECT_TRUE(prompter.messages()[0].text.startsWith(QLatin1String(c.told)))
                << prompter.messages()[0].text.toStdString();
        } else {
            EXPECT_TRUE(prompter.messages().empty());
        }
        EXPECT_EQ(window.cmbGrid()->currentIndex(), 0);
        const int rows = window.LV()->model()->rowCount();
        ASSERT_GE(rows, 2);
        EXPECT_EQ(Shown(*window.LV(), 0, 2), QStringLiteral("Forêt d’Anlier"));
        EXPECT_EQ(Shown(*window.LV(), rows - 1, 2), QStringLiteral("Liège"));
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        window.cmdImportGarmin_Click(0);
        Show(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
        ASSERT_EQ(RowCount(), rows);
        EXPECT_EQ(*Table().front().COMMENT, QStringLiteral("A - Forêt d’Anlier"));
        EXPECT_EQ(*Table().back().COMMENT, QStringLiteral("B - Liège"));
    }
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
    EXPECT_EQ(window.LV()->model()->columnCount(), 5);
    ASSERT_EQ(window.LV()->model()->rowCount(), 2);
    EXPECT_EQ(CheckOf(*window.LV(), 0), Qt::Checked);
    EXPECT_TRUE(window.txtHeader()->toPlainText().startsWith(file));
    window.LV()->model()->setData(window.LV()->model()->index(1, 0), Qt::Unchecked,
                                  Qt::CheckStateRole);
    window.cmdImportGarmin_Click(0);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(*Table().at(0).COMMENT, QLatin1String("A - first"));
}

// A waypoint file written in UTF-8 shows and imports its letters as written; a letter the
// distribution file cannot hold is named when the file is shown, and imported as its base letter.
// The chooser's preview of a UTF-8 coordinate file shows its letters too.
TEST_F(ImportWindowsTest, Utf8FilesShowAndImportTheirLetters) {
    const QString file = WriteUtf8Lines(
        QStringLiteral("wpt.txt"),
        {QStringLiteral("Grid\tLat/Lon hddd.ddddd\u00b0\t"), QStringLiteral("Datum\tWGS 84\t"),
         QString(), QStringLiteral("Header\tName\tDescription\tType\tPosition\t"),
         QStringLiteral("Waypoint\tŻabno\tForêt d'Anlier\tx\tN50.5 E4.25\t")},
        true);
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    exchange::frmImportGarmin window(file, 0, {});
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("\"Ż\" (U+017B)")))
        << prompter.messages()[0].text.toStdString();
    EXPECT_EQ(window.cmbGrid()->currentIndex(), 0); // the degree sign read as one character
    ASSERT_EQ(window.LV()->model()->rowCount(), 1);
    EXPECT_EQ(Shown(*window.LV(), 0, 1), QStringLiteral("Zabno"));
    EXPECT_EQ(Shown(*window.LV(), 0, 2), QStringLiteral("Forêt d'Anlier"));
    window.cmdImportGarmin_Click(0);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(*Table().at(0).COMMENT, QStringLiteral("Zabno - Forêt d'Anlier"));

    QLabel mailbox;
    exchange::frmImportation chooser(&mailbox);
    prompter.expect(ChooseFile(
        WriteUtf8Lines(QStringLiteral("coord.txt"), {QStringLiteral("1,50.5,4.25,1,1,,Forêt")})));
    chooser.cmdImportation_Click(0);
    EXPECT_EQ(chooser.lblImportation(5)->text(), QStringLiteral("1,50.5,4.25,1,1,,Forêt\n\n"));
}

TEST_F(ImportWindowsTest, AWrongFileTypeIsSaid) {
    ScriptedPrompter prompter;
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    exchange::frmImportGarmin window(
        WriteLines(QStringLiteral("x.txt"), {QStringLiteral("Route\tx")}), 0, {});
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, QLatin1String("Wrong file type!"));
    EXPECT_EQ(window.LV()->model()->rowCount(), 0);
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
        const int columns = window.LV()->model()->columnCount();
        EXPECT_EQ(columns > 1 ? columns : 0, c.columns) << where.toStdString();
        EXPECT_EQ(window.LV()->model()->rowCount(), c.items) << where.toStdString();
    }
}

// The fixture of the window tests: a MapSource export of twenty waypoints whose descriptions end
// with a date, "relevé du 01/06/2009".
QString WaypointFixture() {
    return QStringLiteral(DOVAZOV_FIXTURES "/windows/waypoints.txt");
}

// Clicks the check box of a row of the waypoint list, as the user ticks or unticks it.
void ClickCheckBox(QTableView& list, int row) {
    const QModelIndex item = list.model()->index(row, 0);
    list.scrollTo(item);
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualRect(item);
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
    QTableView& list = *window.LV();
    ASSERT_EQ(list.model()->rowCount(), 20);
    ClickCheckBox(list, 1); // W002 unticked
    ASSERT_EQ(CheckOf(list, 1), Qt::Unchecked);
    QStringList expected;
    for (int i = 0; i < list.model()->rowCount(); ++i) {
        if (i != 1) {
            expected.append(Shown(list, i, 1) + QStringLiteral(" - ") + Shown(list, i, 2));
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
    QTableView& list = *window.LV();
    ASSERT_EQ(list.model()->rowCount(), 10);
    EXPECT_EQ(Shown(list, 9, 1), QLatin1String("W010"));
    EXPECT_EQ(CheckOf(list, 9), Qt::Checked);
    EXPECT_EQ(Shown(list, 9, 4), QString());
    // W009 unticked and ticked again, W008 unticked: the user's choice is not reported.
    ClickCheckBox(list, 8);
    ClickCheckBox(list, 8);
    ClickCheckBox(list, 7);
    ASSERT_EQ(CheckOf(list, 8), Qt::Checked);
    ASSERT_EQ(CheckOf(list, 7), Qt::Unchecked);

    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    QTest::mouseClick(window.cmdImportGarmin(0), Qt::LeftButton);
    EXPECT_EQ(RowCount(), 8);
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    EXPECT_TRUE(text.contains(QLatin1String(" (W010): left out (no position in the file)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("W008"))) << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("left out (")), 1) << text.toStdString();
}

// The header of a column of the waypoint list, clicked.
void ClickColumn(QTableView& list, int column) {
    QHeaderView& header = *list.horizontalHeader();
    const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                    header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
}

// A row of the waypoint list, clicked in its second column (away from its check box).
void ClickRow(QTableView& list, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex cell = list.model()->index(row, 1);
    list.scrollTo(cell);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualRect(cell).center());
}

// Every waypoint of the file shows, cell by cell; the headers sort the rows as a list view of
// items sorts them (first click descending), the current row following; check marks set by the
// boxes and by "Check all selected lines" decide which waypoints the import takes, in the list's
// order, and every one of them it takes.
TEST_F(ImportWindowsTest, EveryWaypointShowsAndEveryCheckedOneIsImported) {
    const QStringList names{
        QStringLiteral("b"),         QStringLiteral("B"), QStringLiteral("\u00e9t\u00e9"),
        QStringLiteral("\u20acuro"), QStringLiteral("a"), QStringLiteral("a"),
        QStringLiteral("Zulu"),      QStringLiteral("a-")};
    QStringList lines{QStringLiteral("Grid\tLat/Lon hddd.ddddd\u00b0\t"),
                      QStringLiteral("Datum\tWGS 84\t"), QString(),
                      QStringLiteral("Header\tName\tDescription\tType\tPosition\t")};
    std::vector<QStringList> fields;
    for (qsizetype i = 0; i < names.size(); ++i) {
        fields.push_back({QStringLiteral("Waypoint"), names[i], QStringLiteral("site %1").arg(i),
                          QStringLiteral("x"), QStringLiteral("N50.%1 E4.25").arg(i)});
        lines.append(fields.back().join(QLatin1Char('\t')) + QStringLiteral("\tlast"));
    }
    ScriptedPrompter prompter;
    exchange::frmImportGarmin window(WriteLines(QStringLiteral("wpt.txt"), lines), 0, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView& list = *window.LV();
    ASSERT_EQ(list.model()->rowCount(), names.size());
    ASSERT_EQ(list.model()->columnCount(), 5);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(),
                  lines[3].split(QLatin1Char('\t'))[column]);
    }
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        EXPECT_EQ(CheckOf(list, row), Qt::Checked) << row;
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(Shown(list, row, column), fields[static_cast<std::size_t>(row)][column])
                << row << "," << column;
        }
    }

    // The list view of items the window showed before, sorted the same way, is the reference.
    QTreeWidget reference;
    reference.setColumnCount(5);
    for (const QStringList& cells : fields) {
        new QTreeWidgetItem(&reference, cells);
    }
    const auto rowsOf = [](const std::function<QString(int, int)>& cell, int count) {
        QStringList rows;
        for (int row = 0; row < count; ++row) {
            rows.append(cell(row, 1) + QLatin1Char('|') + cell(row, 2));
        }
        return rows;
    };
    const int count = static_cast<int>(names.size());
    const auto shownRows = [&] {
        return rowsOf([&](int row, int column) { return Shown(list, row, column); }, count);
    };
    const auto referenceRows = [&] {
        return rowsOf(
            [&](int row, int column) { return reference.topLevelItem(row)->text(column); }, count);
    };
    ClickRow(list, 6); // Zulu current
    for (const auto& [column, order] :
         {std::pair{1, Qt::DescendingOrder}, std::pair{1, Qt::AscendingOrder},
          std::pair{2, Qt::DescendingOrder}}) {
        ClickColumn(list, column);
        reference.sortItems(column, order);
        EXPECT_EQ(shownRows(), referenceRows()) << column;
        const QModelIndex current = list.currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(Shown(list, current.row(), 1), QLatin1String("Zulu"));
        EXPECT_TRUE(list.viewport()->rect().intersects(list.visualRect(current)));
    }

    // All selected and unticked, then the first three rows selected and ticked, the second
    // unticked by its box and the last ticked by its box.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(window.chkAll(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(window.chkAll()->isChecked());
    QTest::mouseClick(window.chkAll(), Qt::LeftButton, {}, QPoint(4, 4));
    for (int row = 0; row < count; ++row) {
        ASSERT_EQ(CheckOf(list, row), Qt::Unchecked) << row;
    }
    ClickRow(list, 0);
    ClickRow(list, 2, Qt::ShiftModifier);
    QTest::mouseClick(window.chkAll(), Qt::LeftButton, {}, QPoint(4, 4));
    ClickCheckBox(list, 1);
    ClickCheckBox(list, count - 1);
    QStringList expected;
    for (int row = 0; row < count; ++row) {
        const bool wanted = row == 0 || row == 2 || row == count - 1;
        EXPECT_EQ(CheckOf(list, row), wanted ? Qt::Checked : Qt::Unchecked) << row;
        if (wanted) {
            expected.append(Shown(list, row, 1) + QStringLiteral(" - ") + Shown(list, row, 2));
        }
    }

    QTest::mouseClick(window.cmdImportGarmin(0), Qt::LeftButton);
    EXPECT_TRUE(prompter.messages().empty());
    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].COMMENT.value_or(QString()), expected[i]);
    }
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
