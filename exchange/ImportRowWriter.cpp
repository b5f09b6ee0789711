/*
 * Turns blocks of ImportRow into INSERTs on DOVAZOV, run from the WorkerQueue's thread. writeAll
 * sends each full run of kRowsPerInsert rows through one prepared statement with that many value
 * tuples, and sends the rest one row a statement.
 */
#include "exchange/ImportRowWriter.h"

#include "document/RecordSet.h"

#include <cstring>

namespace exchange {

namespace {

// Rows a statement: one INSERT per row costs more in SQLite's statement machinery than the row.
constexpr std::size_t kRowsPerInsert = 64;
// A row binds period, latitude, longitude, N1, N2 and its five texts, so row k of a statement
// takes parameters k*10+1 to k*10+10.
constexpr int kColumnsPerRow = 10;

// The record INSERT with `rows` rows of values.
std::string InsertSql(std::size_t rows) {
    const std::string one = document::kInsertRecordSql;
    // The tuple is everything after "VALUES ", so the record INSERT must end with it; for 64 rows
    // it is repeated 63 more times, each after a comma.
    const std::string::size_type values = one.find("VALUES ") + std::strlen("VALUES ");
    const std::string tuple = one.substr(values);
    std::string sql = one;
    for (std::size_t i = 1; i < rows; ++i) {
        sql += ", " + tuple;
    }
    return sql;
}

template <typename T> void Bind(SQLite::Statement& s, int index, const std::optional<T>& v) {
    if (!v) {
        s.bind(index);
    } else if constexpr (std::is_same_v<T, std::string>) {
        // bindNoCopy keeps a pointer into the row's string, so the block must outlive the
        // statement's exec, which insert runs before returning.
        s.bindNoCopy(index, *v);
    } else if constexpr (std::is_same_v<T, double>) {
        s.bind(index, *v);
    } else {
        s.bind(index, static_cast<int>(*v));
    }
}

} // namespace

// Members are built in declaration order, so the connection is lent and both statements are
// prepared before the queue's thread can call writeAll; the second function clears a block's rows.
ImportRowWriter::ImportRowWriter(SQLite::Database& db)
    : lent_(std::in_place, db), insertMany_(db, InsertSql(kRowsPerInsert)),
      insertOne_(db, document::kInsertRecordSql),
      // the blocks waiting and the one being written
      queue_(
          kMaxWaiting + 1, [this](std::vector<ImportRow>& rows) { writeAll(rows); },
          [](std::vector<ImportRow>& rows) { rows.clear(); }) {}

void ImportRowWriter::writeAll(const std::vector<ImportRow>& rows) {
    std::size_t i = 0;
    // For 150 rows this makes two statements of 64, then 22 single-row ones.
    for (; i + kRowsPerInsert <= rows.size(); i += kRowsPerInsert) {
        insert(insertMany_, rows, i, kRowsPerInsert);
    }
    for (; i < rows.size(); ++i) {
        insert(insertOne_, rows, i, 1);
    }
}

void ImportRowWriter::insert(SQLite::Statement& statement, const std::vector<ImportRow>& rows,
                             std::size_t first, std::size_t count) {
    // Resetting before binding lets each prepared statement be reused for the next run of rows.
    statement.reset();
    for (std::size_t k = 0; k < count; ++k) {
        const ImportRow& row = rows[first + k];
        const int base = static_cast<int>(k) * kColumnsPerRow;
        Bind(statement, base + 1, row.period);
        Bind(statement, base + 2, row.latitude);
        Bind(statement, base + 3, row.longitude);
        Bind(statement, base + 4, row.n1);
        Bind(statement, base + 5, row.n2);
        for (std::size_t t = 0; t < row.texts.size(); ++t) {
            Bind(statement, base + 6 + static_cast<int>(t), row.texts[t]);
        }
    }
    statement.exec();
}

} // namespace exchange
