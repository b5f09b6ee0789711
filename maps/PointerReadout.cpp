/*
 * Turns a pointer position on a region map into the texts shown for it. UnprojectKm gives latitude
 * and longitude, which make a title with an MGRS part. The region picture's path then chooses the
 * labels: the British and Irish grids, Lambert 72 x/y, or grades. GridReadoutOf picks the readout
 * from that path, and PointerReadout puts the texts together.
 */
#include "maps/PointerReadout.h"

#include "common/Numeric.h"
#include "geodesy/Angles.h"
#include "geodesy/Lambert72.h"
#include "geodesy/Mgrs.h"
#include "geodesy/NationalGridProjection.h"
#include "geodesy/NationalGrids.h"
#include "maps/MapFormats.h"

#include <cmath>
#include <string>

namespace maps {
namespace {

// The International ellipsoid of the MGRS readout.
constexpr double kInternationalA = 6378388.0;
constexpr double kInternationalF = 1.0 / 297.0;
// The degrees in a grade in single precision, as the readout computes.
constexpr auto kDegreesPerGrade = static_cast<float>(geodesy::kDegreesPerGrade);

// Truncates the numeric value toward zero and pads it to at least two digits: "7.9" gives "07",
// "123" stays "123".
QString WholeKm(const std::string& digits) {
    const double value = std::trunc(common::NumericValue(digits));
    return QString::number(static_cast<long long>(value)).rightJustified(2, QLatin1Char('0'));
}

} // namespace

GridReadout GridReadoutOf(const QString& bitmapPath) {
    const QString path = bitmapPath.toUpper();
    // The match is on the upper-cased path, anywhere in it; the first match in this order wins.
    if (path.contains(QLatin1String("BRITISLE"))) {
        return GridReadout::BritishIsles;
    }
    if (path.contains(QLatin1String("BELGIUM"))) {
        return GridReadout::Belgium;
    }
    if (path.contains(QLatin1String("GAULE"))) {
        return GridReadout::Gaul;
    }
    return GridReadout::None;
}

QString LatLonTitle(double lat, double lon) {
    // Latitude always gets two decimals; longitude gets three when negative, two otherwise.
    return QStringLiteral("Lat=") + SignedDecimal(lat, 2) + QStringLiteral(" / Lon=") +
           SignedDecimal(lon, lon < 0 ? 3 : 2);
}

QString MgrsTitlePart(double lat, double lon, int ellipsoid) {
    // MGRS covers only latitudes -80 to 84; outside that range the title has no MGRS part.
    if (lat < -80.0 || lat > 84.0) {
        return {};
    }
    int zone = 0;
    double northing = 0.0;
    double easting = 0.0;
    std::string mgrs;
    geodesy::LatLonToMgrs(kInternationalA, kInternationalF, geodesy::DegToRad(lat),
                          geodesy::DegToRad(lon), zone, northing, easting, mgrs, ellipsoid);
    // Padding to 15 characters keeps the fixed slices within the string: characters 0–1, then
    // character 2, then 12 characters from position 3, which pass through MapLabel.
    mgrs.resize(15, ' ');
    std::string square = mgrs.substr(3, 12);
    MapLabel(square);
    return QStringLiteral("  ") + QString::fromStdString(mgrs.substr(0, 2)) + QLatin1Char(' ') +
           QString::fromStdString(mgrs.substr(2, 1)) + QLatin1Char(' ') +
           QString::fromStdString(square);
}

QString NationalGridText(int type, double lat, double lon) {
    std::string letters;
    std::string e;
    std::string n;
    geodesy::LatLonToGridRef(type, lat, lon, letters, e, n);
    // The grid letters, then the whole parts of e and n, each at least two digits.
    return QString::fromStdString(letters) + WholeKm(e) + WholeKm(n);
}

QString BelgianText(double lat, double lon) {
    double x = 0.0;
    double y = 0.0;
    geodesy::LatLonToLambert72(lat, lon, x, y);
    // The carriage return puts x and y on separate lines of the one label.
    return QString::number(static_cast<long long>(std::trunc(x))) + QLatin1Char('\r') +
           QString::number(static_cast<long long>(std::trunc(y)));
}

QString GradeText(float lat, float lon) {
    // Latitude is divided here, in single precision; longitude goes through the geodesy routine,
    // then to float.
    const float gLat = lat / kDegreesPerGrade;
    const auto gLon = static_cast<float>(geodesy::DegreesLongitudeToGrades(lon));
    return SignedFixed(gLat, QStringLiteral("+"), QStringLiteral("-"), 2, 3) + QLatin1Char('\r') +
           SignedFixed(gLon, QStringLiteral("+"), QStringLiteral("-"), 3, 3);
}

std::optional<PointerTexts> PointerReadout(const RegionProjection& projection, GridReadout grid,
                                           float x, float y, int ellipsoid) {
    const GeoPoint g = UnprojectKm(projection, x, y);
    // A position of exactly 0/0 gives no texts at all.
    if (geodesy::DegToRad(g.lat) == 0.0 && geodesy::DegToRad(g.lon) == 0.0) {
        return std::nullopt;
    }
    PointerTexts texts;
    texts.title = LatLonTitle(g.lat, g.lon) + MgrsTitlePart(g.lat, g.lon, ellipsoid);
    switch (grid) {
    case GridReadout::BritishIsles:
        texts.label0 = NationalGridText(geodesy::kBritishGrid, g.lat, g.lon);
        texts.label1 = NationalGridText(geodesy::kIrishGrid, g.lat, g.lon);
        break;
    case GridReadout::Belgium:
        texts.label0 = BelgianText(g.lat, g.lon);
        break;
    case GridReadout::Gaul:
        texts.label0 = GradeText(g.lat, g.lon);
        break;
    case GridReadout::None:
        break;
    }
    return texts;
}

} // namespace maps
