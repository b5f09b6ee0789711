#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
}

namespace gazetteer {

struct PlaceColumns;

// A hit that cannot be listed: its latitude (or longitude) is null (error 94) or no number (13).
struct UnlistedPlace {
    std::int64_t id;
    bool longitude; // the field at fault; the latitude is looked at first
    int error;

    bool operator==(const UnlistedPlace&) const = default;
};

// The hits of a search in listing order, and those left out of the listing.
struct FoundPlaces {
    std::vector<std::int64_t> ids;
    std::vector<UnlistedPlace> unlisted;

    bool operator==(const FoundPlaces&) const = default;
};

// The search field of every record of a gazetteer table, held in memory in the order the hits
// are listed in, so that a search finds its hits by bisection and lists them without reading
// the records themselves. Keys compare folded (FoldedName): bytewise on their UTF-8, without
// regard to case or accents.
class PlaceIndex {
public:
    // Raised by the constructor when `stop` is set before it is done.
    struct Stopped {};

    // Reads the search field of every record of `columns.table`, the records whose coordinates
    // are not both numbers, and the order of the FIPS field when the hits are listed in it. A
    // record whose search field is null is never found, as no comparison with it holds. `stop`,
    // when given, is looked at as the records are read, for a reading in another thread.
    PlaceIndex(SQLite::Database& database, const PlaceColumns& columns,
               const std::atomic<bool>* stop = nullptr);

    // The index of only the places whose folded search field may begin with the folded `prefix`,
    // read along the field's case-free index: what a search of a key beginning with `prefix`
    // finds in it is what it finds in the whole index, read in a small part of the time. Empty when
    // the field holds anything but texts, which that index does not order as their text. The field
    // must compare texts as texts (TEXT affinity or none): another affinity would compare the
    // bounds as numbers.
    static std::optional<PlaceIndex> Narrowed(SQLite::Database& database,
                                              const PlaceColumns& columns, const QString& prefix);

    // The record ids of the places whose search field equals `key` (`exact`) or begins with
    // it, folded both, in listing order: by the folded search field, or by the FIPS field then
    // the folded search field; equal keys by record id. A hit whose coordinate is null or no
    // number, which no row can show, is left out of the listing and told apart.
    FoundPlaces find(const QString& key, bool exact) const;

    std::size_t size() const { return entries_.size(); }

private:
    // A range of the search field as its case-free index compares: from `low` on, and before
    // `high` when it is set.
    struct Range {
        std::string low;
        std::optional<std::string> high;
    };
    // The ranges read; none for the whole table.
    using Ranges = std::vector<Range>;
    // The index of the records in `ranges` (all when null) whose folded search field begins
    // with `kept`.
    PlaceIndex(SQLite::Database& database, const PlaceColumns& columns,
               const std::atomic<bool>* stop, const Ranges* ranges, std::string_view kept);
    static QString RangeCondition(const PlaceColumns& columns, const Ranges* ranges);
    template <typename Statement> static void BindRange(Statement& statement, const Ranges* ranges);

    struct Entry {
        std::int64_t id;
        std::uint32_t keyStart;
        std::uint32_t keyLength;
    };
    std::string_view keyOf(const Entry& entry) const;
    void readKeys(SQLite::Database& database, const PlaceColumns& columns,
                  const std::atomic<bool>* stop, const Ranges* ranges, std::string_view kept);
    void readCoordinateErrors(SQLite::Database& database, const PlaceColumns& columns,
                              const Ranges* ranges);
    void readFipsOrder(SQLite::Database& database, const PlaceColumns& columns,
                       const std::atomic<bool>* stop, const Ranges* ranges);
    // The fault of record `id` that keeps its row from being listed, if any.
    const UnlistedPlace* coordinateError(std::int64_t id) const;

    std::string keys_;                   // the folded search fields, one after another
    std::vector<Entry> entries_;         // by folded key, then record id
    std::vector<UnlistedPlace> errors_;  // by record id: rows that cannot be listed
    std::vector<std::uint32_t> listing_; // entry positions in FIPS order; empty for key order
};

} // namespace gazetteer
