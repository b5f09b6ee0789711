/*
 * Recomputes the stored LATITUDE and LONGITUDE of a record set from each row's DATUM and ORIGINAL
 * texts, a block of rows at a time. WalkPositions streams rows in bookmark order and fills a
 * PositionBlock through PositionTexts, which caches the last datum lookup and reuses text buffers.
 * It then pauses the stream and runs ConvertPositions: a batch parse, the rule's block step, and a
 * one-point redo of rows whose results fail the checks. Positions that changed are queued in a
 * BatchUpdate and flushed after each block, all inside a WalkSavepoint that is released only at
 * the end; a cancel returns before the release. The walk leaves geodesy::Datums().InputDatum set
 * to the last row's datum.
 */
#include "document/PositionWalk.h"

#include "document/BatchUpdate.h"
#include "document/ColumnStream.h"
#include "document/DatumIndexes.h"
#include "document/Recompute.h"
#include "document/TextRules.h"
#include "document/WalkSavepoint.h"
#include "geodesy/CoordinateParser.h"
#include "geodesy/CoordinateText.h"
#include "geodesy/DatumTables.h"
#include "geodesy/Molodensky.h"
#include "platform/Feedback.h"
#include "platform/WalkProgress.h"

#include <QString>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace document {

namespace {

// Column indexes in the stream's row, in the order of the column list passed to ColumnStream,
// starting at 1.
enum WalkColumn { kDatum = 1, kOriginal, kLatitude, kLongitude };

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// TrimBlanks(text).toUpper() as UTF-8; ASCII texts, nearly all of them, without a QString.
void TrimmedUpper(std::string_view text, std::string& out) {
    // Any byte at or above 0x80 sends the text through QString so that TrimBlanks and toUpper see
    // whole characters. The ASCII path trims only spaces and upper-cases only a to z.
    if (!IsAscii(text)) {
        const QString utf16 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        out = TrimBlanks(utf16).toUpper().toStdString();
        return;
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    // Assigning into `out` keeps its capacity, so a recycled string rarely allocates.
    out.assign(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

// A stored position as SQLite holds it: a NaN for anything but a REAL, which no position equals.
double StoredValue(sqlite3_stmt* row, int column) {
    sqlite3_value* stored = sqlite3_column_value(row, column);
    // An INTEGER, TEXT, NULL or BLOB reads as NaN. For example, a stored integer 45 never matches
    // a computed position, so it is rewritten as a REAL.
    return sqlite3_value_type(stored) == SQLITE_FLOAT ? sqlite3_value_double(stored)
                                                      : std::numeric_limits<double>::quiet_NaN();
}

bool SameBits(double a, double b) {
    // Bits are compared rather than values, so 0.0 and -0.0 count as different and a stored NaN
    // matches a NaN.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The rows of a block beside what the rule sees: their bookmarks and stored positions.
struct BlockRows {
    std::vector<std::int64_t> counter;
    std::vector<double> storedLat;
    std::vector<double> storedLon;
    PositionBlock block;

    // Texts go to the spare pool instead of being freed, so the next block reuses their buffers.
    void clear(PositionTexts& texts) {
        counter.clear();
        storedLat.clear();
        storedLon.clear();
        texts.recycle(block);
    }
};

// Appends the stream's current row.
void Read(const ColumnStream& stream, PositionTexts& texts, BlockRows& rows) {
    sqlite3_stmt* row = stream.row();
    rows.counter.push_back(stream.counter());
    rows.storedLat.push_back(StoredValue(row, kLatitude));
    rows.storedLon.push_back(StoredValue(row, kLongitude));
    texts.append(rows.block, ColumnText(row, kDatum), ColumnText(row, kOriginal));
}

// The one-point path of row i: what the walk stored before it ran in blocks.
void RedoOnePoint(PositionBlock& block, std::size_t i, const PositionRule& rule) {
    // The global input datum is set to the row's datum before parsing, as the one-point walk did.
    geodesy::Datums().InputDatum = block.datum[i];
    RowPosition position;
    position.datum = block.datum[i];
    position.text = block.text[i];
    position.lat = geodesy::InvalidCoord;
    position.lon = geodesy::InvalidCoord;
    geodesy::ParseCoordinates(position.text, position.datum, position.lat, position.lon,
                              position.system);
    // With eitherAxisUnknown, one InvalidCoord axis is enough to mean no position; otherwise
    // IsInvalidCoord judges both axes together.
    const bool none = rule.eitherAxisUnknown ? (position.lat == geodesy::InvalidCoord ||
                                                position.lon == geodesy::InvalidCoord)
                                             : geodesy::IsInvalidCoord(position.lat, position.lon);
    if (none) {
        block.outcome[i] = RowOutcome::NoPosition;
        return;
    }
    // A rule that places nothing leaves the row Unsnapped, and its stored values stay.
    if (const std::optional<LatLon> placed = rule.one(position)) {
        block.newLat[i] = FiveDecimals(placed->lat);
        block.newLon[i] = FiveDecimals(placed->lon);
        block.outcome[i] = RowOutcome::Moved;
    } else {
        block.outcome[i] = RowOutcome::Unsnapped;
    }
}

} // namespace

void ConvertPositions(PositionBlock& block, const PositionRule& rule, std::int16_t dest) {
    const std::size_t n = block.size();
    block.lat.resize(n);
    block.lon.resize(n);
    block.newLat.resize(n);
    block.newLon.resize(n);
    // Every row starts as Moved; only rows still Moved after the checks and rule.block have their
    // new values kept.
    block.outcome.assign(n, RowOutcome::Moved);
    // Rows of an unknown datum are parsed as blanks in the destination datum: no position.
    std::vector<std::int16_t> parseDatums(block.datum);
    // For example, datums {3, 0, 5} with dest 7 are parsed as {3, 7, 5}. The 0 row is still marked
    // UnknownDatum below, so its parse result goes unused.
    std::replace(parseDatums.begin(), parseDatums.end(), std::int16_t{0}, dest);
    geodesy::batch::ParseCoordinates(block.text, parseDatums, block.lat, block.lon);
    for (std::size_t i = 0; i < n; ++i) {
        const double lat = block.lat[i];
        const double lon = block.lon[i];
        if (block.datum[i] == 0) {
            block.outcome[i] = RowOutcome::UnknownDatum;
        } else if (rule.eitherAxisUnknown
                       ? (lat == geodesy::InvalidCoord || lon == geodesy::InvalidCoord)
                       : geodesy::IsInvalidCoord(lat, lon)) {
            block.outcome[i] = RowOutcome::NoPosition;
        }
    }
    // rule.block sees every row's parse result and outcome, and sets newLat and newLon for the
    // rows it moves.
    rule.block(block);
    for (std::size_t i = 0; i < n; ++i) {
        if (block.outcome[i] == RowOutcome::Moved) {
            const double lat = block.newLat[i];
            const double lon = block.newLon[i];
            // A result is kept, rounded to five decimals, only when both values are finite and
            // pass SteadyWithin at kHairDegrees; any other Moved row becomes Redo.
            if (std::isfinite(lat) && std::isfinite(lon) &&
                SteadyWithin(lat, kHairDegrees, FiveDecimals) &&
                SteadyWithin(lon, kHairDegrees, FiveDecimals)) {
                block.newLat[i] = FiveDecimals(lat);
                block.newLon[i] = FiveDecimals(lon);
                continue;
            }
            block.outcome[i] = RowOutcome::Redo;
        }
        // Both the rows just demoted and those rule.block itself marked Redo go through the
        // one-point path.
        if (block.outcome[i] == RowOutcome::Redo) {
            RedoOnePoint(block, i, rule);
        }
    }
    if (n > 0) {
        // Leaves InputDatum at the last row's datum, as a row-by-row walk would.
        geodesy::Datums().InputDatum = block.datum[n - 1];
    }
}

std::int16_t PositionTexts::datumOf(std::optional<std::string_view> datum) {
    // Consecutive rows with the same datum text, or both NULL, reuse the last index without
    // building a QString. For example, "wgs84" on two rows in a row looks the code up once.
    if (known_ && datum.has_value() == lastPresent_ && (!datum || *datum == lastText_)) {
        return lastIndex_;
    }
    QString code =
        datum ? TrimBlanks(QString::fromUtf8(datum->data(), static_cast<qsizetype>(datum->size())))
                    .toUpper()
              : QString();
    // A NULL datum always means WGS84; a blank one only when blankIsWgs84_ is set.
    if (!datum || (code.isEmpty() && blankIsWgs84_)) {
        code = QStringLiteral("WGS84");
    }
    lastIndex_ = indexes_.of(code);
    lastPresent_ = datum.has_value();
    // The bytes are copied because the view points into the current row, which the next step
    // overwrites.
    lastText_.assign(datum.value_or(std::string_view()));
    known_ = true;
    return lastIndex_;
}

void PositionTexts::append(PositionBlock& block, std::optional<std::string_view> datum,
                           std::optional<std::string_view> original) {
    block.datum.push_back(datumOf(datum));
    // A string from the spare pool keeps its buffer from an earlier block.
    if (spare_.empty()) {
        block.text.emplace_back();
    } else {
        block.text.push_back(std::move(spare_.back()));
        spare_.pop_back();
    }
    std::string& text = block.text.back();
    // Rows of datum 0 get three blanks whatever ORIGINAL holds.
    if (block.datum.back() == 0) {
        // Never read: the row keeps its values whatever its text says.
        text = "   ";
    } else if (original) {
        TrimmedUpper(*original, text);
    } else {
        text = "   ";
    }
}

void PositionTexts::recycle(PositionBlock& block) {
    for (std::string& text : block.text) {
        spare_.push_back(std::move(text));
    }
    block.text.clear();
    block.datum.clear();
}

void ShiftMovedRows(PositionBlock& block, int to) {
    std::vector<double> lat;
    std::vector<double> lon;
    std::vector<double> latOut;
    std::vector<double> lonOut;
    std::vector<std::size_t> index;
    const std::size_t n = block.size();
    std::size_t i = 0;
    while (i < n) {
        if (block.outcome[i] != RowOutcome::Moved) {
            ++i;
            continue;
        }
        const std::int16_t from = block.datum[i];
        lat.clear();
        lon.clear();
        index.clear();
        // A run carries on over non-Moved rows and over Moved rows of the same datum, and ends at
        // a Moved row of another datum. For example, outcomes Moved(A), NoPosition(B), Moved(A),
        // Moved(B) give a run from A over rows 0 and 2, then one from B over row 3.
        for (; i < n && (block.outcome[i] != RowOutcome::Moved || block.datum[i] == from); ++i) {
            if (block.outcome[i] == RowOutcome::Moved) {
                index.push_back(i);
                lat.push_back(block.lat[i]);
                lon.push_back(block.lon[i]);
            }
        }
        // The output vectors are sized to this run's points before the shift writes into them.
        latOut.resize(lat.size());
        lonOut.resize(lat.size());
        geodesy::batch::ShiftDatum(lat, lon, latOut, lonOut, from, to);
        for (std::size_t k = 0; k < index.size(); ++k) {
            block.newLat[index[k]] = latOut[k];
            block.newLon[index[k]] = lonOut[k];
        }
    }
}

PositionWalkResult WalkPositions(const RecordSet& rows, const PositionRule& rule,
                                 bool cancellable) {
    PositionWalkResult result;
    // Read a block at a time: a list kept implicit in the table's order stays so.
    const std::shared_ptr<const BookmarkList> list = rows.bookmarkList();
    // An empty set returns at once, with no savepoint, no stream and no progress shown.
    const std::ptrdiff_t n = list->size();
    if (n == 0) {
        return result;
    }
    geodesy::DatumState& datums = geodesy::Datums();
    const auto dest = static_cast<std::int16_t>(datums.DestIndex);
    datums.datum(dest); // error 9 before anything changes when it names no datum

    SQLite::Database& db = rows.database();
    // The savepoint is opened before any write, so every flush below falls inside it.
    WalkSavepoint savepoint(db);
    BatchUpdate positions(db, {"LATITUDE", "LONGITUDE"});
    ColumnStream stream(
        db, n,
        [&list](std::ptrdiff_t first, std::ptrdiff_t count, std::vector<std::int64_t>& out) {
            list->copy(first, count, out);
        },
        "DATUM, ORIGINAL, LATITUDE, LONGITUDE");
    PositionTexts texts(rule.blankDatumIsWgs84);
    BlockRows block;
    platform::SetProgress(0);
    platform::WalkProgress progress(n, cancellable);
    for (;;) {
        block.clear(texts);
        // A block holds at most kPositionBlockRows rows; a short block means the stream is
        // exhausted.
        while (block.counter.size() < kPositionBlockRows && stream.next()) {
            Read(stream, texts, block);
        }
        if (block.counter.empty()) {
            break;
        }
        stream.pause(); // the table is let go of before it is written
        ConvertPositions(block.block, rule, dest);
        const PositionBlock& converted = block.block;
        for (std::size_t i = 0; i < converted.size(); ++i) {
            switch (converted.outcome[i]) {
            case RowOutcome::Moved:
                // A row whose computed bits equal its stored ones is not written and does not
                // count in `written`.
                if (!SameBits(block.storedLat[i], converted.newLat[i]) ||
                    !SameBits(block.storedLon[i], converted.newLon[i])) {
                    positions.add(block.counter[i], {converted.newLat[i], converted.newLon[i]});
                    ++result.written;
                }
                break;
            case RowOutcome::UnknownDatum:
                ++result.unknownDatums;
                break;
            case RowOutcome::NoPosition:
                ++result.noPosition;
                break;
            case RowOutcome::Unsnapped:
            case RowOutcome::Redo:
                ++result.unsnapped;
                break;
            }
        }
        // Each block's writes are flushed before progress is checked, so a cancel always finds
        // whole blocks to roll back.
        positions.flush();
        result.rows += static_cast<std::ptrdiff_t>(converted.size());
        // A false from `reached` means Cancel was pressed; the unreleased savepoint then undoes
        // every block already flushed.
        if (!progress.reached(result.rows)) {
            result.cancelled = true;
            return result; // the savepoint rolls back
        }
    }
    // The commit cannot be stopped: a Cancel pressed up to now still undoes the whole walk.
    if (cancellable && !platform::BeginFinishing()) {
        result.cancelled = true;
        return result;
    }
    // Releasing the savepoint keeps all the walk's writes.
    savepoint.release();
    return result;
}

} // namespace document
