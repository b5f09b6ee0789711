// The export menus of the main window reach the exports: options dialog, save dialog, file.

#include "../app/MainWindowFixture.h"
#include "../editor/EditorReference.h"
#include "../support/MenuChoice.h"
#include "ExportReaders.h"
#include "app/Form1.h"
#include "app/RecordGridView.h"
#include "app/RecordTableModel.h"
#include "exchange/OptionsExport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace export_test {
namespace {

using testing_support::AnswerWith;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

// While it lives, confirms the export options dialog whenever one is shown, with "Belge Lambert
// 72" chosen in its coordinate box when `lambert`.
class OptionsConfirmer {
public:
    explicit OptionsConfirmer(bool lambert = false) {
        QObject::connect(&timer_, &QTimer::timeout, [this, lambert] {
            if (auto* dialog =
                    dynamic_cast<exchange::OptionsExport*>(QApplication::activeModalWidget())) {
                if (lambert) {
                    dialog->cmbSystem->setCurrentIndex(
                        dialog->cmbSystem->findText(QStringLiteral("Belge Lambert 72")));
                }
                dialog->ButOk->click();
                ++confirmed;
            }
        });
        timer_.start(5);
    }
    int confirmed = 0;

private:
    QTimer timer_;
};

class ExportMenuTest : public app_test::MainWindowTest {};

TEST_F(ExportMenuTest, TheTextAndDatabaseEntriesWriteTheShownRecordsAndLeaveTheDocumentAlone) {
    ASSERT_TRUE(Load());
    OpenFixture();
    form_->BoxTitre->setText("Bees");
    form_->Commentaire->setText("2001");
    document::Document().FileModified = 0;
    const int records = document::Data1().recordset().recordCount();
    ASSERT_GT(records, 0);

    {
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(path("bees.txt")));
        OptionsConfirmer confirmer;
        testing_support::ChooseMenuCommand(*form_, form_->MnuExpAsciiMode[1]);
        EXPECT_EQ(confirmer.confirmed, 1);
        const QList<QByteArray> lines = FileBytes(path("bees.txt")).split('\n');
        EXPECT_EQ(lines.size(), records + 2); // header, records, nothing after the last line end
        EXPECT_TRUE(lines[0].startsWith("Periode,Latitude,Longitude,N1,N2,Datum"));
    }
    {
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(path("bees.sqlite")));
        OptionsConfirmer confirmer;
        testing_support::ChooseMenuCommand(*form_, form_->MnuExpDB[0]);
        ASSERT_EQ(prompter.fileDialogs().size(), 1U);
        EXPECT_EQ(prompter.fileDialogs()[0].filter, "Fichiers SQLite (*.sqlite)|*.sqlite");
        const ReadTable table = ReadSqlite(path("bees.sqlite"));
        EXPECT_EQ(table.tables, QStringList{"bees"});
        ASSERT_EQ(static_cast<int>(table.rows.size()), records);
        EXPECT_EQ(table.rows[0].back().toString(), "Bees / 2001");
    }
    EXPECT_EQ(document::Document().FileModified, 0);
}

// The database entries of the export menu, each with its reader.
struct TableEntry {
    const char* label;
    int index; // in MnuExpDB
    const char* extension;
    std::function<ReadTable(const QString&)> read;
};
const TableEntry kTableEntries[] = {
    {"SQLite", 0, "sqlite", ReadSqlite}, {"FoxPro", 1, "dbf", ReadDbf},
    {"dBASE", 2, "dbf", ReadDbf},        {"Paradox", 3, "db", ReadParadox},
    {"Excel", 4, "xlsx", ReadXlsx},
};

// The fixture's record at 51 N 5 E has no datum. Every export gives its Lambert 72 X and Y from
// the stored position, which is in the document's datum: PROJ shifts it with the datum table's
// parameters into the Belgian datum and projects it.
TEST_F(ExportMenuTest, EveryExportGivesTheLambertCoordinatesOfARecordWithoutADatum) {
    ASSERT_TRUE(Load());
    OpenFixture();
    const geodesy::DatumState& datums = geodesy::Datums();
    const int bel72 = datums.GridDatums[geodesy::kBel72];
    ASSERT_NE(datums.DestIndex, bel72); // the shift is part of the check
    double x = 0;
    double y = 0;
    editor_test::ReferenceForward("EPSG:4313", "EPSG:31370",
                                  editor_test::ReferenceShift({51.0, 5.0}, datums.DestIndex, bel72),
                                  x, y);
    const int records = document::Data1().recordset().recordCount();

    for (const TableEntry& entry : kTableEntries) {
        SCOPED_TRACE(entry.label);
        const QString file =
            path(QStringLiteral("lambert%1.%2").arg(entry.index).arg(entry.extension));
        {
            ScriptedPrompter prompter;
            prompter.expect(SaveAs(file));
            OptionsConfirmer confirmer(true);
            testing_support::ChooseMenuCommand(*form_, form_->MnuExpDB[entry.index]);
        }
        const ReadTable table = entry.read(file);
        ASSERT_EQ(static_cast<int>(table.rows.size()), records);
        ASSERT_EQ(table.columns[0].name, "X");
        ASSERT_EQ(table.columns[3].name, "Latitude");
        int found = 0;
        for (const std::vector<QVariant>& row : table.rows) {
            // Every record of the fixture has a position.
            ASSERT_EQ(row[0].typeId(), QMetaType::Double) << row[0].toString().toStdString();
            ASSERT_EQ(row[1].typeId(), QMetaType::Double) << row[1].toString().toStdString();
            if (row[3].toDouble() == 51.0 && row[4].toDouble() == 5.0) {
                ++found;
                EXPECT_EQ(row[7].toString(), QString()); // no datum
                EXPECT_NEAR(row[0].toDouble(), x, 0.51);
                EXPECT_NEAR(row[1].toDouble(), y, 0.51);
            }
        }
        EXPECT_EQ(found, 1);
    }

    // The text export gives the same.
    {
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(path("lambert.txt")));
        OptionsConfirmer confirmer(true);
        testing_support::ChooseMenuCommand(*form_, form_->MnuExpAsciiMode[1]);
    }
    const std::vector<QStringList> rows = ReadCsv(path("lambert.txt"), ",");
    ASSERT_EQ(static_cast<int>(rows.size()), records + 1);
    EXPECT_EQ(rows[0].mid(0, 4), (QStringList{"X", "Y", "Periode", "Latitude"}));
    int found = 0;
    for (const QStringList& row : rows) {
        if (row.value(3) == "+51.00000" && row.value(4) == "+005.00000") {
            ++found;
            EXPECT_NEAR(row[0].toDouble(), x, 0.51);
            EXPECT_NEAR(row[1].toDouble(), y, 0.51);
        }
    }
    EXPECT_EQ(found, 1);
}

