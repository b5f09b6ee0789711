/*
 * Writes a single-sheet .xlsx file as a stream. The fixed parts go into the zip whole, while the
 * worksheet XML is laid out by hand into buffers taken from a deflate stream and pushed as they
 * fill, so the whole sheet is never held in memory. The constructor bounds the sheet's size from
 * the row count and a per-row byte bound to decide how the sheet's zip entry is begun, and then
 * writes the header row. Callers then use beginRow, the cell writers and endRow for each row.
 * commit closes the sheet, checks the row count and adds the remaining parts. at_ is the write
 * position in piece_, and room() makes space before each write.
 */
#include "exchange/XlsxWorkbook.h"

#include "exchange/ExportTable.h"
#include "exchange/XlsxNumbers.h"
#include "exchange/XlsxParts.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace exchange {

namespace {

constexpr int kSheetLevel = 1; // zlib's fastest: the sheet is most of the work
// At or past this bound the sheet's part is begun with beginPart's flag set, because its final
// size is only known once the whole sheet is deflated.
constexpr std::uint64_t kZip32Limit = 0xFFFFFFFF;
constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";
constexpr std::string_view kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
constexpr std::string_view kSheetViews =
    "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
constexpr std::string_view kSheetTail =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
    "header=\"0.3\" footer=\"0.3\"/></worksheet>";
constexpr std::string_view kRowOpen = "<row r=\"";
constexpr std::string_view kRowClose = "</row>";
constexpr std::string_view kCellOpen = "<c r=\"";
constexpr std::string_view kNumberOpen = "\"><v>";
constexpr std::string_view kNumberClose = "</v></c>";
constexpr std::string_view kTextOpen = "\" t=\"inlineStr\"><is><t>";
constexpr std::string_view kTextOpenPreserved = "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
constexpr std::string_view kTextClose = "</t></is></c>";
// A row's own markup at most: its element around the cells.
constexpr std::uint64_t kRowMarkup = 32;

// The column letters of a zero-based column: A..Z, AA..
std::string ColumnLetters(int column) {
    std::string letters;
    // This is bijective base 26. Column 25 gives n = 26, which is "Z". Column 26 gives n = 27:
    // (27-1)%26 = 0 gives 'A', then n = 26/26 = 1 gives another 'A', so the result is "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

char* Put(char* at, std::string_view text) {
    if (!text.empty()) { // an empty view may have no data, which memcpy must not be given
        std::memcpy(at, text.data(), text.size());
    }
    // Returns the end of the copy so that writes can chain; the caller must already have made
    // room.
    return at + text.size();
}

// What a byte becomes in character data: itself (0), an entity, or _xHHHH_ for the control
// characters XML cannot hold, tab and line feed excepted.
constexpr std::array<std::uint8_t, 256> kEscapes = [] {
    // An entry of 1 marks a byte to escape. Bytes of 0x80 and up stay 0, so UTF-8 sequences are
    // copied unchanged.
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[static_cast<std::size_t>(c)] = c == '\t' || c == '\n' ? 0 : 1;
    }
    table['&'] = 1;
    table['<'] = 1;
    table['>'] = 1;
    return table;
}();

char* PutEscaped(char* at, std::string_view text) {
    const char* from = text.data();
    const char* const end = from + text.size();
    // The longest run of plain bytes is copied in one memcpy, and then the byte that stopped it is
    // escaped. For example, "a<b" copies "a", writes "&lt;", then copies "b".
    while (from < end) {
        const char* plain = from;
        while (plain < end && kEscapes[static_cast<unsigned char>(*plain)] == 0) {
            ++plain;
        }
        std::memcpy(at, from, static_cast<std::size_t>(plain - from));
        at += plain - from;
        if (plain == end) {
            break;
        }
        switch (*plain) {
        case '&':
            at = Put(at, "&amp;");
            break;
        case '<':
            at = Put(at, "&lt;");
            break;
        case '>':
            at = Put(at, "&gt;");
            break;
        default: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto c = static_cast<unsigned char>(*plain);
            // A control byte becomes _x00HH_ with two uppercase hex digits, so a carriage return
            // 0x0D gives _x000D_.
            at = Put(at, "_x00");
            *at++ = kHex[c >> 4];
            *at++ = kHex[c & 0xF];
            *at++ = '_';
        }
        }
        from = plain + 1;
    }
    return at;
}

