/*
 * Builds the export columns from the options' flags and turns one record into the cells of those
 * columns, including Lambert 72 X and Y computed from the stored latitude and longitude. Columns()
 * walks the fixed rule table, so the column order is always the table's order, whatever the flags.
 * TableRow fills each cell by its column's field, and CheckRow compares the texts with the column
 * sizes, throwing through RefuseValue. The Lambert conversions shift a position from the
 * destination datum to BEL72, project it, and round it to whole metres that must fit 32 bits.
 */
#include "exchange/ExportColumns.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/PositionWalk.h"
#include "geodesy/DatumTables.h"
#include "geodesy/Lambert72.h"
#include "geodesy/Molodensky.h"
#include "platform/ProgramSettings.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace exchange {

// Copies the flags one by one from the settings; a flag added to ExportChoice but not copied here
// keeps its default of 1 (or -1 for the coordinate system).
ExportChoice CurrentExportChoice() {
    const platform::ProgramSettings& s = platform::Settings();
    ExportChoice choice;
    choice.ExportPeriod = s.ExportPeriod;
    choice.ExportLatitude = s.ExportLatitude;
    choice.ExportLongitude = s.ExportLongitude;
    choice.ExportNumber1 = s.ExportNumber1;
    choice.ExportNumber2 = s.ExportNumber2;
    choice.ExportEllipsoid = s.ExportEllipsoid;
    choice.ExportOriginalCoord = s.ExportOriginalCoord;
    choice.ExportDate = s.ExportDate;
    choice.ExportFreeField = s.ExportFreeField;
    choice.ExportSex = s.ExportSex;
    choice.ExportCoordSystem = s.ExportCoordSystem;
    return choice;
}

namespace {

// One entry of the rule table: the field, its names in the two exports, its type and text size,
// and a member pointer to the flag that turns it on.
struct ColumnRule {
    ExportField field;
    const char* textWord;  // header word of the text export
    const char* tableName; // column name of a database table
    ColumnType type;
    int size;
    std::int16_t ExportChoice::*flag; // nullptr: X and Y, which follow ExportCoordSystem
};

// Both exports put "Sex" before the comment, whatever the order of the flags.
constexpr ColumnRule kRules[] = {
    {ExportField::X, "X", "X", ColumnType::Long, 0, nullptr},
    {ExportField::Y, "Y", "y", ColumnType::Long, 0, nullptr},
    {ExportField::Period, "Periode", "Period", ColumnType::Text, 1, &ExportChoice::ExportPeriod},
    {ExportField::Latitude, "Latitude", "Latitude", ColumnType::Real, 0,
     &ExportChoice::ExportLatitude},
    {ExportField::Longitude, "Longitude", "Longitude", ColumnType::Real, 0,
     &ExportChoice::ExportLongitude},
    {ExportField::N1, "N1", "Number 1", ColumnType::Long, 0, &ExportChoice::ExportNumber1},
    {ExportField::N2, "N2", "Number 2", ColumnType::Long, 0, &ExportChoice::ExportNumber2},
    {ExportField::Datum, "Datum", "Ellipsoid", ColumnType::Text, 5, &ExportChoice::ExportEllipsoid},
    {ExportField::Original, "Coord_Orig", "Orig Coor", ColumnType::Text, 24,
     &ExportChoice::ExportOriginalCoord},
    {ExportField::Date, "Date", "Date", ColumnType::Text, 10, &ExportChoice::ExportDate},
    {ExportField::Sex, "Sex", "Sex", ColumnType::Text, 1, &ExportChoice::ExportSex},
    {ExportField::Comment, "Comment", "Free text", ColumnType::Text, 150,
     &ExportChoice::ExportFreeField},
};

// A rule is taken only when its flag is exactly 1, so 0 or 2 both leave it out. X and Y have no
// flag and come only when ExportCoordSystem is above 0. Example: with only ExportDate at 1 and the
// coordinate system at -1, the text columns are {"Date"} and the table columns {"Date", "Memo"}.
std::vector<ExportColumn> Columns(const ExportChoice& choice, bool table) {
    std::vector<ExportColumn> columns;
    for (const ColumnRule& rule : kRules) {
        const bool present = rule.flag == nullptr ? choice.lambert() : choice.*rule.flag == 1;
        if (present) {
            columns.push_back({rule.field,
                               QString::fromLatin1(table ? rule.tableName : rule.textWord),
                               rule.type, rule.size});
        }
    }
    // A table always ends with Memo; the text export never has one.
    if (table) {
        columns.push_back({ExportField::Memo, QStringLiteral("Memo"), ColumnType::Memo, 0});
    }
    return columns;
}

// An absent text becomes an empty one, so every Text cell TableRow builds holds a QString, which
// CheckRow's std::get relies on.
QString TextOf(const std::optional<QString>& value) {
    return value.value_or(QString());
}

} // namespace

