/*
 * Plots the rows named by `bookmarks` on the region canvas. One stamp is prepared per period slot.
 * A RowStream then reads PERIOD, LATITUDE and LONGITUDE forward, and each drawable record is
 * projected and stamped with its slot's stamp. Progress is reported in steps of ten percent.
 */
#include "maps/RegionPlot.h"

#include "document/RowStream.h"
#include "geodesy/Angles.h"

#include <QPainter>

namespace maps {

bool DrawnPosition(double lat, double lon) {
    // Only 999 in both fields counts as no position; a single 999 is still drawn.
    if (lat == 999.0 && lon == 999.0) {
        return false;
    }
    return !(lat == 0.0 && lon == 0.0);
}

PlotCount PlotRecords(RegionCanvas& canvas, const RegionProjection& projection,
                      SQLite::Database& db, std::span<const std::int64_t> bookmarks,
                      const RegionSymbols& symbols, float radiusKm, const PlotProgress& progress) {
    RegionCanvas::Stamps stamps(canvas, radiusKm);
    // Every stamp is prepared before any row is read: each slot's fill colour and pattern, with
    // one outline colour for all.
    for (int slot = 0; slot < kPeriodSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        stamps.set(slot, ColorOf(symbols.PeriodFillColor[i]),
                   BrushStyleOf(symbols.PeriodFillStyle[i]), ColorOf(symbols.MapStrokeColor));
    }
    document::RowStream rows(db, bookmarks, {"PERIOD", "LATITUDE", "LONGITUDE"});
    QPainter painter(&canvas.surface());
    PlotCount count;
    // The percentage is visited over bookmarks.size(); records skipped for a missing coordinate
    // are not counted, so the last value reported can fall short of 100.
    const double total = static_cast<double>(bookmarks.size());
    int lastPassed = 0;
    document::Record record;
    while (rows.next(record)) {
        if (!record.LATITUDE || !record.LONGITUDE) {
            continue;
        }
        float lat = static_cast<float>(geodesy::DegToRad(*record.LATITUDE));
        float lon = static_cast<float>(geodesy::DegToRad(*record.LONGITUDE));
        // With no stamps, records are still counted as visited but nothing is drawn.
        if (DrawnPosition(*record.LATITUDE, *record.LONGITUDE) && !stamps.empty()) {
            float x = 0.0F;
            float y = 0.0F;
            MapProject(projection, lat, lon, x, y);
            canvas.stamp(painter, stamps, PeriodSlot(record.PERIOD), x, y);
            ++count.drawn;
        }
        ++count.visited;
        const int pct = static_cast<int>(count.visited / total * 100.0);
        // With 250 bookmarks, visited 25 gives 10 and is reported; visited 26 also gives 10 and is
        // skipped. 0 is never reported, since lastPassed starts at 0.
        if (pct % 10 == 0 && pct != lastPassed) {
            lastPassed = pct;
            if (progress) {
                progress(pct);
            }
        }
    }
    return count;
}

} // namespace maps