// The blanks that make libxlsxwriter keep a text's spaces, the control characters among them
// being escaped first.
bool IsKeptBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& path, const QString& sheetName,
                           const QStringList& columns, std::int64_t rowCount,
                           std::uint64_t rowBytes)
    : file_(path), sheetName_(sheetName), rowCount_(rowCount),
      zip_([this](QByteArrayView bytes) { file_.write(bytes); }, path),
      deflate_(
          kSheetLevel, [this](QByteArrayView bytes) { zip_.writeDeflated(bytes); }, path) {
    // Excel refuses a worksheet name that ends with an apostrophe, as it refuses one that starts
    // with it (TableNameOf).
    if (sheetName.endsWith(QLatin1Char('\''))) {
        throw platform::FileWriteError(
            QStringLiteral("the worksheet \"%1\" could not be added: a worksheet name cannot end "
                           "with an apostrophe")
                .arg(sheetName),
            path);
    }
    // The sheet's size bound adds up the header row from the column names, rowCount rows of at
    // most rowBytes each, the fixed head, views and tail, and 64 spare bytes.
    std::uint64_t headerBytes = kRowMarkup;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // references_ holds each column's letters, which every cell reference of that column
        // reuses.
        references_.push_back(ColumnLetters(static_cast<int>(i)));
        headerBytes += kCellMarkup + TextBytes(static_cast<std::uint64_t>(columns[i].size()));
    }
    const std::uint64_t sheetBytes = kSheetHead.size() + kSheetViews.size() + kSheetTail.size() +
                                     headerBytes + static_cast<std::uint64_t>(rowCount) * rowBytes +
                                     64;
    // These three parts are complete before the sheet begins, and the rest are added in commit
    // after the sheet ends.
    zip_.addPart("[Content_Types].xml", xlsx::ContentTypes());
    zip_.addPart("_rels/.rels", xlsx::RootRelationships());
    zip_.addPart("xl/_rels/workbook.xml.rels", xlsx::WorkbookRelationships());
    zip_.beginPart(kSheetPart, sheetBytes >= kZip32Limit);

    // From here on every byte of the sheet goes into piece_ at at_, and room() hands full pieces
    // to deflate_.
    piece_ = deflate_.buffer();
    at_ = piece_.data();
    // The dimension covers the header row plus rowCount data rows. Three columns and 10 rows give
    // "A1:C11", and one column or none with no rows leaves "A1".
    const std::string last = references_.empty() ? "A" : references_.back();
    std::string dimension = "A1";
    if (last != "A" || rowCount > 0) {
        dimension += ":" + last + std::to_string(rowCount + 1);
    }
    // The 32 extra bytes cover the 19 bytes of the dimension element's own markup.
    char* at = room(kSheetHead.size() + kSheetViews.size() + dimension.size() + 32);
    at = Put(at, kSheetHead);
    at = Put(at, "<dimension ref=\"");
    at = Put(at, dimension);
    at = Put(at, "\"/>");
    at_ = Put(at, kSheetViews);

    // The header row is written as row 1 with the column names as text cells. rows_ is then reset
    // so that commit checks only the data rows.
    beginRow();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        text(static_cast<int>(i), columns[i].toUtf8().toStdString());
    }
    endRow();
    rows_ = 0;
}

char* XlsxWorkbook::room(std::size_t bytes) {
    // When the piece lacks `bytes` of room, its used part goes to deflate_ and a fresh buffer is
    // taken, grown if even that is too small. A single write therefore never spans two pieces.
    if (static_cast<std::size_t>(piece_.data() + piece_.size() - at_) < bytes) {
        // The length first: the piece is moved out when the argument is made, which may come
        // before the other argument is evaluated.
        const auto used = static_cast<std::size_t>(at_ - piece_.data());
        deflate_.push(std::move(piece_), used);
        piece_ = deflate_.buffer();
        if (piece_.size() < bytes) {
            piece_.resize(bytes);
        }
        at_ = piece_.data();
    }
    return at_;
}

