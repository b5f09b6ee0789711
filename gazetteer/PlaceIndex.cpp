#include "gazetteer/PlaceIndex.h"

#include "common/AppError.h"
#include "gazetteer/NameFold.h"
#include "gazetteer/PlaceQuery.h"

#include <QtEndian>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace gazetteer {

namespace {

// How many records are read between two looks at the stop flag.
constexpr std::size_t kStopCheckRows = 4096;
// The most records room is made for before they are read, and the bytes of key made room for
// with each.
constexpr sqlite3_int64 kMostReserved = 4'000'000;
constexpr std::size_t kReservedKeyBytes = 16;
// The bytes of key made room for at once in a part of the index: the keys of a few thousand
// places.
constexpr std::size_t kReservedPartBytes = std::size_t{1} << 16;
constexpr std::size_t kReservedPartPlaces = 4096;

void CheckStop(const std::atomic<bool>* stop, std::size_t rows) {
    if (stop != nullptr && rows % kStopCheckRows == 0 && stop->load(std::memory_order_relaxed)) {
        throw PlaceIndex::Stopped{};
    }
}

// The first eight bytes of `key`, padded with zeros, as a number that orders as they do.
std::uint64_t Leading(std::string_view key) {
    unsigned char bytes[sizeof(std::uint64_t)] = {};
    std::memcpy(bytes, key.data(), std::min(key.size(), sizeof bytes));
    return qFromBigEndian<std::uint64_t>(bytes);
}

// `prefix` with its last byte raised: the first text past every text that begins with it,
// bytewise; none when every byte is 0xFF.
std::optional<std::string> PastPrefix(std::string prefix) {
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) {
        prefix.pop_back();
    }
    if (prefix.empty()) {
        return std::nullopt;
    }
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

// The positions of record ids in a list of them: a table indexed by id when the ids are dense,
// as rowids usually are, else the pairs ordered by id.
class PositionsById {
public:
    template <typename IdOf> PositionsById(std::size_t count, IdOf idOf) {
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        std::int64_t high = std::numeric_limits<std::int64_t>::min();
        for (std::size_t i = 0; i < count; ++i) {
            low = std::min(low, idOf(i));
            high = std::max(high, idOf(i));
        }
        if (count > 0 && static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) <
                             4 * static_cast<std::uint64_t>(count) + 1024) {
            low_ = low;
            table_.assign(static_cast<std::size_t>(high - low) + 1, kNone);
            for (std::size_t i = 0; i < count; ++i) {
                table_[static_cast<std::size_t>(idOf(i) - low)] = static_cast<std::uint32_t>(i);
            }
            return;
        }
        pairs_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            pairs_.emplace_back(idOf(i), static_cast<std::uint32_t>(i));
        }
        std::sort(pairs_.begin(), pairs_.end());
    }

    std::optional<std::uint32_t> find(std::int64_t id) const {
        if (!table_.empty()) {
            if (id < low_ || static_cast<std::uint64_t>(id - low_) >= table_.size()) {
                return std::nullopt;
            }
            const std::uint32_t position = table_[static_cast<std::size_t>(id - low_)];
            return position == kNone ? std::nullopt : std::optional(position);
        }
        const auto found =
            std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(id, std::uint32_t{0}));
        return found != pairs_.end() && found->first == id ? std::optional(found->second)
                                                           : std::nullopt;
    }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::int64_t low_ = 0;
    std::vector<std::uint32_t> table_;
    std::vector<std::pair<std::int64_t, std::uint32_t>> pairs_;
};

// A statement read through SQLite's own calls, without a column object for each value read.
class RawStatement {
public:
    RawStatement(SQLite::Database& database, const QString& sql) : db_(database.getHandle()) {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                          &prepared, nullptr);
        statement_.reset(prepared);
        if (rc != SQLITE_OK) {
            throw SQLite::Exception(db_, rc);
        }
    }
    // Moves to the next row; false after the last. A failed read raises SQLite::Exception.
    bool step() {
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            throw SQLite::Exception(db_, rc);
        }
        return false;
    }
    void bind(int parameter, const std::string& text) {
        const int rc = sqlite3_bind_text(statement_.get(), parameter, text.data(),
                                         static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) {
            throw SQLite::Exception(db_, rc);
        }
    }
    sqlite3_stmt* row() const { return statement_.get(); }

private:
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement_{nullptr,
                                                                          &sqlite3_finalize};
};

