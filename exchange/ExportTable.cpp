/*
 * Checks the records against each export target's limits, opens a writer for each target and
 * writes a whole table export. WriteTableExport takes the table name from the file name and builds
 * the columns. It sends SQLite to its own writer and every other target to WriteDirectExport.
 * WriteDirectExport counts the records a header must hold and checks that count against the
 * target's row limit before any file is opened. If the walk then finds a different number of rows,
 * it writes the whole table again with the number found. ReplaceFromFile copies a finished scratch
 * file over the target through a FileReplacement, telling the caller how far it has got.
 */
#include "exchange/ExportTable.h"

#include "common/AppError.h"
#include "document/ColumnStream.h"
#include "document/RecordSet.h"
#include "document/RecordSetBookmarks.h"
#include "platform/FileReplacement.h"
#include "platform/FinishWithEvents.h"
#include "platform/WalkProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace exchange {

namespace {

// Excel's own limit: rows of a sheet (one is the header).
constexpr std::int64_t kSheetRows = 1048576;
// The Paradox table keeps its memo as text of this size.
constexpr qsizetype kParadoxMemoChars = 255;

// Only the part after the last dot of the file name is replaced; the folder is kept. For example,
// "dir/a.b.dbf" with ".fpt" gives "dir/a.b.fpt", and "dir/table" becomes "dir/table.fpt".
QString WithSuffix(const QString& path, const QString& suffix) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.dir().filePath(base + suffix);
}

// Always throws, with the message "\"path\": why" and the kInvalidCall code.
[[noreturn]] void BadTableName(const QString& path, const QString& why) {
    throw common::AppError(common::kInvalidCall,
                           QStringLiteral("\"%1\": %2").arg(path, why).toStdString());
}

} // namespace

// Each filter has the form description|pattern; a value outside the enum gives an empty string.
QString ExportFilter(ExportTarget target) {
    switch (target) {
    case ExportTarget::Sqlite:
        return QStringLiteral("Fichiers SQLite (*.sqlite)|*.sqlite");
    case ExportTarget::FoxPro:
    case ExportTarget::DBase:
        return QStringLiteral("Fichiers dbf (*.dbf)|*.dbf");
    case ExportTarget::Paradox:
        return QStringLiteral("Fichiers pdx (*.db)|*.db");
    case ExportTarget::Excel:
        return QStringLiteral("Fichiers Excel (*.xlsx)|*.xlsx");
    }
    return {};
}

// FoxPro and dBase give two files, the table and its memo file beside it; OpenTableWriter and
// WriteDirectExport read files[1] only for these two targets.
QStringList ExportFiles(ExportTarget target, const QString& path) {
    switch (target) {
    case ExportTarget::FoxPro:
        return {path, WithSuffix(path, QStringLiteral(".fpt"))};
    case ExportTarget::DBase:
        return {path, WithSuffix(path, QStringLiteral(".dbt"))};
    default:
        return {path};
    }
}

// The table is whatever comes before the first dot, where WithSuffix cuts at the last one:
// "a.b.xlsx" names table "a". Only Excel adds rules of its own: a worksheet name of at most 31
// characters, none of the forbidden ones, and no leading apostrophe.
QString TableNameOf(ExportTarget target, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        BadTableName(path, QStringLiteral("the file name has no extension, so it names no table"));
    }
    const QString table = name.left(dot);
    if (table.isEmpty()) {
        BadTableName(path,
                     QStringLiteral("nothing comes before the first \".\" to name the table"));
    }
    if (target == ExportTarget::Excel) {
        static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
        if (table.size() > 31 || table.contains(forbidden) || table.startsWith(QLatin1Char('\''))) {
            BadTableName(path, QStringLiteral("\"%1\" cannot name a worksheet (at most 31 "
                                              "characters, none of [ ] : * ? / \\)")
                                   .arg(table));
        }
    }
    return table;
}