void XlsxWorkbook::beginRow() {
    ++rows_;
    // The next row number, digit by digit.
    int i = rowDigits_ - 1;
    while (i >= 0 && row_[i] == '9') {
        row_[i--] = '0';
    }
    if (i >= 0) {
        ++row_[i];
    } else {
        std::memmove(row_ + 1, row_, static_cast<std::size_t>(rowDigits_));
        row_[0] = '1';
        ++rowDigits_;
    }
    // The <row> element opens with the row's first cell, so a row with no cells gets no element,
    // and endRow closes only an opened one.
    rowOpen_ = false;
}

char* XlsxWorkbook::openCell(char* at, int column) {
    const std::string_view digits(row_, static_cast<std::size_t>(rowDigits_));
    if (!rowOpen_) {
        at = Put(at, kRowOpen);
        at = Put(at, digits);
        at = Put(at, "\">");
        rowOpen_ = true;
    }
    at = Put(at, kCellOpen);
    at = Put(at, references_[static_cast<std::size_t>(column)]);
    return Put(at, digits);
}

void XlsxWorkbook::real(int column, double value) {
    // The room also covers a row opening, since openCell may write the <row> element before the
    // cell.
    char* at = Put(openCell(room(kCellMarkup + kNumberBytes + kRowMarkup), column), kNumberOpen);
    at_ = Put(PutG16(at, value), kNumberClose);
}

void XlsxWorkbook::integer(int column, std::int64_t value) {
    char* at = openCell(room(kCellMarkup + kNumberBytes + kRowMarkup), column);
    at = Put(at, kNumberOpen);
    at = std::to_chars(at, at + kNumberBytes, value).ptr;
    at_ = Put(at, kNumberClose);
}

void XlsxWorkbook::text(int column, std::string_view utf8) {
    // An empty text writes no cell, which leaves the spreadsheet cell blank.
    if (utf8.empty()) {
        return;
    }
    char* at = openCell(room(kCellMarkup + TextBytes(utf8.size()) + kRowMarkup), column);
    // xml:space="preserve" is added only when the text starts or ends with a space, tab or line
    // feed. For example, " M" gets it and "M N" does not.
    at = Put(at, IsKeptBlank(utf8.front()) || IsKeptBlank(utf8.back()) ? kTextOpenPreserved
                                                                       : kTextOpen);
    at = PutEscaped(at, utf8);
    at_ = Put(at, kTextClose);
}

void XlsxWorkbook::endRow() {
    if (rowOpen_) {
        at_ = Put(room(kRowClose.size()), kRowClose);
        rowOpen_ = false;
    }
}

void XlsxWorkbook::commit() {
    endRow();
    // The data rows written are checked against the rowCount_ that sized the dimension and the zip
    // entry.
    CheckWrittenRows(rows_, rowCount_, file_.resolvedTarget());
    at_ = Put(room(kSheetTail.size()), kSheetTail);
    // As in room(), the used length is taken before piece_ is moved out.
    const auto used = static_cast<std::size_t>(at_ - piece_.data());
    deflate_.finish(std::move(piece_), used);
    // The sheet's CRC and deflated size come from the deflate stream and close its zip entry
    // before the next part is added.
    zip_.endPart(deflate_.crc(), deflate_.size());
    zip_.addPart("xl/workbook.xml", xlsx::Workbook(sheetName_));
    zip_.addPart("xl/theme/theme1.xml", xlsx::Theme());
    zip_.addPart("xl/styles.xml", xlsx::Styles());
    zip_.addPart("docProps/core.xml", xlsx::CoreProperties(QDateTime::currentDateTimeUtc()));
    zip_.addPart("docProps/app.xml", xlsx::AppProperties(sheetName_));
    zip_.finish();
    file_.commit();
}

} // namespace exchange
