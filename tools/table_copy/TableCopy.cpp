/*
 * Copies tables from an Access database, read with libmdb, or from one Paradox table, read with
 * pxlib, into a SQLite database through SQLiteCpp. Each source table becomes a TargetTable, which
 * creates the target table from column names and type texts and binds each row of Values (null,
 * integer, double or text) to one prepared insert. For Access, CopyJetTables checks the catalog,
 * picks the named or all user tables, and copies them in one transaction; a column's values come
 * either from libmdb's bound text buffers or straight from the fetched row's page. For Paradox,
 * CopyParadoxTable runs CheckParadoxTable first, then uses pxlib only for the field list and the
 * decoding of values, while the records come from ReadParadoxRecords over the checked layout.
 * Dates from both sources become text through DateText, counted in days from 30 December 1899.
 */
#include "tools/table_copy/TableCopy.h"

#include "tools/table_copy/ParadoxCheck.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <variant>

// Neither library's header declares C linkage itself.
extern "C" {
#include <mdbtools.h>
#include <paradox.h>
}

namespace tablecopy {

namespace {

// The day number of 1 January 1970 in the engines' count from 30 December 1899.
constexpr std::int64_t kUnixEpochDay = 25569;
// Paradox counts days from 1 January 0001 (day 1); this is 30 December 1899 in that count.
constexpr double kParadoxDayOfJetEpoch = 693594.0;
// A Paradox timestamp is read as milliseconds from day 1; dividing by this turns it into days
// before the shift to the 1899 count.
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr int kSecondsPerDay = 86400;
// The number of decimals in the first byte of a BCD value.
constexpr int kBcdDecimalsMask = 0x3F;

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// One table of the target: its creation and a prepared insert of whole rows.
class TargetTable {
public:
    // Both statements are built from the same column list, so the insert has exactly one
    // placeholder per column: columns id INTEGER and name TEXT(20) of table T give CREATE TABLE
    // "T" ("id" INTEGER, "name" TEXT(20)) and INSERT INTO "T" VALUES (?, ?). The type text is
    // appended as it is given, unquoted.
    TargetTable(SQLite::Database& db, const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& columns) {
        // A table without columns is refused with its name before any SQL is built.
        if (columns.empty()) {
            throw CopyError("the table '" + name + "' has no columns");
        }
        std::string create = "CREATE TABLE " + Quote(name) + " (";
        std::string insert = "INSERT INTO " + Quote(name) + " VALUES (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            create += (i ? ", " : "") + Quote(columns[i].first) + " " + columns[i].second;
            insert += i ? ", ?" : "?";
        }
        // A failing CREATE, such as one whose name clashes with a table already in the target, is
        // rethrown as a CopyError naming the table and carrying SQLite's message.
        try {
            db.exec(create + ")");
        } catch (const SQLite::Exception& e) {
            throw CopyError("the table '" + name + "' cannot be copied: " + e.what());
        }
        // The insert is prepared only once the table exists, since SQLite cannot prepare an insert
        // into a table it does not have.
        insert_ = std::make_unique<SQLite::Statement>(db, insert + ")");
        width_ = static_cast<int>(columns.size());
    }

    // The row must hold at least width_ values, in column order. Each value is bound by its
    // alternative: integer, real, text, or NULL for monostate. Parameters count from 1, hence i +
    // 1. Every column is bound again on each call, so nothing carries over from the previous row,
    // and reset readies the same statement for the next one.
    void addRow(const std::vector<Value>& row) {
        for (int i = 0; i < width_; ++i) {
            const Value& value = row[static_cast<std::size_t>(i)];
            if (const auto* number = std::get_if<std::int64_t>(&value)) {
                insert_->bind(i + 1, static_cast<int64_t>(*number));
            } else if (const auto* real = std::get_if<double>(&value)) {
                insert_->bind(i + 1, *real);
            } else if (const auto* text = std::get_if<std::string>(&value)) {
                insert_->bind(i + 1, *text);
            } else {
                insert_->bind(i + 1);
            }
        }
        insert_->exec();
        insert_->reset();
    }