// A sheet's first row is the header, so Excel refuses 1048576 records and takes 1048575. The
// refusal names the first record beyond the limit and the first column, so columns must not be
// empty.
void CheckTargetRows(ExportTarget target, const std::vector<ExportColumn>& columns,
                     std::int64_t rowCount) {
    if (target == ExportTarget::Excel && rowCount >= kSheetRows) {
        RefuseValue(kSheetRows, columns.front().name,
                    QStringLiteral("a worksheet holds at most %1 records").arg(kSheetRows - 1));
    }
    if (target == ExportTarget::Paradox && rowCount > ParadoxRowLimit(columns)) {
        RefuseValue(ParadoxRowLimit(columns) + 1, columns.front().name,
                    QStringLiteral("a Paradox 3.x table of these columns holds at most %1 records")
                        .arg(ParadoxRowLimit(columns)));
    }
}

// Only Excel and Paradox check each row here. For Paradox the memo is the last cell, which must
// hold a QString, or std::get throws.
void CheckTargetLimits(ExportTarget target, const std::vector<ExportColumn>& columns,
                       const std::vector<CellValue>& row, std::int64_t rowNumber) {
    if (target == ExportTarget::Excel) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (const auto* text = std::get_if<QString>(&row[i]);
                text && text->size() > kExcelCellChars) {
                RefuseValue(
                    rowNumber, columns[i].name,
                    QStringLiteral("a cell holds at most %1 characters").arg(kExcelCellChars));
            }
        }
    }
    if (target == ExportTarget::Paradox) {
        CheckParadoxMemo(columns, std::get<QString>(row.back()), rowNumber);
    }
}

// Counts QString characters (UTF-16 units), not the Windows-1252 bytes the Paradox field stores.
void CheckParadoxMemo(const std::vector<ExportColumn>& columns, const QString& memo,
                      std::int64_t rowNumber) {
    if (memo.size() > kParadoxMemoChars) {
        RefuseValue(rowNumber, columns.back().name,
                    QStringLiteral("the title and comment of the document (%1 characters) are "
                                   "longer than the %2 characters the column holds")
                        .arg(memo.size())
                        .arg(kParadoxMemoChars));
    }
}

// SQLite declares no record count, so rowCount is not passed to it. A value outside the enum gives
// nullptr.
std::unique_ptr<TableWriter> OpenTableWriter(ExportTarget target, const QString& path,
                                             const QString& tableName,
                                             const std::vector<ExportColumn>& columns,
                                             std::int64_t rowCount) {
    switch (target) {
    case ExportTarget::FoxPro:
    case ExportTarget::DBase: {
        const QStringList files = ExportFiles(target, path);
        return OpenDbfWriter(target == ExportTarget::FoxPro, files[0], files[1], columns, rowCount);
    }
    case ExportTarget::Paradox:
        return OpenParadoxWriter(path, tableName, columns, rowCount);
    case ExportTarget::Excel:
        return OpenXlsxWriter(path, tableName, columns, rowCount);
    case ExportTarget::Sqlite:
        return OpenSqliteWriter(path, tableName, columns);
    }
    return nullptr;
}