QString FromWhere(const PlaceColumns& c) {
    return QStringLiteral(" FROM %1 WHERE %2 IS NOT NULL").arg(c.table, c.research);
}

} // namespace

// The condition of the ranges of the search field, as its case-free index compares, on the
// parameters that `BindRange` sets; none for the whole table.
QString PlaceIndex::RangeCondition(const PlaceColumns& c, const Ranges* ranges) {
    if (ranges == nullptr) {
        return {};
    }
    QStringList terms;
    int parameter = 0;
    for (const Range& range : *ranges) {
        QString term = QStringLiteral("%1 >= ?%2 COLLATE NOCASE").arg(c.research).arg(++parameter);
        if (range.high) {
            term += QStringLiteral(" AND %1 < ?%2 COLLATE NOCASE").arg(c.research).arg(++parameter);
        }
        terms << QLatin1Char('(') + term + QLatin1Char(')');
    }
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

template <typename Statement>
void PlaceIndex::BindRange(Statement& statement, const Ranges* ranges) {
    if (ranges == nullptr) {
        return;
    }
    int parameter = 0;
    for (const Range& range : *ranges) {
        statement.bind(++parameter, range.low);
        if (range.high) {
            statement.bind(++parameter, *range.high);
        }
    }
}

std::string_view PlaceIndex::keyOf(const Entry& entry) const {
    return {keys_.data() + entry.keyStart, entry.keyLength};
}

PlaceIndex::PlaceIndex(SQLite::Database& database, const PlaceColumns& c,
                       const std::atomic<bool>* stop)
    : PlaceIndex(database, c, stop, nullptr, {}) {}

PlaceIndex::PlaceIndex(SQLite::Database& database, const PlaceColumns& c,
                       const std::atomic<bool>* stop, const Ranges* ranges, std::string_view kept) {
    readKeys(database, c, stop, ranges, kept);
    readCoordinateErrors(database, c, ranges);
    if (c.byFips) {
        readFipsOrder(database, c, stop, ranges);
    }
}

std::optional<PlaceIndex> PlaceIndex::Narrowed(SQLite::Database& database, const PlaceColumns& c,
                                               const QString& prefix) {
    // The case-free index puts numbers before texts and blobs after them: its first and last
    // values are texts only when all are.
    for (const char* direction : {"", " DESC"}) {
        RawStatement end(database, QStringLiteral("SELECT typeof(%1)").arg(c.research) +
                                       FromWhere(c) +
                                       QStringLiteral(" ORDER BY %1 COLLATE NOCASE%2 LIMIT 1")
                                           .arg(c.research, QLatin1String(direction)));
        if (end.step() && std::string_view(reinterpret_cast<const char*>(
                              sqlite3_column_text(end.row(), 0))) != "text") {
            return std::nullopt;
        }
    }
    // A name whose folded form begins with the folded prefix begins with it bytewise, ASCII
    // case aside, up to its first character beyond ASCII: it lies in the range of the whole
    // prefix, or in the range of one of the prefix's ASCII beginnings followed by such a
    // character. SQLite folds the upper bounds too, which can only raise them: the ranges may
    // hold more places, which the search passes over, never fewer.
    const std::string folded = FoldedName(prefix);
    std::size_t ascii = 0;
    while (ascii < folded.size() && static_cast<unsigned char>(folded[ascii]) < 0x80) {
        ++ascii;
    }
    Ranges ranges;
    for (std::size_t length = 0; length <= ascii && length < folded.size(); ++length) {
        const std::string beginning = folded.substr(0, length);
        ranges.push_back({beginning + '\x80', PastPrefix(beginning)});
    }
    if (ascii == folded.size()) {
        ranges.push_back({folded, PastPrefix(folded)});
    }
    return PlaceIndex(database, c, nullptr, &ranges, folded);
}

void PlaceIndex::readKeys(SQLite::Database& database, const PlaceColumns& c,
                          const std::atomic<bool>* stop, const Ranges* range,
                          std::string_view kept) {
    // The searched table always has an index of the search field comparing without regard to
    // case, which SQLite reads instead of the records: the keys come in their order, unless
    // numbers (which that index puts first) stand in the field. A number is compared as its
    // text, which SQLite writes as CAST(... AS TEXT) does; a text is read where it lies.
    keys_.reserve(kReservedPartBytes);
    entries_.reserve(kReservedPartPlaces);
    if (range == nullptr) {
        // Room for every record at once: the highest record id bounds their number, unless
        // records were deleted.
        RawStatement last(database, QStringLiteral("SELECT max(%1) FROM %2").arg(c.id, c.table));
        if (last.step()) {
            const auto reserved = static_cast<std::size_t>(
                std::clamp<sqlite3_int64>(sqlite3_column_int64(last.row(), 0), 0, kMostReserved));
            entries_.reserve(reserved);
            keys_.reserve(reserved * kReservedKeyBytes);
        }
    }
    // A key of ASCII alone folds as that index compares, so that those keys come in order; the
    // others, whose accents and case the folding drops, are ordered apart and merged in.
    std::vector<Entry> beyondAscii;
    beyondAscii.reserve(kReservedPartPlaces);
    const auto read = [&](const Ranges* part) {
        RawStatement scan(database, QStringLiteral("SELECT %1, %2").arg(c.id, c.research) +
                                        FromWhere(c) + RangeCondition(c, part));
        BindRange(scan, part);
        sqlite3_stmt* row = scan.row();
        while (scan.step()) {
            CheckStop(stop, entries_.size() + beyondAscii.size());
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            const std::string_view key(text,
                                       static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
            const std::size_t start = keys_.size();
            const bool ascii = AppendFoldedName(keys_, key);
            const std::size_t length = keys_.size() - start;
            if (keys_.size() > std::numeric_limits<std::uint32_t>::max()) {
                throw common::AppError(
                    common::kOutOfStringSpace,
                    "The gazetteer's search field holds too much text to index.");
            }
            if (!std::string_view(keys_).substr(start).starts_with(kept)) {
                keys_.resize(start); // no key that begins with the part's prefix finds it
                continue;
            }
            const Entry entry{sqlite3_column_int64(row, 0), static_cast<std::uint32_t>(start),
                              static_cast<std::uint32_t>(length)};
            (ascii ? entries_ : beyondAscii).push_back(entry);
        }
    };
    if (range == nullptr) {
        read(nullptr);
    } else {
        // Each range alone, along the index: the ranges do not overlap, so no record comes
        // twice, and SQLite need not keep the records read to tell.
        for (const Range& part : *range) {
            const Ranges one{part};
            read(&one);
        }
    }
    const auto byKey = [this](const Entry& a, const Entry& b) {
        const std::string_view left = keyOf(a);
        const std::string_view right = keyOf(b);
        // Most keys differ in their first bytes: told apart without a call.
        if (const std::uint64_t l = Leading(left), r = Leading(right); l != r) {
            return l < r;
        }
        const int order = left.compare(right);
        return order != 0 ? order < 0 : a.id < b.id;
    };
    if (!std::is_sorted(entries_.begin(), entries_.end(), byKey)) {
        std::sort(entries_.begin(), entries_.end(), byKey);
    }
    if (!beyondAscii.empty()) {
        // Ordered by their first bytes, read once each, then by the rest where those are equal.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
        order.reserve(beyondAscii.size());
        for (std::uint32_t i = 0; i < beyondAscii.size(); ++i) {
            order.emplace_back(Leading(keyOf(beyondAscii[i])), i);
        }
        std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) {
                return a.first < b.first;
            }
            return byKey(beyondAscii[a.second], beyondAscii[b.second]);
        });
        std::vector<Entry> sorted;
        sorted.reserve(beyondAscii.size());
        for (const auto& [leading, i] : order) {
            sorted.push_back(beyondAscii[i]);
        }
        beyondAscii = std::move(sorted);
        const auto middle = static_cast<std::ptrdiff_t>(entries_.size());
        entries_.insert(entries_.end(), beyondAscii.begin(), beyondAscii.end());
        std::inplace_merge(entries_.begin(), entries_.begin() + middle, entries_.end(), byKey);
    }
}

