/*
 * Recomputes the check panel from the two coordinate fields of the editor's state.
 * ControleRecalcul first reads each field's value, which is the held exact value or else the typed
 * number, and writes the field back in its signed form. Once both fields hold a number, it fills
 * the degrees-minutes-seconds line, then the UTM and MGRS lines after selecting and shifting into
 * the UTM datum, then the input-system line built by InputSystemText. Every shift starts from the
 * destination datum of the shared datum state. ControleRecalculGuarded wraps it for callers that
 * show the error box instead of handling exceptions.
 */
#include "editor/CheckPanel.h"

#include "common/Numeric.h"
#include "editor/CoordinateFields.h"
#include "editor/EditorTexts.h"
#include "geodesy/Angles.h"
#include "geodesy/CoordinateText.h"
#include "geodesy/DatumTables.h"
#include "geodesy/Lambert72.h"
#include "geodesy/LambertConic.h"
#include "geodesy/Mgrs.h"
#include "geodesy/Molodensky.h"
#include "geodesy/NationalGrids.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramSettings.h"

#include <cmath>
#include <exception>
#include <string>

namespace editor {

namespace {

using geodesy::CoordSystem;

using geodesy::kDegreesPerGrade;

// A geographic position in degrees, latitude first; both parts start at 0.
struct LatLon {
    double lat = 0.0;
    double lon = 0.0;
};

// The position from the destination datum into datum `to`.
LatLon ShiftedTo(const LatLon& p, int to) {
    // The height goes in as 0 and the shifted height is not kept: only the horizontal position
    // reaches the converters.
    LatLon out;
    geodesy::ShiftDatum(p.lat, p.lon, 0.0, out.lat, out.lon, geodesy::Datums().DestIndex, to);
    return out;
}

// Maps a grid's datum slot to the datum index held for it in the shared state's GridDatums table,
// using the enum value as the table position.
int GridDatum(geodesy::GridDatum which) {
    return geodesy::Datums().GridDatums[static_cast<std::size_t>(which)];
}

// A kilometre text of a grid reference as whole metres, "00000".
QString GridMetres(const std::string& kilometres) {
    // The kilometre text is read as a number, scaled and cut down: "12.3456" gives 12345.6, then
    // 12345, which FiveDigitText writes out.
    return FiveDigitText(std::floor(common::NumericValue(kilometres) * 1000.0));
}

QString GridReferenceText(int type, const LatLon& p) {
    std::string letters, east, north;
    // LatLonToGridRef fills the letters and the easting and northing as kilometre texts; the line
    // is letters, easting, northing, with single blanks between them.
    geodesy::LatLonToGridRef(type, p.lat, p.lon, letters, east, north);
    return QString::fromStdString(letters) + QLatin1Char(' ') + GridMetres(east) +
           QLatin1Char(' ') + GridMetres(north);
}

// Plane metres cut down to the whole metre, three blanks between x and y.
QString FloorPair(double x, double y) {
    // Floor rather than rounding: 1234.9 shows as 1234, and -0.5 as -1.
    return WholeText(std::floor(x)) + QStringLiteral("   ") + WholeText(std::floor(y));
}

// The check panel's line in the input system.
QString InputSystemText(int mode, const LatLon& p) {
    // `mode` is the settings' input mode read as a CoordSystem. Each case shifts the
    // destination-datum position into the datum its grid uses before converting, and modes without
    // a case give an empty line.
    switch (static_cast<CoordSystem>(mode)) {
    case CoordSystem::Grp: {
        // Latitude becomes grades by plain division, longitude through its own converter; two
        // blanks separate them.
        const LatLon q = ShiftedTo(p, geodesy::Datums().InputDatum);
        return GeneralText(q.lat / kDegreesPerGrade) + QStringLiteral("  ") +
               GeneralText(geodesy::DegreesLongitudeToGrades(q.lon));
    }
    case CoordSystem::Bng:
        return GridReferenceText(geodesy::kBritishGrid, ShiftedTo(p, GridDatum(geodesy::kOgbM)));
    case CoordSystem::Itm:
        return GridReferenceText(geodesy::kIrishGrid, ShiftedTo(p, GridDatum(geodesy::kIrl)));
    case CoordSystem::Lmb:
    case CoordSystem::Ifb: {
        // Both systems convert through LatLonToLambert72 after the same shift, so they show the
        // same metres.
        const LatLon q = ShiftedTo(p, GridDatum(geodesy::kBel72));
        double x = 0, y = 0;
        geodesy::LatLonToLambert72(q.lat, q.lon, x, y);
        return FloorPair(x, y);
    }
    case CoordSystem::Lf1:
    case CoordSystem::Lf2:
    case CoordSystem::Lf3:
    case CoordSystem::Lf4:
    case CoordSystem::Lfe: {
        const LatLon q = ShiftedTo(p, GridDatum(geodesy::kNtf));
        double x = 0, y = 0;
        // The five systems share one converter, which receives mode - 8 as its last argument,
        // narrowed to the 16-bit type it takes.
        geodesy::LatLonToLambertFrance(q.lat, q.lon, x, y, static_cast<std::int16_t>(mode - 8));
        return FloorPair(x, y);
    }
    case CoordSystem::Nma:
    case CoordSystem::Sma: {
        const LatLon q = ShiftedTo(p, GridDatum(geodesy::kMer));
        double x = 0, y = 0;
        // The two systems share one converter, which receives mode - 13 as its last argument.
        geodesy::LatLonToLambertAfrica(q.lat, q.lon, x, y, mode - 13);
        // The nearest whole metre, halves to the even one.
        return WholeText(std::nearbyint(x)) + QStringLiteral("   ") + WholeText(std::nearbyint(y));
    }
    default:
        return QString();
    }
}

} // namespace

QString DmsText(double degrees) {
    // DmsOfDegrees splits the angle with one decimal of seconds, and the sign goes only before the
    // degrees. For example, 50.5125 gives 30.75 minutes, so it shows as 50° 30' 45.0''.
    const geodesy::ShownDms dms = geodesy::DmsOfDegrees(degrees, 1);
    return (dms.negative ? QStringLiteral("-") : QString()) + GeneralText(dms.degrees) +
           QStringLiteral("° ") + GeneralText(dms.minutes) + QStringLiteral("' ") +
           SecondsText(dms.seconds());
}

void ControleRecalcul(EditorState& state) {
    // A field without a number gives no position: it keeps its text (empty for a row without a
    // position) rather than showing 0, and the panel shows nothing.
    const bool latitude = HoldsNumber(state, Control::ChampLatitude);
    const bool longitude = HoldsNumber(state, Control::ChampLongitude);
    LatLon p;
    if (latitude) {
        p.lat = CoordinateValue(state, Control::ChampLatitude);
        // Rewriting with both the text and its exact value keeps the field valid: the next
        // CoordinateValue reads the exact value back while the field still shows this text, not
        // its shortened digits.
        RewriteCoordinate(state, Control::ChampLatitude, SignedGeneralText(p.lat), p.lat);
    }
    if (longitude) {
        p.lon = CoordinateValue(state, Control::ChampLongitude);
        RewriteCoordinate(state, Control::ChampLongitude, SignedGeneralText(p.lon), p.lon);
    }
    // Every line needs both coordinates. With either one missing, all four panel lines are
    // cleared, though a field that did hold a number has already been rewritten.
    if (!latitude || !longitude) {
        for (QString* label : {&state.ValeurDMS, &state.ValeurUtmMetrique, &state.ValeurUtmAlpha,
                               &state.ValeurLibre}) {
            label->clear();
        }
        return;
    }

    state.ValeurDMS = DmsText(p.lat) + QLatin1Char(' ') + DmsText(p.lon);

    geodesy::DatumState& datums = geodesy::Datums();
    // Selected before the shift and the conversion, which read the ellipsoid fields of the same
    // shared state.
    geodesy::SelectDatum(datums.UTMIndex);
    const LatLon utm = ShiftedTo(p, datums.UTMIndex);
    const double latRad = geodesy::DegToRad(utm.lat);
    const double lonRad = geodesy::DegToRad(utm.lon);
    // A shifted position of exactly 0,0 clears the two UTM lines and ends here; the input-system
    // line keeps its earlier text and visibility.
    if (latRad == 0.0 && lonRad == 0.0) {
        state.ValeurUtmMetrique.clear();
        state.ValeurUtmAlpha.clear();
        return;
    }
    int zone = 0;
    double northing = 0, easting = 0;
    std::string mgrs;
    // Gives the zone, northing, easting and the MGRS reference as one string; the zone itself is
    // not shown.
    geodesy::LatLonToMgrs(datums.EllipsoidA, datums.EllipsoidF, latRad, lonRad, zone, northing,
                          easting, mgrs, datums.Ellipsoid);
    state.ValeurUtmMetrique = QStringLiteral("E=") + GeneralText(easting) +
                              QStringLiteral("   N=") + GeneralText(northing);
    const QString reference = QString::fromStdString(mgrs);
    // The reference is split into its first two characters, the third, and up to twelve more, each
    // group separated by a blank. A shorter reference just gives shorter or empty groups.
    state.ValeurUtmAlpha = reference.mid(0, 2) + QLatin1Char(' ') + reference.mid(2, 1) +
                           QLatin1Char(' ') + reference.mid(3, 12);

    // Set only once a full UTM result exists; nothing here hides the line again.
    state.ValeurLibreVisible = true;
    state.ValeurLibre = InputSystemText(platform::Settings().InputMode, p);
}

void ControleRecalculGuarded(EditorState& state) {
    try {
        ControleRecalcul(state);
    } catch (const std::exception& error) {
        platform::ShowErrorOf(error);
    }
}

} // namespace editor
