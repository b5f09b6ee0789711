// The database export that stands for the Access one: nothing on this platform writes Access
// files, so the table goes into a new SQLite database file. Columns are declared with the types
// and sizes of the export ("INTEGER", "REAL", "VARCHAR(n)", "TEXT"); names, the table's included,
// are quoted as identifiers, never pasted into SQL as they come. The rows go in one transaction
// into a file in a private folder, which is then copied into place. The engine keeps the names
// that begin with "sqlite_" (in any case) for its own tables and refuses them: such a table takes
// an underscore before its name, so that every file name names a table.

#include "document/RecordSet.h"
#include "document/RowStream.h"
#include "exchange/ExportTable.h"
#include "platform/FileReplacement.h"
#include "platform/WalkProgress.h"

#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <memory>

namespace exchange {

namespace {

QString TypeOf(const ExportColumn& column) {
    switch (column.type) {
    case ColumnType::Long:
        return QStringLiteral("INTEGER");
    case ColumnType::Real:
        return QStringLiteral("REAL");
    case ColumnType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(column.size);
    case ColumnType::Memo:
        return QStringLiteral("TEXT");
    }
    return {};
}

// The name the table takes in the database: `name`, or, for a name the engine keeps for itself,
// `name` after an underscore.
QString SqliteTableName(const QString& name) {
    static const QByteArray reserved = QByteArrayLiteral("sqlite_");
    return name.left(reserved.size()).toLatin1().toLower() == reserved ? QLatin1Char('_') + name
                                                                       : name;
}

} // namespace

QString QuotedIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

class SqliteTable final : public TableWriter {
public:
    SqliteTable(const QString& path, const QString& tableName,
                const std::vector<ExportColumn>& columns)
        : target_(path) {
        if (!folder_.isValid()) {
            throw platform::FileWriteError(folder_.errorString(), path);
        }
        file_ = QDir(folder_.path()).filePath(QStringLiteral("table.sqlite"));
        try {
            db_ = std::make_unique<SQLite::Database>(QFile::encodeName(file_).toStdString(),
                                                     SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // A scratch file: a failure drops it whole, and its copy into place is what is
            // flushed to disk, so neither a journal nor the engine's own flushes serve.
            db_->exec("PRAGMA journal_mode = OFF");
            db_->exec("PRAGMA synchronous = OFF");
            QStringList definitions;
            QStringList marks;
            for (const ExportColumn& column : columns) {
                definitions << QuotedIdentifier(column.name) + QLatin1Char(' ') + TypeOf(column);
                marks << QStringLiteral("?");
            }
            const QString table = QuotedIdentifier(SqliteTableName(tableName));
            db_->exec(QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(table, definitions.join(QStringLiteral(", ")))
                          .toStdString());
            transaction_ = std::make_unique<SQLite::Transaction>(*db_);
            insert_ = std::make_unique<SQLite::Statement>(
                *db_, QStringLiteral("INSERT INTO %1 VALUES (%2)")
                          .arg(table, marks.join(QStringLiteral(", ")))
                          .toStdString());
        } catch (const SQLite::Exception& error) {
            throw platform::FileWriteError(QString::fromUtf8(error.what()), path);
        }
    }

    void addRow(const std::vector<CellValue>& row) override {
        try {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const int index = static_cast<int>(i) + 1;
                if (const auto* number = std::get_if<std::int32_t>(&row[i])) {
                    insert_->bind(index, *number);
                } else if (const auto* real = std::get_if<double>(&row[i])) {
                    insert_->bind(index, *real);
                } else if (const auto* text = std::get_if<QString>(&row[i])) {
                    insert_->bind(index, text->toStdString());
                } else {
                    insert_->bind(index); // Null
                }
            }
            insert_->exec();
            insert_->reset();
        } catch (const SQLite::Exception& error) {
            throw platform::FileWriteError(QString::fromUtf8(error.what()), target_);
        }
    }

    void commit() override { commit({}); }

    // Ends the database and copies it into place, telling `copied` as ReplaceFromFile does; false
    // when it stopped the copy.
    bool commit(const std::function<bool(double)>& copied) {
        try {
            transaction_->commit();
            insert_.reset();
            transaction_.reset();
            db_.reset();
        } catch (const SQLite::Exception& error) {
            throw platform::FileWriteError(QString::fromUtf8(error.what()), target_);
        }
        return ReplaceFromFile(file_, target_, copied);
    }

private:
    QString target_;
    QTemporaryDir folder_;
    QString file_;
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Transaction> transaction_;
    std::unique_ptr<SQLite::Statement> insert_;
};

} // namespace

std::unique_ptr<TableWriter> OpenSqliteWriter(const QString& path, const QString& tableName,
                                              const std::vector<ExportColumn>& columns) {
    return std::make_unique<SqliteTable>(path, tableName, columns);
}

bool WriteSqliteExport(const QString& path, const QString& tableName,
                       const document::RecordSet& records, const std::vector<ExportColumn>& columns,
                       const QString& memo) {
    // The copy into place takes about an eighth of the time of the rows: the progress bar gives it
    // that share, after them.
    constexpr std::ptrdiff_t kRowsPerCopyShare = 8;
    const std::ptrdiff_t rowCount = records.recordCount();
    const std::ptrdiff_t copyShare = rowCount / kRowsPerCopyShare;
    // Each row is checked before it is written; a refusal or the Cancel drops the table
    // uncommitted, so the target is left as it was.
    SqliteTable table(path, tableName, columns);
    platform::SetProgress(0);
    platform::WalkProgress progress(rowCount + copyShare);
    document::RowStream rows(records);
    document::Record record;
    std::int64_t number = 0;
    while (rows.next(record)) {
        const std::vector<CellValue> row = TableRow(columns, record, memo);
        CheckRow(columns, row, ++number);
        CheckTargetLimits(ExportTarget::Sqlite, columns, row, number);
        table.addRow(row);
        if (!progress.reached(std::min<std::ptrdiff_t>(number, rowCount))) {
            return false;
        }
    }
    return table.commit([&](double share) {
        return progress.reached(rowCount + static_cast<std::ptrdiff_t>(share * copyShare));
    });
}

} // namespace exchange