void PlaceIndex::readCoordinateErrors(SQLite::Database& database, const PlaceColumns& c,
                                      const Ranges* range) {
    if (c.numericCoordinates) {
        return; // no record can hold anything else
    }
    // SQLite passes over the numbers itself; only the few other values are looked at here, as a
    // listed row reads them.
    SQLite::Statement odd(
        database, (QStringLiteral("SELECT %1, %2, %3").arg(c.id, c.latitude, c.longitude) +
                   FromWhere(c) + RangeCondition(c, range) +
                   QStringLiteral(" AND NOT (typeof(%1) IN ('integer', 'real') AND typeof(%2) IN "
                                  "('integer', 'real'))")
                       .arg(c.latitude, c.longitude))
                      .toStdString());
    BindRange(odd, range);
    while (odd.executeStep()) {
        const std::int64_t id = odd.getColumn(0).getInt64();
        if (const int error = CoordinateError(ColumnValue(odd.getColumn(1))); error != 0) {
            errors_.push_back({id, false, error});
        } else if (const int other = CoordinateError(ColumnValue(odd.getColumn(2))); other != 0) {
            errors_.push_back({id, true, other});
        }
    }
    std::sort(errors_.begin(), errors_.end(),
              [](const UnlistedPlace& a, const UnlistedPlace& b) { return a.id < b.id; });
}

