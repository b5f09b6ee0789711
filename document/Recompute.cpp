/*
 * Recomputes and snaps the positions of record-set rows as PositionWalk rules. CellIndex,
 * MeshAsWritten, SnapToWrittenCell and SnapToCell place a value at the centre of its cell, and
 * FiveDecimals rounds what the table stores. ShiftAndCellRule builds a rule with a one-point form
 * and a batch form that must agree: the batch form sends any row near a cell's edge back to the
 * one-point path. AjusteDegres, AjusteDegresOn and RecomputeOrCancel run the walk under the
 * progress bar or the cancellable wait window, then beep, refresh Data1 or mark the document.
 */
#include "document/Recompute.h"

#include "common/AppError.h"
#include "document/DataControl.h"
#include "document/DistributionFormat.h"
#include "document/DocumentState.h"
#include "geodesy/DatumTables.h"
#include "geodesy/Molodensky.h"
#include "platform/Feedback.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/WalkProgress.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace document {

double CellIndex(double value, double cell, double scale) {
    // The quotient is taken first so that a cell of 0 raises Divide's error even though the grid
    // check below would also reject it.
    const double quotient = common::Divide(value, cell);
    const double units = value * scale;
    const double cellUnits = std::round(cell * scale);
    // The grid path needs three things: a value whose grid units fit exactly in a long long, a
    // cell of at least one grid step, and a cell within a millionth of a whole number of steps.
    // Otherwise the plain floored quotient stands.
    if (!(std::fabs(units) < 1e15) || !(cellUnits >= 1.0 && cellUnits < 1e15) ||
        std::fabs(cell * scale - cellUnits) > 1e-6 * cellUnits) {
        return std::floor(quotient);
    }
    const auto v = static_cast<long long>(std::llround(units));
    const auto c = static_cast<long long>(cellUnits);
    // With 48.3 and a cell of 0.1 at scale 1e7, v is 483000000 and c is 1000000, so k is exactly
    // 483 and no binary error pushes it to 482.
    long long k = v / c;
    // C++ division truncates toward zero. For -0.05 with a cell of 0.1, v / c is 0 and the
    // remainder is non-zero, so k becomes -1.
    if (v % c != 0 && v < 0) {
        --k; // toward minus infinity
    }
    return static_cast<double>(k);
}

double MeshAsWritten(float mesh) {
    char text[32];
    // Seven significant digits print a float mesh as the decimal it was written as: 0.1F prints as
    // "0.1", and strtod then gives the double nearest 0.1.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(mesh));
    return std::strtod(text, nullptr);
}

double SnapToWrittenCell(double value, double mesh) {
    constexpr double kGridPerDegree = 1e7; // about a centimetre
    // The example 48.3 with a mesh of 0.1 is in cell 483, so the result is 48.3 + 0.05 = 48.35.
    return CellIndex(value, mesh, kGridPerDegree) * mesh + mesh / 2.0;
}

double SnapToCell(double value, float mesh) {
    return SnapToWrittenCell(value, MeshAsWritten(mesh));
}

double FiveDecimals(double degrees) {
    const double rounded = static_cast<double>(deg::ScaledHalfAway(degrees, 5)) / 1e5;
    // The comparison is also true for -0.0, so both zeros are returned as +0.0.
    return rounded == 0.0 ? 0.0 : rounded; // no negative zero
}