    // Each double quote is doubled and the whole name wrapped in double quotes, so a"b becomes
    // "a""b", which SQLite reads back as the name a"b.
    static std::string Quote(const std::string& name) {
        std::string quoted = "\"";
        for (const char c : name) {
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        return quoted + "\"";
    }

private:
    std::unique_ptr<SQLite::Statement> insert_;
    int width_ = 0;
};

// A date as its text, Null outside the engines' range.
Value DateValue(double days) {
    // DateText answers an empty text for a day that is not finite or lies out of range; that
    // becomes Null here.
    std::string text = DateText(days);
    return text.empty() ? Value{} : Value{std::move(text)};
}

// A time of day, "hh:mm:ss", from its seconds.
std::string TimeText(int seconds) {
    // The callers pass seconds within one day, so the hours stay two digits: 3725 gives 01:02:05.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// ---- Access ----

struct MdbCloser {
    // These deleters let unique_ptr release libmdb's handle and table definition on every exit,
    // thrown errors included.
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableCloser {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// Unknown libmdb types become BLOB. A Jet 4 text column with col_size 100 bytes gives TEXT(50),
// while a Jet 3 one gives TEXT(100).
std::string JetType(const MdbHandle& mdb, const MdbColumn& column) {
    switch (column.col_type) {
    case MDB_BOOL:
        return "BOOLEAN";
    case MDB_BYTE:
        return "TINYINT";
    case MDB_INT:
        return "SMALLINT";
    case MDB_LONGINT:
        return "INTEGER";
    case MDB_MONEY:
        return "CURRENCY";
    case MDB_FLOAT:
        return "FLOAT";
    case MDB_DOUBLE:
        return "DOUBLE";
    case MDB_DATETIME:
        return "DATETIME";
    case MDB_TEXT: {
        // Jet 4 keeps texts in UCS-2: the size is in bytes, two for each character.
        const int chars =
            mdb.f->jet_version == MDB_VER_JET3 ? column.col_size : column.col_size / 2;
        return "TEXT(" + std::to_string(chars) + ")";
    }
    case MDB_MEMO:
        return "LONGTEXT";
    case MDB_REPID:
        return "GUID";
    case MDB_NUMERIC:
        return "DECIMAL";
    default:
        return "BLOB";
    }
}

// Columns of these types are read through libmdb's bound buffers as text; every other type goes to
// RawValue. The binding loop and the fetch loop in CopyJetTable both ask this, so they always
// agree on which columns have buffers.
bool IsBoundAsText(int type) {
    return type == MDB_TEXT || type == MDB_MEMO || type == MDB_REPID || type == MDB_NUMERIC ||
           type == MDB_BOOL;
}

// A fixed-size value straight from the row's page: libmdb's own texts of numbers keep fewer
// digits than a double holds.
Value RawValue(const MdbHandle& mdb, const MdbColumn& column) {
    // The value is read at cur_value_start in mdb.pg_buf, the page of the row just fetched, so
    // this must run after mdb_fetch_row and before the next fetch. A value of length 0 is Null, as
    // is any type not listed below.
    const int start = column.cur_value_start;
    if (column.cur_value_len == 0) {
        return {};
    }
    int size = 0;
    switch (column.col_type) {
    case MDB_BYTE:
        size = 1;
        break;
    case MDB_INT:
        size = 2;
        break;
    case MDB_LONGINT:
    case MDB_FLOAT:
        size = 4;
        break;
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_MONEY:
        size = 8;
        break;
    default:
        return {};
    }
    // Before any byte is read, the offset must lie within one page, and the length libmdb recorded
    // must cover the type's size: a DOUBLE starting 4 bytes before the page's end needs 8 and is
    // refused.
    if (start < 0 || start + size > MDB_PGSIZE || column.cur_value_len < size) {
        throw CopyError("a value of the column '" + std::string(column.name) +
                        "' lies outside its page");
    }
    void* const page = const_cast<unsigned char*>(mdb.pg_buf);
    switch (column.col_type) {
    case MDB_BYTE:
        return static_cast<std::int64_t>(mdb_get_byte(page, start));
    case MDB_INT:
        // The casts read the stored bytes as signed numbers, so a 16-bit FFFF gives -1 rather than
        // 65535.
        return static_cast<std::int64_t>(static_cast<std::int16_t>(mdb_get_int16(page, start)));
    case MDB_LONGINT:
        return static_cast<std::int64_t>(static_cast<std::int32_t>(mdb_get_int32(page, start)));
    case MDB_FLOAT:
        return static_cast<double>(mdb_get_single(page, start));
    case MDB_DOUBLE:
        return mdb_get_double(page, start);
    case MDB_DATETIME: {
        return DateValue(mdb_get_double(page, start));
    }
    // The eight bytes are gathered from the last to the first, which reads them little-endian. The
    // cast to a signed 64-bit number keeps negative amounts negative, and 12345 ten-thousandths
    // become 1.2345.
    default: { // MDB_MONEY: a 64-bit count of ten-thousandths
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) {
            bits = (bits << 8) | mdb_get_byte(page, start + i);
        }
        return static_cast<double>(static_cast<std::int64_t>(bits)) / 10000.0;
    }
    }
}

// The length is clamped between 0 and kMaxValueBytes, the bind size set in CopyJetTables, so the
// text never reaches past its buffer of bind_size + 1 bytes. A boolean whose text is "1" becomes
// -1 and any other becomes 0, matching the -1 given to Paradox logicals.
Value BoundValue(const MdbColumn& column, const std::vector<char>& buffer, int length) {
    const std::string text(buffer.data(),
                           static_cast<std::size_t>(std::clamp(length, 0, kMaxValueBytes)));
    switch (column.col_type) {
    case MDB_BOOL:
        return static_cast<std::int64_t>(text == "1" ? -1 : 0);
    case MDB_NUMERIC:
        return text.empty() ? Value{} : Value{std::strtod(text.c_str(), nullptr)};
    default:
        return length == 0 ? Value{} : Value{text};
    }
}

// The target table is created before any row is fetched, so SchemaOnly stops with the table in
// place and empty. Index i stands for the same column in columns, definitions, buffers, lengths
// and row. A count of columns above MDB_MAX_COLS is refused as unreadable.
void CopyJetTable(MdbHandle& mdb, MdbCatalogEntry& entry, SQLite::Database& target, Scope scope) {
    const std::string name = entry.object_name;
    const std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(&entry));
    if (!table || !mdb_read_columns(table.get()) || table->num_cols > MDB_MAX_COLS) {
        throw CopyError("the table '" + name + "' cannot be read");
    }
    std::vector<MdbColumn*> columns;
    std::vector<std::pair<std::string, std::string>> definitions;
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        columns.push_back(column);
        definitions.emplace_back(column->name, JetType(mdb, *column));
    }
    TargetTable copy(target, name, definitions);
    if (scope == Scope::SchemaOnly) {
        return;
    }
    // Text-bound columns get a buffer one byte larger than the bind size and are bound by 1-based
    // column number; each fetch then refills the buffer and the length. Other columns keep an
    // empty buffer that is never read.
    std::vector<std::vector<char>> buffers(columns.size());
    std::vector<int> lengths(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (IsBoundAsText(columns[i]->col_type)) {
            buffers[i].assign(mdb.bind_size + 1, '\0');
            mdb_bind_column(table.get(), static_cast<int>(i) + 1, buffers[i].data(), &lengths[i]);
        }
    }
    // Rewinding makes the fetch loop start at the table's first row.
    mdb_rewind_table(table.get());
    std::vector<Value> row(columns.size());
    while (mdb_fetch_row(table.get())) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            row[i] = IsBoundAsText(columns[i]->col_type)
                         ? BoundValue(*columns[i], buffers[i], lengths[i])
                         : RawValue(mdb, *columns[i]);
        }
        copy.addRow(row);
    }
}

} // namespace

