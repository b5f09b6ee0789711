// The Excel export: an .xlsx workbook with one worksheet named after the table, written by
// XlsxWorkbook as the rows come. Row 1 holds the column names; numbers are number cells, texts
// string cells (an empty text leaves its cell empty).

#include "document/ColumnStream.h"
#include "document/Record.h"
#include "document/RecordSet.h"
#include "exchange/ExportTable.h"
#include "exchange/StreamedFields.h"
#include "exchange/XlsxWorkbook.h"
#include "platform/FinishWithEvents.h"

#include <array>
#include <string>

namespace exchange {

namespace {

// Handed to TextCell as the conversion it applies to a text; the worksheet's cells keep their
// texts as UTF-8.
QByteArray Utf8Of(QStringView text) {
    return text.toUtf8();
}

// Kept in column order, so the name at index i heads the column that addRow and XlsxRows fill at
// index i.
QStringList NamesOf(const std::vector<ExportColumn>& columns) {
    QStringList names;
    for (const ExportColumn& column : columns) {
        names << column.name;
    }
    return names;
}

// The bytes of a row's cells at most, the memo's text taking `memoUnits` UTF-16 code units.
std::uint64_t RowBytes(const std::vector<ExportColumn>& columns, qsizetype memoUnits) {
    // A bound built column by column: each cell's markup plus its value's bound. For example, a
    // Long column and a Text column of size 10 give 2 × kCellMarkup + kNumberBytes +
    // TextBytes(10).
    std::uint64_t bytes = 0;
    for (const ExportColumn& column : columns) {
        bytes += XlsxWorkbook::kCellMarkup;
        switch (column.type) {
        case ColumnType::Long:
        case ColumnType::Real:
            bytes += XlsxWorkbook::kNumberBytes;
            break;
        case ColumnType::Text:
            // A text column is bounded by its declared size rather than by the values it holds.
            bytes += XlsxWorkbook::TextBytes(static_cast<std::uint64_t>(column.size));
            break;
        case ColumnType::Memo:
            // The memo is bounded by the length its caller passes: the cell limit for XlsxTable,
            // the memo's own length for WriteXlsxExport.
            bytes += XlsxWorkbook::TextBytes(static_cast<std::uint64_t>(memoUnits));
            break;
        }
    }
    return bytes;
}

// The workbook fed with the values of TableRow.
class XlsxTable final : public TableWriter {
public:
    // The memo comes with each row given to addRow and is not known yet, so its bound is the most
    // characters an Excel cell holds.
    XlsxTable(const QString& path, const QString& tableName,
              const std::vector<ExportColumn>& columns, std::int64_t rowCount)
        : book_(path, tableName, NamesOf(columns), rowCount, RowBytes(columns, kExcelCellChars)) {}

    // Each cell is written by the type it holds, at its index in the row. A value of none of the
    // three types writes nothing, so that cell stays empty.
    void addRow(const std::vector<CellValue>& row) override {
        book_.beginRow();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int column = static_cast<int>(i);
            if (const auto* number = std::get_if<std::int32_t>(&row[i])) {
                book_.integer(column, *number);
            } else if (const auto* real = std::get_if<double>(&row[i])) {
                book_.real(column, *real);
            } else if (const auto* text = std::get_if<QString>(&row[i])) {
                // utf8_ is overwritten by the next text cell, so the view given to text is valid
                // only during this call.
                utf8_ = text->toUtf8();
                book_.text(column, std::string_view(utf8_.constData(),
                                                    static_cast<std::size_t>(utf8_.size())));
            }
        }
        book_.endRow();
    }

    // Without this call the workbook is not put in place, as the TableWriter contract requires.
    void commit() override { book_.commit(); }

private:
    XlsxWorkbook book_;
    QByteArray utf8_;
};

// The records written straight from the table's columns into the workbook, as TableRow would
// give them to addRow. The records of a block wait until the block's Lambert 72 conversion, when
// the export has those columns.
class XlsxRows {
public:
    // The memo is turned into UTF-8 once, since every row carries the same memo. The Lambert 72
    // columns are taken to be present only when X comes first.
    XlsxRows(XlsxWorkbook& book, const std::vector<ExportColumn>& columns, const QString& memo)
        : book_(book), columns_(columns), memo_(memo), memoUtf8_(memo.toUtf8().toStdString()),
          lambert_(!columns.empty() && columns.front().field == ExportField::X) {}

