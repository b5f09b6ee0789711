// The export commands around the writers: the choice of the file, the replace question, the
// checks made before any file is touched, and the refusal of values a target cannot hold.

#include "exchange/ExportCommands.h"

#include "../support/CancellingFeedback.h"
#include "../support/ScriptedPrompter.h"
#include "ExportFixture.h"
#include "ExportReaders.h"
#include "common/AppError.h"

#include <QDirIterator>
#include <QFile>

namespace export_test {
namespace {

using exchange::ExportTarget;
using testing_support::AnswerWith;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

// Writes bytes to file, failing the test if the file cannot be opened for writing.
void WriteFile(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// A file that cannot be opened reads as empty bytes.
QByteArray ReadFile(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

struct RaisedError {
    // Stays 0 when the call raised nothing.
    int number = 0;
    QString description;
};

// Runs call and turns a thrown common::AppError into its number and description; any other
// exception passes on.
template <typename Call> RaisedError Caught(Call&& call) {
    try {
        call();
    } catch (const common::AppError& e) {
        return {e.number(), QString::fromStdString(e.description())};
    }
    return {};
}

class ExportCommandsTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        ASSERT_TRUE(out_.isValid());
        // Two rows, so a row added later is record 3.
        Add({1, 50.5F, 4.5F, 1, 2, "M", "BEL72", "lmb 1 2", "2001/01/01", "first"});
        Add({2, 50.6F, 4.6F, 3, 4, "F", "BEL72", "lmb 3 4", "2001/01/02", "second"});
    }
    QString target(const QString& name) const { return QDir(out_.path()).filePath(name); }
    // Sorted names of each file in the output folder, hidden ones included, so a name like .sqlite
    // is listed.
    QStringList written() const {
        return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir out_;
};

// Only the memo file sites.fpt exists, yet the replace question comes with one beep. Cancel then
// leaves the memo as it was and writes no table.
TEST_F(ExportCommandsTest, AnExistingMemoFileAloneBringsTheReplaceQuestion) {
    WriteFile(target("sites.fpt"), "old memo");
    ScriptedPrompter prompter;
    prompter.expect(SaveAs(target("sites.dbf")));
    prompter.expect(AnswerWith(platform::Answer::Cancel));
    exchange::ExportDatabase(ExportTarget::FoxPro, Shown("DOVAZOV"), {}, "t / c");
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, "Le fichier existe déjà!  Remplacer?");
    EXPECT_EQ(prompter.messages()[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(written(), QStringList{"sites.fpt"});
    EXPECT_EQ(ReadFile(target("sites.fpt")), "old memo");
}

TEST_F(ExportCommandsTest, NoAsksForAnotherFileAndYesReplacesTheTableWithItsMemo) {
    WriteFile(target("a.dbf"), "old table");
    WriteFile(target("a.dbt"), "old memo");
    platform::Settings().Silence = 1;
    ScriptedPrompter prompter;
    prompter.expect(SaveAs(target("a.dbf")));
    prompter.expect(AnswerWith(platform::Answer::No));
    prompter.expect(SaveAs(target("a.dbf")));
    prompter.expect(AnswerWith(platform::Answer::Yes));
    exchange::ExportDatabase(ExportTarget::DBase, Shown("DOVAZOV"), {}, "t / c");
    EXPECT_EQ(prompter.pending(), 0U);
    EXPECT_EQ(prompter.beeps(), 0);
    ASSERT_EQ(prompter.fileDialogs().size(), 2U);
    EXPECT_TRUE(prompter.fileDialogs()[1].fileName.isEmpty());
    EXPECT_EQ(written(), (QStringList{"a.dbf", "a.dbt"}));
    const ReadTable table = ReadDbf(target("a.dbf"));
    ASSERT_EQ(table.rows.size(), 2U);
    // The last column of each row holds the text passed as the memo.
    EXPECT_EQ(table.rows[1].back().toString(), "t / c");
}

// .sqlite names no table, so kInvalidCall is raised with the path in its description, before any
// question and with the file untouched.
TEST_F(ExportCommandsTest, AFileNameThatNamesNoTableIsRefusedBeforeAnythingIsAskedOrReplaced) {
    WriteFile(target(".sqlite"), "keep me");
    ScriptedPrompter prompter;
    prompter.expect(SaveAs(target(".sqlite")));
    const auto error = Caught(
        [&] { exchange::ExportDatabase(ExportTarget::Sqlite, Shown("DOVAZOV"), {}, "t / c"); });
    EXPECT_EQ(error.number, common::kInvalidCall);
    EXPECT_TRUE(error.description.contains(target(".sqlite"))) << error.description.toStdString();
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(ReadFile(target(".sqlite")), "keep me");
}

// A name without a point gets the target's extension; for the two DBF targets, the question
// covers the memo file of the completed name too.
TEST_F(ExportCommandsTest, AFileNameWithoutAPointGetsTheTargetsExtension) {
    // Only sites.dbt exists beside the completed sites.dbf, and that alone brings the question;
    // the file sites itself is left as it was.
    WriteFile(target("sites"), "keep me");
    WriteFile(target("sites.dbt"), "old memo");
    ScriptedPrompter prompter;
    prompter.expect(SaveAs(target("sites")));
    prompter.expect(AnswerWith(platform::Answer::Yes));
    exchange::ExportDatabase(ExportTarget::DBase, Shown("DOVAZOV"), {}, "t / c");
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, "Le fichier existe déjà!  Remplacer?");
    EXPECT_EQ(ReadFile(target("sites")), "keep me");
    EXPECT_EQ(written(), (QStringList{"sites", "sites.dbf", "sites.dbt"}));
    EXPECT_EQ(ReadDbf(target("sites.dbf")).rows.size(), 2U);
}

// The quotes, semicolons and SQL words become the table's name exactly, with one table holding
// both rows.
TEST_F(ExportCommandsTest, ATableNameIsAnIdentifierNotSql) {
    const QString name = QStringLiteral("x\" (a); DROP TABLE t; --");
    ScriptedPrompter prompter;
    prompter.expect(SaveAs(target(name + ".sqlite")));
    exchange::ExportDatabase(ExportTarget::Sqlite, Shown("DOVAZOV"), {}, "t / c");
    const ReadTable table = ReadSqlite(target(name + ".sqlite"));
    EXPECT_EQ(table.tables, QStringList{name});
    EXPECT_EQ(table.rows.size(), 2U);
}

struct RefusalCase {
    const char* label;
    ExportTarget target;
    const char* file;
    Row row;
    // The memo text handed to the export, the same for every row.
    QString memo;
    // Label of the column the message must name.
    const char* column;
};

TEST_F(ExportCommandsTest, AValueTheTargetCannotHoldStopsTheExportBeforeAnyFileIsWritten) {
    // Period 12 has two characters, and the comment has 151 characters, one past 150. The memo has
    // 300 characters, too long for the Paradox target.
    const RefusalCase cases[] = {
        {"a two-character period",
         ExportTarget::DBase,
         "p.dbf",
         {12, 1.0F, 1.0F, 0, 0, "", "EUR-M", "deg 1 1", "", ""},
         "t / c",
         "Period"},
        {"a comment over 150 characters",
         ExportTarget::Sqlite,
         "c.sqlite",
         {1, 1.0F, 1.0F, 0, 0, "", "EUR-M", "deg 1 1", "", QString(151, 'c')},
         "t / c",
         "Free text"},
        {"a memo over the Paradox text",
         ExportTarget::Paradox,
         "m.db",
         {1, 1.0F, 1.0F, 0, 0, "", "EUR-M", "deg 1 1", "", ""},
         QString(300, 'm'),
         "Memo"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows past the first two are deleted, so each case adds only its own row as record 3.
        document::WorkDb().exec("DELETE FROM DOVAZOV WHERE Counter > 2");
        Add(c.row);
        WriteFile(target(c.file), "previous");
        const auto error = Caught([&] {
            exchange::WriteTableExport(c.target, target(c.file), Shown("DOVAZOV"), {}, c.memo);
        });
        EXPECT_EQ(error.number, 3163);
        // The memo is the same for every row, so Paradox refuses it at record 1; the other cases
        // fail on the added row, record 3.
        const int row = c.target == ExportTarget::Paradox ? 1 : 3;
        EXPECT_TRUE(error.description.contains(QStringLiteral("Record %1,").arg(row)))
            << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(QStringLiteral("\"%1\"").arg(c.column)))
            << error.description.toStdString();
        // The file to be replaced keeps its previous bytes.
        EXPECT_EQ(ReadFile(target(c.file)), "previous");
    }
    // Nothing half-written is left beside the targets.
    EXPECT_EQ(written(), (QStringList{"c.sqlite", "m.db", "p.dbf"}));
}

TEST_F(ExportCommandsTest, TheTextExportAsksForATextFileAndCancelWritesNothing) {
    ScriptedPrompter prompter;
    // SaveAs(QString()) answers the dialog with no file, as a cancel would; the dialog offers the
    // text filter and nothing is written.
    prompter.expect(SaveAs(QString()));
    exchange::ExportText(1, Shown("DOVAZOV"), {});
    ASSERT_EQ(prompter.fileDialogs().size(), 1U);
    EXPECT_EQ(prompter.fileDialogs()[0].filter, "Fichiers texte (*.txt)|*.txt");
    EXPECT_TRUE(written().isEmpty());
}

// The Cancel of the wait window stops the text export: the file it was to replace stays as it was.
TEST_F(ExportCommandsTest, ACancelledTextExportLeavesTheFileAsItWas) {
    Add({2, -33.5F, 151.25F, 3, 0, "", "EUR-M", "deg -33.5 151.25", "", ""});
    WriteFile(target("old.txt"), "old");
    // CancellingFeedback cancels the wait window. old.txt must then keep its old bytes, with no
    // other file and no message shown.
    const testing_support::CancellingFeedback cancelling;
    ScriptedPrompter prompter;
    prompter.expect(SaveAs(target("old.txt")));
    prompter.expect(AnswerWith(platform::Answer::Yes)); // replace it
    exchange::ExportText(1, Shown("DOVAZOV"), {});
    EXPECT_EQ(prompter.pending(), 0U);
    EXPECT_EQ(ReadFile(target("old.txt")), "old");
    EXPECT_EQ(written(), QStringList{"old.txt"});
    EXPECT_FALSE(cancelling.messageShown);
}

TEST_F(ExportCommandsTest, TheFirstDatabaseEntrySaysSqlite) {
    // SqliteCaption swaps MS-Access for SQLite in both the French and the English caption.
    EXPECT_EQ(exchange::SqliteCaption("Base de données MS-Access"), "Base de données SQLite");
    EXPECT_EQ(exchange::SqliteCaption("MS-Access database"), "SQLite database");
    EXPECT_TRUE(exchange::ExportFilter(ExportTarget::Sqlite).contains("SQLite"));
}

} // namespace
} // namespace export_test