// Counts days from 30 December 1899, with the fraction as the time of day. The fraction's absolute
// value is taken, so -1.25 is 29 December 1899 at 06:00, not 28 December at 18:00.
std::string DateText(double days) {
    if (!std::isfinite(days)) {
        return {};
    }
    const double whole = std::trunc(days);
    // 1 January 100 and 31 December 9999, the range of the Access engine's dates.
    if (whole < -657434.0 || whole > 2958465.0) {
        return {};
    }
    auto day = static_cast<std::int64_t>(whole);
    auto seconds =
        static_cast<std::int64_t>(std::llround(std::fabs(days - whole) * kSecondsPerDay));
    // Rounding can reach a whole day: a fraction of 0.9999999 rounds to 86400 seconds and is
    // carried into the next day as midnight.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++day;
    }
    // Civil date from a count of days since 1970-01-01 (H. Hinnant's algorithm).
    const std::int64_t z = day - kUnixEpochDay + 719468;
    // The era is found by floor division, so a negative z still falls in the era before: day 25569
    // gives z 719468, era 4, and the text 1970-01-01.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const auto y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    // A value at exactly midnight is written as its date alone.
    if (seconds == 0) {
        return text;
    }
    return std::string(text) + " " + TimeText(static_cast<int>(seconds));
}

