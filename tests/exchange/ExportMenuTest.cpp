// The export menus of the main window reach the exports: options dialog, save dialog, file.

#include "../app/MainWindowFixture.h"
#include "../editor/EditorReference.h"
#include "ExportReaders.h"
#include "app/Form1.h"
#include "exchange/OptionsExport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace export_test {
namespace {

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
        form_->MnuExpAsciiMode[1]->trigger();
        EXPECT_EQ(confirmer.confirmed, 1);
        const QList<QByteArray> lines = FileBytes(path("bees.txt")).split('\n');
        EXPECT_EQ(lines.size(), records + 2); // header, records, nothing after the last line end
        EXPECT_TRUE(lines[0].startsWith("Periode,Latitude,Longitude,N1,N2,Datum"));
    }
    {
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(path("bees.sqlite")));
        OptionsConfirmer confirmer;
        form_->MnuExpDB[0]->trigger();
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
            form_->MnuExpDB[entry.index]->trigger();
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
        form_->MnuExpAsciiMode[1]->trigger();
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

} // namespace
} // namespace export_test