    void add(sqlite3_stmt* row) {
        using namespace document::column;
        // Records are numbered from 1. The number goes to TextCell and CheckTargetLimits for the
        // row they name.
        ++number_;
        // An entry is added only when every existing one is in use. finish sets filled_ back to 0
        // and keeps the entries with their vectors sized, so block_ never grows beyond kBlockRows.
        if (filled_ == block_.size()) {
            block_.emplace_back();
            block_.back().texts.resize(columns_.size());
            block_.back().numbers.resize(columns_.size());
        }
        Pending& pending = block_[filled_++];
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const ExportField field = columns_[i].field;
            QByteArrayView text;
            switch (field) {
            case ExportField::Period:
                // The period becomes a text cell, never trimmed, built in the buffer period_.
                text = TextCell(columns_[i], PeriodText(row, period_), false, number_, scratch_,
                                Utf8Of);
                break;
            case ExportField::Datum:
            case ExportField::Original:
            case ExportField::Date:
            case ExportField::Sex:
            case ExportField::Comment:
                // The bytes TextCell returns may sit in scratch_, which the next text cell reuses.
                // That is why they are copied into pending.texts below.
                text = TextCell(columns_[i], document::ColumnText(row, TextColumnOf(field)),
                                TrimsText(field), number_, scratch_, Utf8Of);
                break;
            case ExportField::Latitude:
                pending.numbers[i] = PositionOrZero(row, kLatitude);
                break;
            case ExportField::Longitude:
                pending.numbers[i] = PositionOrZero(row, kLongitude);
                break;
            case ExportField::N1:
            case ExportField::N2: {
                pending.numbers[i] = IntOrZero(row, field == ExportField::N1 ? kN1 : kN2);
                break;
            }
            default: // X and Y wait for the block's conversion; the memo is the same everywhere
                break;
            }
            // A number field leaves `text` empty, so this also clears a text left in a reused
            // entry by an earlier block.
            pending.texts[i].assign(text.data(), static_cast<std::size_t>(text.size()));
        }
        // The memo is the same for every record, so only the first record checks it. The check
        // uses a row of empty texts with the memo in the last place.
        if (number_ == 1) {
            std::vector<CellValue> memoRow(columns_.size(), QString());
            memoRow.back() = memo_;
            CheckTargetLimits(ExportTarget::Excel, columns_, memoRow, number_);
        }
        // One position is added per waiting record, in block order, so xy_[r] after the conversion
        // belongs to block_[r].
        if (lambert_) {
            positions_.push_back(StoredPosition(row));
        }
        // A full block is written out at once, which bounds the records held in memory.
        if (filled_ == kBlockRows) {
            finish();
        }
    }

    // Writes the waiting records.
    void finish() {
        if (lambert_) {
            // The whole block is converted in one call, and positions_ is emptied for the next
            // block. Without the Lambert 72 columns, xy_ is never read.
            Lambert72OfBlock(positions_, xy_);
            positions_.clear();
        }
        // Only the first filled_ entries belong to this block; any entries after them still hold
        // earlier records.
        for (std::size_t r = 0; r < filled_; ++r) {
            const Pending& pending = block_[r];
            book_.beginRow();
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                const int column = static_cast<int>(i);
                switch (columns_[i].field) {
                case ExportField::X:
                case ExportField::Y:
                    // A record without Lambert 72 coordinates leaves both cells empty.
                    if (xy_[r]) {
                        book_.integer(column,
                                      (*xy_[r])[columns_[i].field == ExportField::X ? 0 : 1]);
                    }
                    break;
                case ExportField::Latitude:
                case ExportField::Longitude:
                    book_.real(column, pending.numbers[i]);
                    break;
                case ExportField::N1:
                case ExportField::N2:
                    // The counts were kept as doubles and are turned back into integers for their
                    // cells.
                    book_.integer(column, static_cast<std::int64_t>(pending.numbers[i]));
                    break;
                case ExportField::Memo:
                    book_.text(column, memoUtf8_);
                    break;
                default:
                    book_.text(column, pending.texts[i]);
                    break;
                }
            }
            book_.endRow();
        }
        // The entries and their buffers are kept for the next block; only the fill count restarts.
        filled_ = 0;
    }

private:
    // A record read and checked, waiting to be written.
    struct Pending {
        std::vector<std::string> texts; // by column, UTF-8
        std::vector<double> numbers;    // by column: the positions and counts, exact
    };

    XlsxWorkbook& book_;
    const std::vector<ExportColumn>& columns_;
    const QString& memo_;
    std::string memoUtf8_;
    bool lambert_;
    std::int64_t number_ = 0;
    char period_[8] = {};
    QByteArray scratch_;
    std::vector<Pending> block_;
    std::size_t filled_ = 0;
    std::vector<std::optional<std::array<double, 2>>> positions_;
    std::vector<std::optional<std::array<std::int32_t, 2>>> xy_;
};

} // namespace

std::unique_ptr<TableWriter> OpenXlsxWriter(const QString& path, const QString& tableName,
                                            const std::vector<ExportColumn>& columns,
                                            std::int64_t rowCount) {
    return std::make_unique<XlsxTable>(path, tableName, columns, rowCount);
}

std::optional<std::int64_t> WriteXlsxExport(const QString& path, const QString& tableName,
                                            const document::RecordSet& records,
                                            const std::vector<ExportColumn>& columns,
                                            std::int64_t rowCount, const QString& memo,
                                            platform::WalkProgress& progress) {
    // Here the memo is known, so the row bound uses its actual length instead of the cell limit.
    XlsxWorkbook book(path, tableName, NamesOf(columns), rowCount, RowBytes(columns, memo.size()));
    XlsxRows rows(book, columns, memo);
    // An empty result, when the Cancel stopped the walk, fails the comparison below and is
    // returned as it is, with no commit.
    const std::optional<std::int64_t> found = StreamRecords(records, rows, progress);
    // The workbook is committed only when exactly rowCount records were found. Any other count is
    // returned to the caller with nothing put in place. A Cancel during the commit gives an empty
    // result.
    if (found == rowCount && !platform::FinishWithEvents([&book] { book.commit(); })) {
        return std::nullopt;
    }
    return found;
}

} // namespace exchange