namespace {

// The rows of `records` that are there (a listed row may have gone since the list was made), at
// most `upTo`.
std::int64_t RowsThere(const document::RecordSet& records, std::int64_t upTo) {
    // Stops at upTo, so a long list is walked only as far as the limit needs.
    std::int64_t count = 0;
    document::ColumnStream rows(records, "");
    while (count < upTo && rows.next()) {
        ++count;
    }
    return count;
}

// The most records `target` holds with `columns`; nothing for a target without a limit of its own.
std::optional<std::int64_t> RowLimit(ExportTarget target,
                                     const std::vector<ExportColumn>& columns) {
    switch (target) {
    case ExportTarget::Excel:
        return kSheetRows - 1;
    case ExportTarget::Paradox:
        return ParadoxRowLimit(columns);
    default:
        return std::nullopt;
    }
}

// The number of records a header counts: the list's, which the list gives without a walk; only
// when that is beyond the target's limit are the rows there counted, up to the first beyond it.
std::int64_t RowsToCount(ExportTarget target, const std::vector<ExportColumn>& columns,
                         const document::RecordSet& records) {
    // Example: an Excel export listing 2,000,000 rows walks at most 1048576 of them. If all are
    // there, CheckTargetRows refuses the count; if fewer are, the exact number comes back. A list
    // within the limit is trusted without a walk.
    const std::int64_t listed = records.bookmarkList()->size();
    const std::optional<std::int64_t> limit = RowLimit(target, columns);
    return limit && listed > *limit ? RowsThere(records, *limit + 1) : listed;
}

// The Excel, DBF and Paradox exports, written straight from the table's columns. Their headers
// hold the number of records, which the list gives without a walk when all its rows are there, as
// nearly always: only when some have gone is the table written again with the number found.
bool WriteDirectExport(ExportTarget target, const QString& path, const QString& tableName,
                       const document::RecordSet& records, const std::vector<ExportColumn>& columns,
                       const QString& memo) {
    // The limit is checked before any file is touched, so a refusal leaves the targets as they
    // were.
    const std::int64_t count = RowsToCount(target, columns, records);
    CheckTargetRows(target, columns, count);
    const auto write = [&](std::int64_t rows) {
        platform::SetProgress(0);
        platform::WalkProgress progress(rows);
        switch (target) {
        case ExportTarget::Paradox:
            return WriteParadoxExport(path, tableName, records, columns, rows, memo, progress);
        case ExportTarget::Excel:
            return WriteXlsxExport(path, tableName, records, columns, rows, memo, progress);
        default: {
            const QStringList files = ExportFiles(target, path);
            return WriteDbfExport(target == ExportTarget::FoxPro, files[0], files[1], records,
                                  columns, rows, memo, progress);
        }
        }
    };
    // An empty result means the Cancel stopped the write. A count that differs means rows vanished
    // during the walk; the Paradox writer, for one, does not commit in that case.
    const std::optional<std::int64_t> found = write(count);
    if (!found) {
        return false;
    }
    // The second pass writes a header holding the number found. If the rows change again,
    // CheckWrittenRows throws rather than writing a third time.
    if (*found != count) {
        const std::optional<std::int64_t> again = write(*found);
        if (!again) {
            return false;
        }
        CheckWrittenRows(*again, *found, path);
    }
    return true;
}

} // namespace

void CheckExportRows(ExportTarget target, const document::RecordSet& records,
                     const ExportChoice& choice) {
    const std::vector<ExportColumn> columns = TableColumns(choice);
    CheckTargetRows(target, columns, RowsToCount(target, columns, records));
}

bool WriteTableExport(ExportTarget target, const QString& path, const document::RecordSet& records,
                      const ExportChoice& choice, const QString& memo) {
    const QString tableName = TableNameOf(target, path);
    const std::vector<ExportColumn> columns = TableColumns(choice);
    // SQLite has no header count to fix in advance, so it skips the counting and the row limit.
    if (target == ExportTarget::Sqlite) {
        return WriteSqliteExport(path, tableName, records, columns, memo);
    }
    return WriteDirectExport(target, path, tableName, records, columns, memo);
}

// Thrown as a write error on `path`; a writer's commit calls this before anything is put in place.
void CheckWrittenRows(std::int64_t written, std::int64_t counted, const QString& path) {
    if (written != counted) {
        throw platform::FileWriteError(
            QStringLiteral("%1 records written where %2 were counted").arg(written).arg(counted),
            path);
    }
}

bool ReplaceFromFile(const QString& source, const QString& target,
                     const std::function<bool(double)>& copied) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw platform::FileWriteError(in.errorString(), source);
    }
    // At least 1 so the share never divides by zero. An empty source never enters the loop, so
    // `copied` is not called.
    const double size = std::max<double>(static_cast<double>(in.size()), 1.0);
    platform::FileReplacement out(target);
    QByteArray chunk;
    qint64 done = 0;
    // Reads 1 MiB at a time. An empty read ends the loop both at the end of the file and on a read
    // error, which is why the error is checked after the loop.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        out.write(chunk);
        done += chunk.size();
        // The share runs from 0 to 1: 3 MiB done of 4 MiB gives 0.75. Returning here leaves `out`
        // uncommitted when it goes out of scope.
        if (copied && !copied(static_cast<double>(done) / size)) {
            return false; // the replacement is dropped: the target stays as it was
        }
    }
    if (in.error() != QFileDevice::NoError) {
        throw platform::FileWriteError(in.errorString(), source);
    }
    // The commit runs through FinishWithEvents, so the result is false when that declines to run
    // it.
    return platform::FinishWithEvents([&out] { out.commit(); });
}

} // namespace exchange