std::vector<ExportColumn> TextColumns(const ExportChoice& choice) {
    return Columns(choice, false);
}

std::vector<ExportColumn> TableColumns(const ExportChoice& choice) {
    return Columns(choice, true);
}

namespace {

// 999 marks a text that gave no position; anything else off the globe has none either.
bool OnTheGlobe(double lat, double lon) {
    // The limits are inclusive, so (90, 180) passes, while the marker 999 fails on either axis; a
    // row marked as having no position therefore gets no X and Y.
    return std::abs(lat) <= 90.0 && std::abs(lon) <= 180.0;
}

// The datum pair of the shift: the destination datum the positions are stored in, and "BEL72".
std::optional<std::array<int, 2>> Bel72Shift() {
    // DestIndex and the BEL72 entry of GridDatums are taken as 1-based indexes into the loaded
    // datums. If either falls outside 1..datumCount(), there is no shift, and no record gets X and
    // Y.
    const geodesy::DatumState& datums = geodesy::Datums();
    const int from = datums.DestIndex;
    const int to = datums.GridDatums[geodesy::kBel72];
    if (from < 1 || from > datums.datumCount() || to < 1 || to > datums.datumCount()) {
        return std::nullopt;
    }
    return std::array<int, 2>{from, to};
}

std::optional<std::array<std::int32_t, 2>> WholeMetres(double x, double y) {
    // In the default rounding mode, nearbyint sends halves to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4. The range test is written negated so that a NaN, which fails every comparison,
    // is refused too.
    const double ex = std::nearbyint(x);
    const double ey = std::nearbyint(y);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (!(ex >= kMin && ex <= kMax && ey >= kMin && ey <= kMax)) {
        return std::nullopt;
    }
    return std::array<std::int32_t, 2>{static_cast<std::int32_t>(ex),
                                       static_cast<std::int32_t>(ey)};
}

std::optional<std::array<std::int32_t, 2>> OnePointLambert72(double lat, double lon,
                                                             const std::array<int, 2>& shift) {
    // The shift is given a height of 0; the shifted latitude and longitude are then projected and
    // rounded.
    double shiftedLat = 0.0;
    double shiftedLon = 0.0;
    geodesy::ShiftDatum(lat, lon, 0.0, shiftedLat, shiftedLon, shift[0], shift[1]);
    double x = 0.0;
    double y = 0.0;
    geodesy::LatLonToLambert72(shiftedLat, shiftedLon, x, y);
    return WholeMetres(x, y);
}

} // namespace

std::optional<std::array<std::int32_t, 2>> Lambert72Of(const document::Record& record) {
    if (!record.LATITUDE || !record.LONGITUDE) {
        return std::nullopt;
    }
    const double lat = *record.LATITUDE;
    const double lon = *record.LONGITUDE;
    // Both checks come before any conversion, so no datum shift runs for a row without a usable
    // position.
    const std::optional<std::array<int, 2>> shift = Bel72Shift();
    if (!OnTheGlobe(lat, lon) || !shift) {
        return std::nullopt;
    }
    return OnePointLambert72(lat, lon, *shift);
}

void Lambert72OfBlock(std::span<const std::optional<std::array<double, 2>>> positions,
                      std::vector<std::optional<std::array<std::int32_t, 2>>>& out) {
    // Every slot starts empty, so a missing shift, a missing position or one off the globe leaves
    // its slot with nothing.
    out.assign(positions.size(), std::nullopt);
    const std::optional<std::array<int, 2>> shift = Bel72Shift();
    if (!shift) {
        return;
    }
    // Only usable positions go to the batch calls, and `at` records where each one came from so
    // its result returns to its own slot: positions {p0, none, p2} give at = {0, 2}.
    std::vector<std::size_t> at;
    std::vector<double> lat;
    std::vector<double> lon;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] && OnTheGlobe((*positions[i])[0], (*positions[i])[1])) {
            at.push_back(i);
            lat.push_back((*positions[i])[0]);
            lon.push_back((*positions[i])[1]);
        }
    }
    std::vector<double> shiftedLat(at.size());
    std::vector<double> shiftedLon(at.size());
    geodesy::batch::ShiftDatum(lat, lon, shiftedLat, shiftedLon, (*shift)[0], (*shift)[1]);
    std::vector<double> x(at.size());
    std::vector<double> y(at.size());
    geodesy::batch::LatLonToLambert72(shiftedLat, shiftedLon, x, y);
    // Where either coordinate is near a half metre, the point is recomputed through
    // OnePointLambert72, the same path Lambert72Of takes, so its rounding follows that path.
    // Everywhere else the batch results are rounded directly.
    for (std::size_t k = 0; k < at.size(); ++k) {
        out[at[k]] = document::NearHalfMetre(x[k]) || document::NearHalfMetre(y[k])
                         ? OnePointLambert72(lat[k], lon[k], *shift)
                         : WholeMetres(x[k], y[k]);
    }
}

