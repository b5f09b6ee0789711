/*
 * Reads the streamed record columns into export cells the way TableRow presents them. Nulls become
 * 0 or an empty text, DATE, SEX and COMMENT are trimmed, and texts are checked against their
 * column sizes and encoded to Windows-1252. TableCells::read refreshes every text cell of a row at
 * once. ASCII texts are viewed in place and other texts in per-column scratch buffers, so the
 * views are good only for the current row. whole and position read numbers from that same row on
 * demand. Lambert72Block queues stored positions with their destinations until a batch conversion.
 */
#include "exchange/StreamedFields.h"

#include "document/ColumnStream.h"
#include "document/Record.h"
#include "platform/Windows1252.h"

#include <charconv>

namespace exchange {

namespace {

using namespace document::column;

// The blanks QString::trimmed takes off an ASCII text.
bool IsAsciiSpace(char c) {
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimmedAscii(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<std::array<double, 2>> StoredPosition(sqlite3_stmt* row) {
    // A position needs both coordinates, so a single Null leaves the row without one.
    if (!IsNull(row, kLatitude) && !IsNull(row, kLongitude)) {
        return std::array<double, 2>{sqlite3_column_double(row, kLatitude),
                                     sqlite3_column_double(row, kLongitude)};
    }
    return std::nullopt;
}

int TextColumnOf(ExportField field) {
    switch (field) {
    case ExportField::Datum:
        return kDatum;
    case ExportField::Original:
        return kOriginal;
    case ExportField::Date:
        return kDate;
    case ExportField::Sex:
        return kSex;
    // Every field not named above maps to COMMENT.
    default:
        return kComment;
    }
}

std::string_view PeriodText(sqlite3_stmt* row, char (&digits)[8]) {
    sqlite3_value* value = sqlite3_column_value(row, kPeriod);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        return {};
    }
    // The stored value is converted to std::int16_t first, and its longest text, "-32768", fits
    // the 8-byte buffer.
    const auto end = std::to_chars(digits, digits + sizeof digits,
                                   static_cast<std::int16_t>(sqlite3_value_int(value)))
                         .ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

QByteArrayView TextCell(const ExportColumn& column, std::optional<std::string_view> utf8, bool trim,
                        std::int64_t rowNumber, QByteArray& scratch,
                        QByteArray (*encode)(QStringView)) {
    const std::string_view text = utf8.value_or(std::string_view());
    // In the fast path, an ASCII text that fits the column is returned as a view of utf8 itself,
    // with no copy and no check. For example, "  M " is trimmed to "M" and fits a column of size
    // 1.
    if (IsAscii(text)) {
        const std::string_view kept = trim ? TrimmedAscii(text) : text;
        if (std::ssize(kept) <= column.size) {
            return QByteArrayView(kept.data(), std::ssize(kept));
        }
    }
    // Non-ASCII text, or ASCII text too long for the column, goes through CheckRow with rowNumber
    // and is then encoded into scratch. The view returned then points into scratch.
    QString value = QString::fromUtf8(text.data(), std::ssize(text));
    if (trim) {
        value = value.trimmed();
    }
    CheckRow({column}, {value}, rowNumber);
    scratch = encode(value);
    return scratch;
}

// Only a reference to columns is kept, so the vector must outlive the cells. There is one text
// view and one scratch buffer per column.
TableCells::TableCells(const std::vector<ExportColumn>& columns)
    : columns_(columns), texts_(columns.size()), scratch_(columns.size()) {}

void TableCells::read(sqlite3_stmt* row) {
    row_ = row;
    // number_ is 1 for the first row read, and that is the number CheckRow reports.
    ++number_;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ExportField field = columns_[i].field;
        // The period is written as digits into period_ and goes through TextCell like an untrimmed
        // text. Columns of other non-text types keep their views unchanged.
        if (field == ExportField::Period) {
            texts_[i] = TextCell(columns_[i], PeriodText(row, period_), false, number_, scratch_[i],
                                 platform::EncodeWindows1252);
        } else if (columns_[i].type == ColumnType::Text) {
            texts_[i] =
                TextCell(columns_[i], document::ColumnText(row, TextColumnOf(field)),
                         TrimsText(field), number_, scratch_[i], platform::EncodeWindows1252);
        }
    }
}

std::int32_t TableCells::whole(std::size_t i) const {
    // Any column that is not N1 reads N2.
    return IntOrZero(row_, columns_[i].field == ExportField::N1 ? kN1 : kN2);
}

double TableCells::position(std::size_t i) const {
    return PositionOrZero(row_,
                          columns_[i].field == ExportField::Latitude ? kLatitude : kLongitude);
}

Lambert72Block::Lambert72Block() {
    positions_.reserve(kBlockRows);
    at_.reserve(kBlockRows);
}

bool Lambert72Block::add(sqlite3_stmt* row, qsizetype at) {
    // The position, or nothing, and its slot are stored in arrival order. True at kBlockRows
    // entries tells the caller to convert the block.
    positions_.push_back(StoredPosition(row));
    at_.push_back(at);
    return at_.size() == kBlockRows;
}

} // namespace exchange
