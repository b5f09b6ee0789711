/*
 * Builds two chart series from the work database. The first is a count for each value of N1 or N2
 * in DOVAZOV. The second is monthly sums of N1 over the bound recordset, covering the given
 * bookmarks or all of its rows. ValueGraphSeries first reads the column maximum to size the X
 * axis, then walks the rows sorted by value and position. PhenologySums reads N1 and DATE through
 * a clone of the recordset.
 */
#include "commands/AnalysisSeries.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DataControl.h"
#include "document/RowStream.h"
#include "document/WorkDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <cmath>

namespace commands {

QString TooManyPointsText() {
    return QStringLiteral("X axis exeeds 3800 points!");
}

std::optional<ValueSeries> ValueGraphSeries(int field) {
    const std::string name = field == 1 ? "N1" : "N2";
    SQLite::Database& db = document::WorkDb();
    SQLite::Statement maximum(db, "SELECT MAX(" + name + ") AS Maximum FROM DOVAZOV");
    if (!maximum.executeStep() || maximum.getColumn(0).isNull()) {
        return std::nullopt;
    }
    const std::int64_t max = maximum.getColumn(0).getInt64();
    if (max == 0) {
        return std::nullopt;
    }
    // Values 0..max each get a slot, so max 3799 gives 3800 points.
    if (max + 1 > kMaxGraphPoints) {
        throw common::AppError(common::kOverflow, TooManyPointsText().toStdString());
    }
    ValueSeries series;
    series.numPoints = static_cast<int>(max + 1);
    // For 3000 points, 1500 > 1000 gives a label every 1000; for 1500 points, 750 gives a label
    // every 2.
    series.labelEvery = series.numPoints / 2 > 1000 ? 1000 : 2;

    SQLite::Statement rows(db, "SELECT " + name + ", LATITUDE, LONGITUDE FROM DOVAZOV ORDER BY " +
                                   name + ", LATITUDE, LONGITUDE");
    std::optional<std::int64_t> current;
    double count = 0;
    bool first = true;
    double previousLat = 0.0;
    double previousLon = 0.0;
    // A null or non-positive value never becomes a point.
    const auto emitPoint = [&] {
        if (current && *current > 0) {
            series.points.push_back({static_cast<int>(*current), count});
        }
    };
    while (rows.executeStep()) {
        std::optional<std::int64_t> value;
        if (!rows.getColumn(0).isNull()) {
            value = rows.getColumn(0).getInt64();
        }
        const bool hasPosition = !rows.getColumn(1).isNull() && !rows.getColumn(2).isNull();
        const double lat = rows.getColumn(1).getDouble();
        const double lon = rows.getColumn(2).getDouble();
        if (first) {
            current = value;
            count = 1;
            first = false;
        } else if (value != current) {
            emitPoint();
            current = value;
            count = 1;
        } else if (!hasPosition || lat != previousLat || lon != previousLon) {
            ++count; // a row without a position always counts as a new one
        }
        previousLat = lat;
        previousLon = lon;
    }
    // The query returned no rows.
    if (first) {
        return std::nullopt;
    }
    emitPoint();
    return series;
}

std::optional<std::array<std::optional<double>, 12>>
PhenologySums(std::span<const std::int64_t> selected) {
    document::DataControl& data = document::Data1();
    if (!data.bound() || data.recordset().recordCount() == 0) {
        return std::nullopt;
    }
    const document::RecordSet clone = data.recordset().clone();
    // An empty selection means every bookmark of the clone.
    const std::span<const std::int64_t> marks =
        selected.empty() ? std::span<const std::int64_t>(clone.bookmarks()) : selected;
    std::array<std::optional<double>, 12> sums{};
    document::RowStream stream(clone.database(), marks, document::RowFields{"N1", "DATE"});
    document::Record row;
    while (stream.next(row)) {
        if (!row.DATE || !row.N1) {
            continue;
        }
        // Characters 5–6 hold the month: "04" gives 4, which lands in slot 3.
        const double month = common::NumericValue(row.DATE->mid(5, 2).toStdString());
        if (month >= 1 && month <= 12 && month == std::floor(month)) {
            // A month with no row stays empty rather than 0.
            std::optional<double>& sum = sums.at(static_cast<std::size_t>(month) - 1);
            sum = sum.value_or(0.0) + *row.N1;
        }
    }
    return sums;
}

} // namespace commands