// The bind size is set before any table is read, since CopyJetTable sizes its buffers from it.
void CopyJetTables(const std::string& source, SQLite::Database& target, Scope scope,
                   const std::vector<std::string>& tables) {
    const std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(source.c_str(), MDB_NOFLAGS));
    if (!mdb) {
        throw CopyError("it is not an Access database");
    }
    mdb_set_bind_size(mdb.get(), kMaxValueBytes);
    mdb_set_boolean_fmt_numbers(mdb.get());
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        throw CopyError("its list of tables cannot be read");
    }
    // Every Access database lists its own catalog table among its tables: a list without it was
    // read from damaged pages, and "no tables" would hide the damage.
    bool listsItself = false;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        listsItself = listsItself || (entry->object_type == MDB_TABLE &&
                                      g_ascii_strcasecmp(entry->object_name, "MSysObjects") == 0);
    }
    if (!listsItself) {
        throw CopyError("it is damaged or unreadable: its list of tables lacks the system table "
                        "MSysObjects that every Access database has");
    }
    // Each wanted name is matched, ignoring case, against the user tables, and when several match,
    // the last one wins. A name with no match throws before anything is written to the target.
    std::vector<MdbCatalogEntry*> chosen;
    for (const std::string& wanted : tables) {
        chosen.push_back(nullptr);
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry) &&
                g_ascii_strcasecmp(wanted.c_str(), entry->object_name) == 0) {
                chosen.back() = entry;
            }
        }
        if (chosen.back() == nullptr) {
            throw CopyError("it has no table '" + wanted + "'");
        }
    }
    // An empty list stands for every user table, in the catalog's order.
    if (tables.empty()) {
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) {
                chosen.push_back(entry);
            }
        }
    }
    // All the tables are copied under one transaction: a throw destroys it uncommitted, and
    // SQLiteCpp then rolls it back, so no partly copied database remains.
    SQLite::Transaction transaction(target);
    for (MdbCatalogEntry* entry : chosen) {
        CopyJetTable(*mdb, *entry, target, scope);
    }
    transaction.commit();
}

// ---- Paradox ----

namespace {

// pxlib is booted for each document and shut down with it. The document is created with KeepError
// as its error handler and this object as the handler's data, which is why copying is deleted. The
// destructor closes the file only after a successful open.
struct PxDocument {
    PxDocument() {
        PX_boot();
        doc = PX_new3(KeepError, nullptr, nullptr, nullptr, this);
    }
    ~PxDocument() {
        if (doc != nullptr) {
            if (opened) {
                PX_close(doc);
            }
            PX_delete(doc);
        }
        PX_shutdown();
    }
    PxDocument(const PxDocument&) = delete;
    PxDocument& operator=(const PxDocument&) = delete;

    // Only the latest message is kept, so the text thrown after a failing call is the one that
    // call reported.
    static void KeepError(pxdoc_t*, int, const char* message, void* data) {
        static_cast<PxDocument*>(data)->error = message != nullptr ? message : "";
    }

