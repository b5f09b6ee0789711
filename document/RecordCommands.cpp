/*
 * Carries out the table work of the record commands on Data1's record set: a Find whose terms are
 * evaluated in C++ by FindTerms over rows streamed in bookmark order, the copy of one row, the
 * blanking of grid columns and the deletion of rows. The batch commands prepare one statement, run
 * it for each bookmark inside one transaction and, on any error, commit what was written before
 * the error goes on, with engine exceptions turned into the application's database error. After a
 * successful write they set the document's FileModified to -1 and run Data1's record source again
 * so the grid shows the new rows.
 */
#include "document/RecordCommands.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "document/RowStream.h"
#include "platform/WalkProgress.h"

#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <span>
#include <string>

namespace document {

namespace {

// Grid columns 0 to 9, PERIOD to COMMENT; EraseColumns refuses any column outside this range.
constexpr int kGridColumns = 10;

// Grid column c shows field c + 1 of the table (Counter is not shown).
const char* ColumnField(int column) {
    // Column 0 gives kFieldNames[1], "PERIOD"; column 9 gives "COMMENT".
    return kFieldNames[column + 1];
}

// The value an erased cell gets. DATUM and ORIGINAL take Null: the table refuses an empty text
// there, and a half-erased column helps nobody.
const char* ErasedValue(int column) {
    // Columns 0 to 4 are the number fields PERIOD to N2 and take 0; 5 (SEX), 8 (DATE) and 9
    // (COMMENT) take an empty text. The results are SQL literals written straight into the UPDATE.
    switch (column) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        return "0";
    case 6:
    case 7:
        return "NULL";
    default:
        return "''";
    }
}

// The text of a single at the precision the grid shows it.
std::optional<QString> SingleText(double value) {
    const std::optional<float> single = ShownSingle(value);
    // A value a single cannot hold has no shown text, so SameSingle never matches it.
    if (!single) {
        return std::nullopt;
    }
    return QString::fromStdString(common::CStrSingle(*single));
}

bool SameNumber(const std::optional<std::int32_t>& field, double value) {
    // Compared as doubles: a search for 3 matches N1 = 3, a search for 3.5 matches no integer
    // field.
    return field && static_cast<double>(*field) == value;
}

// A position matches at the precision the grid shows it.
bool SameSingle(const std::optional<double>& field, const std::optional<QString>& text) {
    // Both sides must be present: a Null position, or a search value with no single text, matches
    // nothing.
    return field && text && SingleText(*field) == *text;
}

bool SameText(const std::optional<QString>& field, const QString& upper) {
    // `upper` is already upper case; the field is compared without case, so "abc" matches "ABC".
    return field && field->compare(upper, Qt::CaseInsensitive) == 0;
}

// The engine's own wildcards only: "%" and "_" typed in a Find are searched for as they are.
LikeOptions FindLikeOptions() {
    LikeOptions options;
    options.digitWildcard = true;
    return options;
}

bool Like(const std::optional<QString>& field, const LikePattern& pattern) {
    return field && pattern.matches(*field);
}

// Ends a batch transaction after an error: what was written stays written.
void KeepWhatWasWritten(SQLite::Transaction& transaction) {
    try {
        // Committing keeps the rows already changed; a failure here is swallowed so the caller
        // sees the error that stopped the batch.
        transaction.commit();
    } catch (const SQLite::Exception&) {
        // The error that stopped the batch is the one to report.
    }
}

common::AppError EngineError(const SQLite::Exception& error) {
    return common::AppError(common::kDatabaseError, error.what());
}

} // namespace

bool ReadsAsNumber(const QString& text) {
    return common::IsStrictNumber(text.toStdString());
}

std::optional<double> NumberInRange(const QString& text) {
    try {
        return common::StrictNumber(text.toStdString());
    } catch (const common::AppError& error) {
        // Only an overflow becomes none, so "1E999" is searched for as a text; any other error
        // goes on to the caller.
        if (error.number() != common::kOverflow) {
            throw;
        }
        return std::nullopt;
    }
}