// An export named without an extension gets its format's, which its reader reads back; the name
// as typed is not written. A file of the completed name brings the replace question.
TEST_F(ExportMenuTest, AnExportNamedWithoutAnExtensionGetsItsFormats) {
    ASSERT_TRUE(Load());
    OpenFixture();
    const int records = document::Data1().recordset().recordCount();
    struct Entry {
        const char* label;
        QAction* action;
        const char* extension;
        std::function<int(const QString&)> rows; // the records its reader finds
    };
    std::vector<Entry> entries{{"text", form_->MnuExpAsciiMode[2], "txt", [](const QString& file) {
                                    return static_cast<int>(ReadCsv(file, "\t").size()) - 1;
                                }}};
    for (const TableEntry& entry : kTableEntries) {
        entries.push_back({entry.label, form_->MnuExpDB[entry.index], entry.extension,
                           [read = entry.read](const QString& file) {
                               return static_cast<int>(read(file).rows.size());
                           }});
    }
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.label);
        const QString folder = path(QString::fromLatin1(entry.label));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString typed = QDir(folder).filePath("survey");
        const QString file = typed + "." + entry.extension;
        {
            ScriptedPrompter prompter;
            prompter.expect(SaveAs(typed));
            OptionsConfirmer confirmer;
            testing_support::ChooseMenuCommand(*form_, entry.action);
            EXPECT_TRUE(prompter.messages().empty());
        }
        EXPECT_FALSE(QFile::exists(typed));
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(entry.rows(file), records);
        if (QString::fromLatin1(entry.label) == "SQLite") {
            EXPECT_EQ(ReadSqlite(file).tables, QStringList{"survey"});
        }

        const QByteArray before = FileBytes(file);
        {
            ScriptedPrompter prompter;
            prompter.expect(SaveAs(typed));
            prompter.expect(AnswerWith(platform::Answer::Cancel));
            OptionsConfirmer confirmer;
            testing_support::ChooseMenuCommand(*form_, entry.action);
            ASSERT_EQ(prompter.messages().size(), 1U);
            EXPECT_EQ(prompter.messages()[0].text, platform::ResText(500));
        }
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_FALSE(QFile::exists(typed));
    }
}

// A comment pasted into a grid cell with a line break: every text export writes the record on one
// line, the line break a blank as in the saved file.
TEST_F(ExportMenuTest, ALineBreakPastedIntoACellKeepsTheRecordOnOneLine) {
    ASSERT_TRUE(Load());
    OpenFixture();
    form_->show();
    QApplication::processEvents();
    const int records = document::Data1().recordset().recordCount();
    const int comment = static_cast<int>(app::kGridFields.size()) - 1;
    ASSERT_STREQ(app::kGridFields[static_cast<std::size_t>(comment)], "COMMENT");

    QTableView* grid = form_->TDBGrid1;
    const QModelIndex cell = form_->model->index(0, comment);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    const QString pasted = QStringLiteral("first\r\nsecond\nthird");
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the cell once the event loop runs.
    for (QDeadlineTimer deadline(60000);
         form_->model->data(cell).toString() != pasted && !deadline.hasExpired();) {
        QApplication::processEvents();
    }
    // The document holds the line breaks; the save and the exports turn them into blanks.
    document::RecordSet shown = document::Data1().recordset().clone();
    shown.moveFirst();
    ASSERT_EQ(shown.current().COMMENT, pasted);

    const struct {
        int mode;
        const char* delimiter; // one the csv reader splits the values at
    } layouts[] = {{0, "\x01"}, {1, ","}, {2, "\t"}, {3, "\x01"}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.mode);
        const QString file = path(QStringLiteral("lines%1.txt").arg(layout.mode));
        {
            ScriptedPrompter prompter;
            prompter.expect(SaveAs(file));
            OptionsConfirmer confirmer;
            testing_support::ChooseMenuCommand(*form_, form_->MnuExpAsciiMode[layout.mode]);
        }
        const std::vector<QStringList> rows = ReadCsv(file, layout.delimiter);
        ASSERT_EQ(static_cast<int>(rows.size()), records + 1);
        EXPECT_EQ(rows[1].size(), rows[0].size());
        EXPECT_TRUE(rows[1].last().endsWith("first second third")) << rows[1].last().toStdString();
    }
}

} // namespace
} // namespace export_test