    pxdoc_t* doc = nullptr;
    bool opened = false;
    std::string error;
};

std::string ParadoxType(const pxfield_t& field) {
    switch (field.px_ftype) {
    case pxfAlpha:
        return "TEXT(" + std::to_string(field.px_flen) + ")";
    case pxfDate:
        return "DATE";
    case pxfShort:
        return "SMALLINT";
    case pxfLong:
    case pxfAutoInc:
        return "INTEGER";
    case pxfCurrency:
        return "CURRENCY";
    case pxfNumber:
        return "DOUBLE";
    case pxfLogical:
        return "BOOLEAN";
    case pxfTime:
        return "TIME";
    case pxfTimestamp:
        return "DATETIME";
    case pxfBCD:
        return "DECIMAL";
    default:
        return "BLOB";
    }
}

// The bytes pxlib copies out of a record for a value of a field of this type, into room of that
// size: a field of another length would overrun it. 0 for a type read at any length or not read.
int ParadoxValueBytes(int type) {
    switch (type) {
    case pxfLogical:
        return 1;
    case pxfShort:
        return 2;
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
        return 4;
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp:
        return 8;
    default:
        return 0;
    }
}

// A text that pxlib allocated for a value, freed with its document whatever the call answered:
// it may allocate the text and still answer that there is no value.
struct PxText {
    explicit PxText(pxdoc_t* owner) : doc(owner) {}
    ~PxText() {
        if (text != nullptr) {
            doc->free(doc, text);
        }
    }
    PxText(const PxText&) = delete;
    PxText& operator=(const PxText&) = delete;

    pxdoc_t* doc;
    char* text = nullptr;
};

// Here data points at the field's first byte in a copy of the record. Each type is decoded by
// pxlib's getter, and an answer of zero or less is Null. A date is a count from day 1, so 693595
// becomes day 1.0 of the 1899 count, 31 December 1899.
Value ParadoxValue(pxdoc_t* doc, const pxfield_t& field, char* data) {
    const int length = field.px_flen;
    switch (field.px_ftype) {
    case pxfAlpha: {
        PxText text(doc);
        if (PX_get_data_alpha(doc, data, length, &text.text) <= 0 || text.text == nullptr) {
            return {};
        }
        return std::string(text.text);
    }
    case pxfShort: {
        short number = 0;
        return PX_get_data_short(doc, data, length, &number) > 0
                   ? Value{static_cast<std::int64_t>(number)}
                   : Value{};
    }
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime: {
        long number = 0;
        if (PX_get_data_long(doc, data, length, &number) <= 0) {
            return {};
        }
        if (field.px_ftype == pxfDate) {
            return DateValue(static_cast<double>(number) - kParadoxDayOfJetEpoch);
        }
        if (field.px_ftype == pxfTime) {
            // A time is a count of milliseconds, taken to whole seconds; the double modulo keeps
            // negatives in range: 45296000 gives 12:34:56, and -1000 gives 23:59:59.
            return TimeText(static_cast<int>((number / 1000 % kSecondsPerDay + kSecondsPerDay) %
                                             kSecondsPerDay));
        }
        return static_cast<std::int64_t>(number);
    }
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp: {
        double number = 0;
        if (PX_get_data_double(doc, data, length, &number) <= 0) {
            return {};
        }
        if (field.px_ftype == pxfTimestamp) {
            return DateValue(number / kMillisecondsPerDay - kParadoxDayOfJetEpoch);
        }
        return number;
    }
    // Any nonzero byte reads as true, stored as -1.
    case pxfLogical: {
        char flag = 0;
        return PX_get_data_byte(doc, data, length, &flag) > 0
                   ? Value{static_cast<std::int64_t>(flag != 0 ? -1 : 0)}
                   : Value{};
    }
    case pxfBCD: {
        // pxlib takes the number of decimals of the field and answers -1, keeping the text it
        // allocated, when the value's first byte gives another; such a value is damage, read as
        // none without asking.
        const int head = static_cast<unsigned char>(data[0]);
        // A first byte of 0 is read as Null too, without calling pxlib.
        if (head == 0 || (head & kBcdDecimalsMask) != field.px_fdc) {
            return {};
        }
        PxText text(doc);
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), field.px_fdc,
                            &text.text) <= 0 ||
            text.text == nullptr) {
            return {};
        }
        return std::strtod(text.text, nullptr);
    }
    default:
        return {};
    }
}

} // namespace