QString FindCriteriaText(const QString& upper) {
    const QString& t = upper;
    // For "12" this builds ten terms, from "PERIOD = 12" to "COMMENT like '*12*'"; a text that is
    // not a number in range gets the five text terms below.
    if (NumberInRange(t)) {
        return QStringLiteral("PERIOD = ") + t + QStringLiteral(" OR Latitude = ") + t +
               QStringLiteral(" OR LONGITUDE = ") + t + QStringLiteral(" OR N1 = ") + t +
               QStringLiteral(" OR N2 = ") + t + QStringLiteral(" OR SEX = ") + t +
               QStringLiteral(" OR DATUM = '") + t + QStringLiteral("' OR ORIGINAL = '") + t +
               QStringLiteral("' OR DATE like '*") + t + QStringLiteral("*' OR COMMENT like '*") +
               t + QStringLiteral("*'");
    }
    return QStringLiteral("SEX LIKE '*") + t + QStringLiteral("*' OR DATUM = '") + t +
           QStringLiteral("' OR ORIGINAL LIKE '*") + t + QStringLiteral("*' OR DATE like '*") + t +
           QStringLiteral("*' OR COMMENT like '*") + t + QStringLiteral("*'");
}

bool EngineLikeMatch(QStringView text, QStringView pattern) {
    return LikePattern(pattern, FindLikeOptions()).matches(text);
}

FindTerms::FindTerms(const QString& upper)
    : upper_(upper), contains_(QString(QLatin1Char('*') + upper + QLatin1Char('*'))) {
    // numeric_ stays false for a text that is not a number in range, and value_ and singleText_
    // are then never read.
    if (const std::optional<double> value = NumberInRange(upper)) {
        numeric_ = true;
        value_ = *value;
        singleText_ = SingleText(value_);
    }
}

RowFields FindTerms::fields() const {
    // A number search looks at all ten fields; a text search needs only these five, so the stream
    // reads fewer columns.
    if (numeric_) {
        return {};
    }
    return {"SEX", "DATUM", "ORIGINAL", "DATE", "COMMENT"};
}

bool FindTerms::matches(const Record& record) const {
    return numeric_ ? matchesNumber(record) : matchesText(record);
}

bool FindTerms::matchesNumber(const Record& r) const {
    const bool period = r.PERIOD && static_cast<double>(*r.PERIOD) == value_;
    // SEX is a text: it matches when it reads as the same number.
    const bool sex = r.SEX && NumberInRange(*r.SEX) == value_;
    return period || SameSingle(r.LATITUDE, singleText_) || SameSingle(r.LONGITUDE, singleText_) ||
           SameNumber(r.N1, value_) || SameNumber(r.N2, value_) || sex ||
           SameText(r.DATUM, upper_) || SameText(r.ORIGINAL, upper_) || Like(r.DATE, contains_) ||
           Like(r.COMMENT, contains_);
}

bool FindTerms::matchesText(const Record& r) const {
    // Unlike the number terms, ORIGINAL here matches when it contains the text rather than equals
    // it; DATUM must still equal it.
    return Like(r.SEX, contains_) || SameText(r.DATUM, upper_) || Like(r.ORIGINAL, contains_) ||
           Like(r.DATE, contains_) || Like(r.COMMENT, contains_);
}

std::optional<std::ptrdiff_t> FindRecord(const RecordSet& records, const FindTerms& terms,
                                         std::ptrdiff_t from) {
    const std::vector<std::int64_t>& marks = records.bookmarks();
    const auto count = static_cast<std::ptrdiff_t>(marks.size());
    // A negative `from` starts at the first row.
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(from, 0);
    if (first >= count) {
        return std::nullopt;
    }
    // One stream through the rows, a block at a time; a row deleted behind the record set's back
    // is passed over, so the position follows the bookmarks.
    RowStream rows(records.database(), std::span(marks).subspan(static_cast<std::size_t>(first)),
                   terms.fields());
    Record record;
    std::ptrdiff_t position = first;
    platform::WalkProgress progress(count - first);
    while (rows.next(record)) {
        // Rows deleted since the bookmarks were taken are skipped by the stream, so position is
        // moved past their bookmarks. With marks 5, 7, 9 and row 7 gone, the stream gives 5 then
        // 9, and position goes from 1 to 2 before row 9 is tested.
        while (position < count && marks[static_cast<std::size_t>(position)] != record.Counter) {
            ++position;
        }
        // A Counter not found among the remaining bookmarks ends the walk.
        if (position == count) {
            break;
        }
        if (terms.matches(record)) {
            return position;
        }
        ++position;
        // reached returns false once Cancel was pressed, which ends the search with FindCancelled.
        if (!progress.reached(position - first)) {
            throw FindCancelled{};
        }
    }
    return std::nullopt;
}

