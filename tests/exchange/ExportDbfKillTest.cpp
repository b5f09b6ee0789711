// A FoxPro or dBASE IV export killed at each of its steps, over an earlier export and with none.
// Readers pair the table with its memo file by name: the table must be found with its own
// export's memo file or not at all, and what the kill left alone must go at the next open in the
// folder, or with the next export there, as the other partial files do.

#include "../support/SystemCallFaults.h"
#include "exchange/ExportTable.h"
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using exchange::ColumnType;
using exchange::ExportField;
using exchange::ExportTarget;

// A text column and the memo: an export's table and its memo file each say which export it is.
const std::vector<exchange::ExportColumn> kColumns{
    {ExportField::Comment, QStringLiteral("Free text"), ColumnType::Text, 20},
    {ExportField::Memo, QStringLiteral("Memo"), ColumnType::Memo, 0}};

void Export(ExportTarget target, const QString& path, const QString& which) {
    const auto writer = exchange::OpenTableWriter(target, path, QStringLiteral("exp"), kColumns, 1);
    writer->addRow({which, QStringLiteral("memo of ") + which});
    writer->commit();
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The export the table at `files[0]` is, checked against its memo file; empty when there is no
// table.
QString PairedExport(const QStringList& files) {
    if (!QFile::exists(files[0])) {
        return {};
    }
    const QByteArray table = Bytes(files[0]);
    const QByteArray memo = Bytes(files[1]);
    for (const QString& which : {QStringLiteral("first"), QStringLiteral("second")}) {
        if (table.contains(which.toLatin1())) {
            EXPECT_TRUE(memo.contains("memo of " + which.toLatin1()))
                << "the table of the " << which.toStdString() << " export has another memo file";
            return which;
        }
    }
    ADD_FAILURE() << "a table of no export";
    return {};
}

TEST(ExportDbfKillTest, AKilledExportLeavesNoTableWithAnotherExportsMemoNorALoneMemo) {
    for (const ExportTarget target : {ExportTarget::FoxPro, ExportTarget::DBase}) {
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(target == ExportTarget::FoxPro ? "FoxPro" : "dBASE") +
                         (earlier ? ", over an earlier export" : ", no earlier export"));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("exp.dbf"));
            const QStringList files = exchange::ExportFiles(target, path);
            const QStringList pair{QFileInfo(files[0]).fileName(), QFileInfo(files[1]).fileName()};
            const auto left = [&] {
                return QDir(dir.path())
                    .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
            };
            const auto prepare = [&] {
                for (const QString& name : left()) {
                    QFile::remove(dir.filePath(name));
                }
                if (earlier) {
                    Export(target, path, QStringLiteral("first"));
                }
            };
            int lone = 0;
            const auto check = [&](int step) {
                SCOPED_TRACE(step);
                const QString found = PairedExport(files);
                lone += found.isEmpty() && QFile::exists(files[1]);
                if (step % 2 == 0) {
                    // The next open of a document in the folder: the old pair, the new one, or
                    // nothing, and no file of the export beside it.
                    platform::RemoveAbandonedPartialFiles(dir.filePath(QStringLiteral("doc.deg")));
                    EXPECT_EQ(PairedExport(files), found);
                    EXPECT_EQ(left(), found.isEmpty() ? QStringList{} : pair);
                } else {
                    Export(target, path, QStringLiteral("second"));
                    EXPECT_EQ(PairedExport(files), QStringLiteral("second"));
                    EXPECT_EQ(left(), pair);
                }
            };
            const int steps = testing_support::KillAtEveryStep(
                prepare, [&] { Export(target, path, QStringLiteral("second")); }, check);
            EXPECT_GT(steps, 0);
            EXPECT_GT(lone, 0); // some kill fell between the memo file and its table
        }
    }
}

// A kill once both files have their names, before the export is done: the next open in the
// folder, moved since (a drive mounted elsewhere, a folder renamed), keeps the pair whole.
TEST(ExportDbfKillTest, APairLeftWholeStaysWholeInAFolderMovedSince) {
    const ExportTarget target = ExportTarget::FoxPro;
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("before"));
    const QString after = dir.filePath(QStringLiteral("after"));
    const QString path = before + QStringLiteral("/exp.dbf");
    int whole = 0;
    const auto prepare = [&] {
        QDir(before).removeRecursively();
        QDir(after).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(before));
    };
    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        const QString found = PairedExport(exchange::ExportFiles(target, path));
        if (found.isEmpty()) {
            return;
        }
        ++whole;
        ASSERT_TRUE(QDir().rename(before, after));
        platform::RemoveAbandonedPartialFiles(after + QStringLiteral("/doc.deg"));
        EXPECT_EQ(PairedExport(exchange::ExportFiles(target, after + QStringLiteral("/exp.dbf"))),
                  found);
    };
    const int steps = testing_support::KillAtEveryStep(
        prepare, [&] { Export(target, path, QStringLiteral("second")); }, check);
    EXPECT_GT(steps, 0);
    EXPECT_GT(whole, 0);
}

} // namespace