// The table is checked before pxlib opens it, so pxlib only ever reads a header and block chain
// that passed CheckParadoxTable.
void CopyParadoxTable(const std::string& source, const std::string& name, SQLite::Database& target,
                      Scope scope) {
    const ParadoxLayout layout = CheckParadoxTable(source);
    PxDocument px;
    if (px.doc == nullptr) {
        throw CopyError("the Paradox library cannot start");
    }
    if (PX_open_file(px.doc, source.c_str()) < 0) {
        throw CopyError("it is not a Paradox table" + (px.error.empty() ? "" : ": " + px.error));
    }
    px.opened = true;
    // pxlib converts the texts from the table's code page.
    if (PX_set_targetencoding(px.doc, "UTF-8") != 0) {
        throw CopyError("its texts cannot be converted" +
                        (px.error.empty() ? "" : ": " + px.error));
    }
    const int count = PX_get_num_fields(px.doc);
    pxfield_t* const fields = PX_get_fields(px.doc);
    const int recordSize = PX_get_recordsize(px.doc);
    if (count <= 0 || fields == nullptr || recordSize <= 0) {
        throw CopyError("its list of fields cannot be read");
    }
    // The layout came from a separate read of the file. If pxlib sees a different record size, the
    // two reads disagree, and the records would be cut at the wrong places.
    if (static_cast<std::size_t>(recordSize) != layout.recordSize) {
        throw CopyError("its record size changed while it was read");
    }
    std::vector<std::pair<std::string, std::string>> definitions;
    int width = 0;
    // A field whose type has a fixed size must have exactly that length, or pxlib would copy past
    // the room it gives the value. The lengths are summed so the next check can bound them.
    for (int i = 0; i < count; ++i) {
        const char* fieldName = fields[i].px_fname != nullptr ? fields[i].px_fname : "";
        const int valueBytes = ParadoxValueBytes(fields[i].px_ftype);
        if (valueBytes != 0 && fields[i].px_flen != valueBytes) {
            const std::string field =
                *fieldName != '\0' ? "'" + std::string(fieldName) + "'" : std::to_string(i + 1);
            throw CopyError("its field " + field + " is " + std::to_string(fields[i].px_flen) +
                            " bytes long, not the " + std::to_string(valueBytes) + " of its type");
        }
        definitions.emplace_back(fieldName, ParadoxType(fields[i]));
        width += fields[i].px_flen;
    }
    // The value loop below steps through each record by these lengths, so their sum must fit
    // within one record.
    if (width > recordSize) {
        throw CopyError("its fields do not fit its records");
    }
    // The transaction opens before the table is created, so a throw during the rows also rolls
    // back the CREATE.
    SQLite::Transaction transaction(target);
    TargetTable copy(target, name, definitions);
    if (scope == Scope::Rows) {
        // ParadoxValue takes a writable pointer, so each record is first copied out of its block
        // into this buffer of one record's size.
        std::vector<char> record(static_cast<std::size_t>(recordSize));
        std::vector<Value> row(static_cast<std::size_t>(count));
        // The records come from the blocks the check walked: pxlib would look for them in an
        // empty block as well.
        ReadParadoxRecords(source, layout, [&](const char* bytes) {
            std::copy_n(bytes, record.size(), record.begin());
            char* at = record.data();
            for (int i = 0; i < count; ++i) {
                row[static_cast<std::size_t>(i)] = ParadoxValue(px.doc, fields[i], at);
                at += fields[i].px_flen;
            }
            copy.addRow(row);
        });
    }
    transaction.commit();
}

} // namespace tablecopy