std::int64_t DuplicateRecord(std::int64_t bookmark) {
    DataControl& data = Data1();
    const RecordSet& records = data.recordset();
    // Two clones share Data1's bookmark list: one is moved to the row to copy and the other adds
    // the copy, so Data1's own cursor does not move while the row is read.
    RecordSet source = records.clone();
    RecordSet target = records.clone();
    source.setBookmark(bookmark);
    // setBookmark raises the invalid bookmark error when the bookmark is not in the list.
    const Record copy = source.current();
    std::int64_t counter = 0;
    try {
        SQLite::Transaction transaction(records.database());
        // If addNew throws, the uncommitted transaction is rolled back by its destructor and
        // nothing is added.
        counter = target.addNew(copy);
        transaction.commit();
    } catch (const SQLite::Exception& error) {
        throw EngineError(error);
    }
    data.refresh();
    data.recordset().moveLast();
    Document().FileModified = -1;
    return counter;
}

void EraseColumns(int firstColumn, int lastColumn) {
    // For example (3, 2) or (0, 10) raise the subscript error before anything is written.
    if (firstColumn < 0 || lastColumn >= kGridColumns || firstColumn > lastColumn) {
        throw common::AppError(common::kSubscript);
    }
    DataControl& data = Data1();
    // The clone's bookmarks fix the rows to erase: those of the record set as it stands when the
    // command starts.
    const RecordSet rows = data.recordset().clone();
    SQLite::Database& db = rows.database();
    // Fixed column names and values: nothing of the user's goes into the statement.
    std::string sql = "UPDATE DOVAZOV SET ";
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (column > firstColumn) {
            sql += ", ";
        }
        // Columns 5 to 7 give "UPDATE DOVAZOV SET SEX = '', DATUM = NULL, ORIGINAL = NULL WHERE
        // Counter = ?".
        sql += std::string(ColumnField(column)) + " = " + ErasedValue(column);
    }
    sql += " WHERE Counter = ?";
    try {
        SQLite::Statement update(db, sql);
        SQLite::Transaction transaction(db);
        try {
            const std::vector<std::int64_t>& marks = rows.bookmarks();
            platform::WalkProgress progress(static_cast<std::ptrdiff_t>(marks.size()));
            std::ptrdiff_t done = 0;
            for (const std::int64_t counter : marks) {
                update.bind(1, counter);
                update.exec();
                // The reset readies the one prepared statement for the next bookmark.
                update.reset();
                // Offers no Cancel: the walk goes on whatever the answer.
                static_cast<void>(progress.reached(++done));
            }
        } catch (...) {
            // Any error, engine or not, commits the rows already updated; the outer catch then
            // converts only engine errors.
            KeepWhatWasWritten(transaction);
            throw;
        }
        transaction.commit();
    } catch (const SQLite::Exception& error) {
        throw EngineError(error);
    }
    Document().FileModified = -1;
    data.refreshWithEvents();
}

std::ptrdiff_t PositionAfterDelete(std::ptrdiff_t remembered, int recordCount) {
    if (recordCount <= 0) {
        return -1;
    }
    // Remembered 7 with 5 rows left gives 4; a remembered -1 gives 0.
    return std::clamp<std::ptrdiff_t>(remembered, 0, recordCount - 1);
}

std::optional<std::int64_t> DeleteRecords(const std::vector<std::int64_t>& bookmarks) {
    DataControl& data = Data1();
    // The position is taken before the delete, while the cursor still stands on its row.
    const std::ptrdiff_t remembered = data.recordset().absolutePosition();
    SQLite::Database& db = data.recordset().database();
    bool deletedSome = false;
    try {
        SQLite::Statement remove(db, "DELETE FROM DOVAZOV WHERE Counter = ?");
        SQLite::Transaction transaction(db);
        try {
            for (const std::int64_t counter : bookmarks) {
                remove.bind(1, counter);
                remove.exec();
                remove.reset();
                // Set only after a delete has run, so a failure on the first bookmark leaves the
                // document flag and Data1 untouched.
                deletedSome = true;
            }
        } catch (...) {
            KeepWhatWasWritten(transaction);
            throw;
        }
        transaction.commit();
    } catch (const std::exception& error) {
        // The rows already deleted are gone: the grid must not go on showing them.
        if (deletedSome) {
            Document().FileModified = -1;
            data.refresh();
        }
        // Engine exceptions become the database error; any other error goes on unchanged.
        if (const auto* engine = dynamic_cast<const SQLite::Exception*>(&error)) {
            throw EngineError(*engine);
        }
        throw;
    }
    Document().FileModified = -1;
    data.refresh();
    RecordSet& records = data.recordset();
    // On position 9 of 10 rows, with two rows deleted, 8 remain and the cursor goes to position 7.
    const std::ptrdiff_t position = PositionAfterDelete(remembered, records.recordCount());
    if (position < 0) {
        return std::nullopt;
    }
    records.setAbsolutePosition(position);
    return records.bookmark();
}

} // namespace document