PositionRule ShiftAndCellRule(float meshLat, float meshLon) {
    PositionRule rule;
    rule.one = [meshLat, meshLon](const RowPosition& row) -> std::optional<LatLon> {
        LatLon out{row.lat, row.lon};
        // The height passed is 0. The shift goes from the row's own datum to the destination
        // datum.
        geodesy::ShiftDatum(row.lat, row.lon, 0.0, out.lat, out.lon, row.datum,
                            geodesy::Datums().DestIndex);
        // A mesh of 999 leaves its axis unsnapped, also when the other is snapped.
        if (meshLat != kNoMesh) {
            out.lat = SnapToCell(out.lat, meshLat);
        }
        if (meshLon != kNoMesh) {
            out.lon = SnapToCell(out.lon, meshLon);
        }
        return out;
    };
    rule.block = [meshLat, meshLon](PositionBlock& block) {
        // Every Moved row is shifted first. With no mesh on either axis the shifted values are the
        // result.
        ShiftMovedRows(block, geodesy::Datums().DestIndex);
        if (meshLat == kNoMesh && meshLon == kNoMesh) {
            return;
        }
        // The meshes as written, once a block rather than three times a value.
        const double writtenLat = meshLat == kNoMesh ? 0.0 : MeshAsWritten(meshLat);
        // The 0.0 written for an unsnapped axis is never read, because snap returns before it uses
        // it.
        const double writtenLon = meshLon == kNoMesh ? 0.0 : MeshAsWritten(meshLon);
        // A value within a hair of a cell's edge may fall on the other side in the one-point path.
        const auto snap = [](double& value, float mesh, double written) {
            if (mesh == kNoMesh) {
                return true;
            }
            const auto cell = [written](double v) { return SnapToWrittenCell(v, written); };
            // If the cells of value - hair and value + hair differ, the batch value may lie on the
            // other side of the edge from the one-point value.
            if (!SteadyWithin(value, kHairDegrees, cell)) {
                return false;
            }
            value = cell(value);
            return true;
        };
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (block.outcome[i] == RowOutcome::Moved &&
                (!snap(block.newLat[i], meshLat, writtenLat) ||
                 !snap(block.newLon[i], meshLon, writtenLon))) {
                // Either axis failing the test sends the whole row back to the one-point path, and
                // its batch results are then discarded.
                block.outcome[i] = RowOutcome::Redo;
            }
        }
    };
    return rule;
}

PositionRule RecomputeRule(float meshLat, float meshLon) {
    PositionRule rule = ShiftAndCellRule(meshLat, meshLon);
    rule.eitherAxisUnknown = false;
    // These two flags make a recompute differ from a snapping command: a row has no position only
    // when both axes are 999, and a blank DATUM names no datum.
    rule.blankDatumIsWgs84 = false;
    return rule;
}

std::ptrdiff_t AjusteDegresOn(const RecordSet& rows, float ajustLat, float ajustLon) {
    const platform::WaitCursor busy;
    // An empty list of bookmarks returns before the progress bar is shown, so nothing needs
    // hiding.
    if (rows.bookmarkList()->size() == 0) {
        return 0;
    }
    platform::ShowProgress(true);
    const PositionWalkResult result = WalkPositions(rows, RecomputeRule(ajustLat, ajustLon));
    // The bar is set to 100 explicitly, because the walk moves it only at multiples of 10 %.
    platform::SetProgress(100);
    platform::ShowProgress(false);
    platform::BeepUnlessSilent();
    return result.written;
}

std::optional<std::ptrdiff_t> RecomputeOrCancel(const RecordSet& rows) {
    static constexpr platform::LangueTexts kRecomputing{
        "Calcul des positions dans le nouveau datum...",
        "Computing the positions in the new datum...",
        "Berechnung der Positionen im neuen Datum...", "Calcolo delle posizioni nel nuovo datum...",
        "Berekenen van de posities in het nieuwe datum..."};
    const platform::WaitCursor busy;
    if (rows.bookmarkList()->size() == 0) {
        return 0;
    }
    PositionWalkResult result;
    {
        const platform::WalkWindow window(platform::InLangue(kRecomputing));
        result = WalkPositions(rows, RecomputeRule(kNoMesh, kNoMesh), true);
        if (result.cancelled) {
            // Returning here closes the wait window as it goes out of scope. The walk has already
            // left the table as it was.
            return std::nullopt;
        }
        platform::SetProgress(100);
        // Read again (and sorted anew) while the wait window still drops the input.
        if (DataControl& data = Data1(); data.bound()) {
            data.refreshWithEvents();
        }
    }
    // The beep comes after the window has closed.
    platform::BeepUnlessSilent();
    return result.written;
}

void AjusteDegres(float ajustLat, float ajustLon) {
    DataControl& data = Data1();
    // The cursor is reset because no walk, with its wait cursor, runs here.
    if (!data.bound() || data.recordset().recordCount() == 0) {
        platform::ResetCursor();
        return;
    }
    std::ptrdiff_t written = 0;
    try {
        written = AjusteDegresOn(data.recordset().clone(), ajustLat, ajustLon);
    } catch (...) {
        // A failed walk would otherwise leave the progress bar on screen. The error itself goes on
        // to the caller.
        platform::ShowProgress(false);
        throw;
    }
    if (written > 0) {
        // The document is flagged only when some stored position changed. The grid is refreshed
        // either way.
        Document().FileModified = -1;
    }
    data.refresh();
}

} // namespace document