void PlaceIndex::readFipsOrder(SQLite::Database& database, const PlaceColumns& c,
                               const std::atomic<bool>* stop, const Ranges* range) {
    const PositionsById positions(entries_.size(),
                                  [this](std::size_t i) { return entries_[i].id; });
    // SQLite orders the codes, as the field's collation says: the groups of equal codes in
    // their order, each with its number of records, and the records in the same order. Within
    // a group the records keep the order of the keys, so that the listing is by code, then key
    // without regard to case or accents, then record id. The records of a part that it does not
    // keep are passed over.
    const QString from = range == nullptr ? QStringLiteral(" FROM ") + c.table
                                          : FromWhere(c) + RangeCondition(c, range);
    RawStatement groups(database, QStringLiteral("SELECT count(*)") + from +
                                      QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(c.fips));
    RawStatement records(database, QStringLiteral("SELECT ") + c.id + from +
                                       QStringLiteral(" ORDER BY ") + c.fips);
    BindRange(groups, range);
    BindRange(records, range);
    std::vector<std::uint32_t> groupOf(entries_.size());
    std::vector<std::uint32_t> groupStart; // the number of entries of each group, until summed
    std::size_t read = 0;
    while (groups.step()) {
        const auto group = static_cast<std::uint32_t>(groupStart.size());
        groupStart.push_back(0);
        for (sqlite3_int64 left = sqlite3_column_int64(groups.row(), 0); left > 0 && records.step();
             --left) {
            CheckStop(stop, ++read);
            if (const auto position = positions.find(sqlite3_column_int64(records.row(), 0))) {
                groupOf[*position] = group;
                ++groupStart.back();
            }
        }
    }
    std::uint32_t sum = 0;
    for (std::uint32_t& start : groupStart) {
        sum += std::exchange(start, sum);
    }
    // Each record is found once, as its id is its own: anything else would list past the end.
    if (sum != entries_.size()) {
        throw common::AppError(common::kDatabaseError,
                               "The records of the gazetteer cannot be told apart by their id.");
    }
    listing_.resize(entries_.size());
    for (std::uint32_t position = 0; position < entries_.size(); ++position) {
        listing_[groupStart[groupOf[position]]++] = position;
    }
}

const UnlistedPlace* PlaceIndex::coordinateError(std::int64_t id) const {
    const auto found = std::lower_bound(
        errors_.begin(), errors_.end(), id,
        [](const UnlistedPlace& place, std::int64_t wanted) { return place.id < wanted; });
    return found != errors_.end() && found->id == id ? &*found : nullptr;
}

FoundPlaces PlaceIndex::find(const QString& key, bool exact) const {
    const std::string wanted = FoldedName(key);
    const auto first = std::lower_bound(
        entries_.begin(), entries_.end(), wanted,
        [this](const Entry& entry, std::string_view k) { return keyOf(entry) < k; });
    const auto last = std::partition_point(first, entries_.end(), [&](const Entry& entry) {
        return exact ? keyOf(entry) == wanted : keyOf(entry).starts_with(wanted);
    });
    FoundPlaces found;
    found.ids.reserve(static_cast<std::size_t>(last - first));
    const auto take = [this, &found](const Entry& entry) {
        if (const UnlistedPlace* fault = coordinateError(entry.id)) {
            found.unlisted.push_back(*fault);
        } else {
            found.ids.push_back(entry.id);
        }
    };
    if (listing_.empty()) {
        std::for_each(first, last, take);
        return found;
    }
    const auto low = static_cast<std::size_t>(first - entries_.begin());
    const auto high = static_cast<std::size_t>(last - entries_.begin());
    for (const std::uint32_t position : listing_) {
        if (position >= low && position < high) {
            take(entries_[position]);
        }
    }
    return found;
}

} // namespace gazetteer