std::vector<CellValue> TableRow(const std::vector<ExportColumn>& columns,
                                const document::Record& record, const QString& memo) {
    std::vector<CellValue> row;
    row.reserve(columns.size());
    // X and Y share one conversion. It runs at the first X or Y column, is reused for the other,
    // and never runs when neither column is exported.
    std::optional<std::array<std::int32_t, 2>> xy;
    bool xyDone = false;
    const auto lambert = [&](int axis) -> CellValue {
        if (!xyDone) {
            xyDone = true;
            xy = Lambert72Of(record);
        }
        return xy ? CellValue((*xy)[static_cast<std::size_t>(axis)]) : CellValue(std::monostate{});
    };
    for (const ExportColumn& column : columns) {
        switch (column.field) {
        case ExportField::X:
            row.push_back(lambert(0));
            break;
        case ExportField::Y:
            row.push_back(lambert(1));
            break;
        case ExportField::Period:
            // PERIOD is written as its decimal text, or as an empty text when it is absent.
            row.emplace_back(record.PERIOD ? QString::number(*record.PERIOD) : QString());
            break;
        case ExportField::Latitude:
            // A missing coordinate or count becomes 0, not an empty cell; only X and Y can produce
            // empty cells.
            row.emplace_back(record.LATITUDE.value_or(0.0));
            break;
        case ExportField::Longitude:
            row.emplace_back(record.LONGITUDE.value_or(0.0));
            break;
        case ExportField::N1:
            row.emplace_back(record.N1.value_or(0));
            break;
        case ExportField::N2:
            row.emplace_back(record.N2.value_or(0));
            break;
        case ExportField::Datum:
            // DATUM and ORIGINAL are kept as stored, while DATE, SEX and COMMENT are trimmed
            // below.
            row.emplace_back(TextOf(record.DATUM));
            break;
        case ExportField::Original:
            row.emplace_back(TextOf(record.ORIGINAL));
            break;
        case ExportField::Date:
            row.emplace_back(TextOf(record.DATE).trimmed());
            break;
        case ExportField::Sex:
            row.emplace_back(TextOf(record.SEX).trimmed());
            break;
        case ExportField::Comment:
            row.emplace_back(TextOf(record.COMMENT).trimmed());
            break;
        case ExportField::Memo:
            row.emplace_back(memo);
            break;
        }
    }
    return row;
}

void RefuseValue(std::int64_t row, const QString& column, const QString& why) {
    // The message numbers the row and quotes the column name and the reason, then says that
    // nothing was written.
    throw common::AppError(3163,
                           QStringLiteral("Record %1, column \"%2\": %3. Nothing was written.")
                               .arg(row)
                               .arg(column, why)
                               .toStdString());
}

void CheckRow(const std::vector<ExportColumn>& columns, const std::vector<CellValue>& row,
              std::int64_t rowNumber) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ExportColumn& column = columns[i];
        // Only Text columns are measured, and the first text that is too long throws. Length is
        // counted in UTF-16 units: "MF" in the one-character Sex column is refused.
        if (column.type != ColumnType::Text) {
            continue;
        }
        const QString& text = std::get<QString>(row[i]);
        if (text.size() > column.size) {
            RefuseValue(rowNumber, column.name,
                        QStringLiteral("\"%1\" is longer than the %2 characters the column holds")
                            .arg(text)
                            .arg(column.size));
        }
    }
}

// Example: the title "Birds" and the comment "spring" give "Birds / spring"; with an empty comment
// the separator is still written.
QString MemoText(const QString& title, const QString& comment) {
    return title + QStringLiteral(" / ") + comment;
}

} // namespace exchange
