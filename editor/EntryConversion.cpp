#include "editor/EntryConversion.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "editor/CheckPanel.h"
#include "editor/CoordinateFields.h"
#include "editor/EditorTexts.h"
#include "geodesy/Angles.h"
#include "geodesy/CoordinateText.h"
#include "geodesy/DatumTables.h"
#include "geodesy/GridDigits.h"
#include "geodesy/Ifbl.h"
#include "geodesy/Lambert72.h"
#include "geodesy/LambertConic.h"
#include "geodesy/Mgrs.h"
#include "geodesy/Molodensky.h"
#include "geodesy/NationalGrids.h"
#include "geodesy/TransverseMercator.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

namespace editor {

namespace {

using geodesy::CoordSystem;

using geodesy::kDegreesPerGrade;

constexpr const char* kMgrsBands = "CDEFGHJKLMNPQRSTUVWX";

QString Box(const EditorState& state, int index) {
    return state.text(EditBoxControl(index));
}

// A box text upper-cased and without any blank, as leaving the box leaves it.
QString Tidied(const QString& text) {
    return text.toUpper().remove(QLatin1Char(' '));
}

void Tidy(EditorState& state, int index) {
    state.setText(EditBoxControl(index), Tidied(Box(state, index)));
}

// An entry that cannot be taken: beep unless silent, say why, and give the box the focus back.
void RefuseEntry(EditorState& state, const EntryRefusal& refusal) {
    platform::BeepUnlessSilent();
    platform::MsgBox(refusal.message, platform::Buttons::Ok, refusal.icon);
    state.focusRequest = refusal.box;
}
void RefuseEntry(EditorState& state, const QString& message) {
    RefuseEntry(state, EntryRefusal{message});
}

// The name of the current input system, then the entry and the reason on a line of their own.
QString EntryMessage(const QString& entry, const QString& reason) {
    return platform::ResText(300 + platform::Settings().InputMode) + QStringLiteral(": ") + entry +
           QLatin1Char('\r') + reason;
}

// The name a message gives a box of numbers; None for a box that holds none.
enum class BoxName { None, Latitude, Longitude, Zone, Easting, Northing, X, Y };

QString NameOf(BoxName name) {
    switch (name) {
    case BoxName::Latitude:
        return platform::InLangue(
            {"de la latitude", "latitude", "Breite", "della latitudine", "breedte"});
    case BoxName::Longitude:
        return platform::InLangue(
            {"de la longitude", "longitude", "Länge", "della longitudine", "lengte"});
    case BoxName::Zone:
        return platform::InLangue({"de la zone", "zone", "Zone", "della zona", "zone"});
    case BoxName::Easting:
        return platform::InLangue(
            {"de l'abscisse (est)", "easting", "Rechtswert", "della coordinata est", "oostwaarde"});
    case BoxName::Northing:
        return platform::InLangue({"de l'ordonnée (nord)", "northing", "Hochwert",
                                   "della coordinata nord", "noordwaarde"});
    case BoxName::X:
        return platform::InLangue({"du x", "x", "x", "della x", "x"});
    case BoxName::Y:
        return platform::InLangue({"du y", "y", "y", "della y", "y"});
    case BoxName::None:
        break;
    }
    return QString();
}

// The boxes of a system that hold numbers, by the name a message gives them, whether a "," in
// them is read as the decimal point, and which of them place nothing when they hold 0 (an
// easting, a plane coordinate).
struct NumberBoxes {
    std::array<BoxName, 3> names{};
    bool commaToPoint = true;
    std::array<bool, 3> zeroPlacesNothing{};
};

NumberBoxes NumberBoxesOf(CoordSystem system) {
    switch (system) {
    case CoordSystem::Deg:
    case CoordSystem::Dms:
    case CoordSystem::Grp:
        return {{BoxName::None, BoxName::Latitude, BoxName::Longitude}, true};
    case CoordSystem::Utm:
        return {{BoxName::Zone, BoxName::Easting, BoxName::Northing}, false, {false, true, false}};
    case CoordSystem::Lmb:
    case CoordSystem::Lf1:
    case CoordSystem::Lf2:
    case CoordSystem::Lf3:
    case CoordSystem::Lf4:
    case CoordSystem::Lfe:
    case CoordSystem::Nma:
    case CoordSystem::Sma:
        return {{BoxName::None, BoxName::X, BoxName::Y}, true, {false, true, true}};
    default:
        return {};
    }
}

CoordSystem CurrentSystem() {
    return static_cast<CoordSystem>(platform::Settings().InputMode);
}

// A box of numbers that gives no number: it holds a text without one, or nothing.
EntryRefusal NumberBoxRefusal(const QString& entry, BoxName name, int index) {
    // %1 the box's name.
    const QString reason =
        platform::InLangue({"La case %1 doit contenir un nombre.", "The %1 box must hold a number.",
                            "Das Feld %1 muss eine Zahl enthalten.",
                            "La casella %1 deve contenere un numero.",
                            "Het vak %1 moet een getal bevatten."})
            .arg(NameOf(name));
    return {EntryMessage(entry, reason), EditBoxControl(index)};
}

// A box of numbers that holds a text without one: it would be read as 0, a place the user never
// gave. A blank box is not refused here: it gives no position, or 0 where the system says so.
EntryRefusal NumberProblem(const EditorState& state, int index) {
    const NumberBoxes boxes = NumberBoxesOf(CurrentSystem());
    const BoxName name = boxes.names[static_cast<std::size_t>(index)];
    const QString text = Box(state, index).trimmed();
    if (name == BoxName::None || text.isEmpty()) {
        return {};
    }
    QString read = text;
    if (boxes.commaToPoint) {
        read.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (BeginsWithNumber(read)) {
        return {};
    }
    return NumberBoxRefusal(text, name, index);
}

// The first box of the current system that holds a text without a number.
EntryRefusal NumbersProblem(const EditorState& state) {
    for (int index = 0; index < 3; ++index) {
        if (EntryRefusal refusal = NumberProblem(state, index)) {
            return refusal;
        }
    }
    return {};
}

bool IsLetter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
bool InRange(QChar c, char low, char high) {
    return c >= QLatin1Char(low) && c <= QLatin1Char(high);
}

// What the boxes of a grid-reference or MGRS entry give: nothing yet, a refusal with the message
// that tells why, or the position in the entry datum (degrees).
struct EntryReading {
    EntryResult result = EntryResult::Incomplete;
    QString message;
    double lat = 0.0;
    double lon = 0.0;
};

EntryReading Refusal(const QString& message) {
    return {EntryResult::Refused, message, 0.0, 0.0};
}

// The position a degree or grade entry gives in its own datum (degrees), and the values as
// typed with the globe's bounds in their unit: a grade entry is checked in grades, before the
// move to Greenwich could carry a longitude past the antimeridian.
struct EntryPosition {
    double lat = 0.0;
    double lon = 0.0;
    double typedLat = 0.0;
    double typedLon = 0.0;
    double latBound = 90.0;
    double lonBound = 180.0;
};

constexpr double kGradesLatBound = geodesy::kGradesPerHalfTurn / 2.0;
constexpr double kGradesLonBound = geodesy::kGradesPerHalfTurn;

EntryPosition InDegrees(double lat, double lon) {
    return {lat, lon, lat, lon};
}

// A lettered reference of the British (`type` 1) or Irish (0) grid on the current ellipsoid.
EntryReading ReadGridEntry(const QString& lettersBox, const QString& digitsBox, int type) {
    const QString letters = lettersBox.trimmed().toUpper();
    const QString digits = digitsBox.trimmed();
    if (letters.isEmpty() || digits.isEmpty()) {
        return {};
    }
    const QString entry = letters + QLatin1Char(' ') + digits;
    std::string reference = "**" + digits.toStdString();
    if (!geodesy::TryExpandGridDigits(reference)) {
        return Refusal(EntryMessage(
            entry, platform::InLangue({"les chiffres doivent être en nombre pair, dix au plus",
                                       "the digits must be an even number, at most ten",
                                       "die Ziffern müssen eine gerade Anzahl sein, höchstens zehn",
                                       "le cifre devono essere in numero pari, al massimo dieci",
                                       "het aantal cijfers moet even zijn, hoogstens tien"})));
    }
    const double eastKm = common::NumericValue(reference.substr(2, 5)) / 1000;
    const double northKm = common::NumericValue(reference.substr(7, 5)) / 1000;
    double easting = 0, northing = 0;
    const std::string square = letters.toStdString();
    const bool named = type == geodesy::kBritishGrid
                           ? geodesy::BngLettersToEN(square, eastKm, northKm, easting, northing)
                           : geodesy::IrishLetterToEN(square, northKm, eastKm, northing, easting);
    if (!named) {
        return Refusal(EntryMessage(
            entry, platform::InLangue({"ces lettres ne désignent aucun carré de 100 km",
                                       "these letters name no 100 km square",
                                       "diese Buchstaben bezeichnen kein 100-km-Quadrat",
                                       "queste lettere non indicano alcun quadrato di 100 km",
                                       "deze letters duiden geen vierkant van 100 km aan"})));
    }
    EntryReading reading;
    reading.result = EntryResult::Written;
    geodesy::GridToLatLon(type, northing, easting, reading.lat, reading.lon);
    return reading;
}

// An MGRS entry refused, and why.
QString MgrsMessage(const QString& entry, const QString& reason) {
    return platform::ResText(533) + QStringLiteral(": ") + entry + QLatin1Char('\r') + reason;
}
QString ZoneReason() {
    return platform::InLangue({"la zone doit être comprise entre 1 et 60",
                               "the zone must be 1 to 60", "die Zone muss zwischen 1 und 60 liegen",
                               "la zona deve essere compresa tra 1 e 60",
                               "de zone moet tussen 1 en 60 liggen"});
}
QString BandReason() {
    // %1 the bands.
    return platform::InLangue({"la bande de latitude doit être l'une des lettres %1",
                               "the latitude band must be one of %1",
                               "das Breitenband muss einer dieser Buchstaben sein: %1",
                               "la fascia di latitudine deve essere una delle lettere %1",
                               "de breedteband moet een van deze letters zijn: %1"})
        .arg(QString::fromLatin1(kMgrsBands));
}

// An MGRS reference of zone, band and square boxes on the current ellipsoid.
EntryReading ReadMgrsEntry(const QString& zoneBox, const QString& bandBox,
                           const QString& squareBox) {
    QString zone = zoneBox.trimmed();
    const QString band = bandBox.trimmed();
    const QString square = squareBox.trimmed();
    if (zone.isEmpty() || band.isEmpty() || square.isEmpty()) {
        return {};
    }
    if (zone.size() == 1) {
        zone.prepend(QLatin1Char('0'));
    }
    const QString entry = zone + band + square;
    const auto refuse = [&entry](const QString& reason) {
        return Refusal(MgrsMessage(entry, reason));
    };
    const int zoneNumber =
        zone.size() == 2 && InRange(zone[0], '0', '9') && InRange(zone[1], '0', '9') ? zone.toInt()
                                                                                     : 0;
    if (zoneNumber < 1 || zoneNumber > 60) {
        return refuse(ZoneReason());
    }
    if (band.size() != 1 || !QString::fromLatin1(kMgrsBands).contains(band[0])) {
        return refuse(BandReason());
    }
    std::string expanded = square.toStdString();
    if (!geodesy::TryExpandGridDigits(expanded) || expanded.size() != 12 ||
        !IsLetter(QLatin1Char(expanded[0])) || !IsLetter(QLatin1Char(expanded[1]))) {
        return refuse(platform::InLangue(
            {"deux lettres de carré, puis un nombre pair de chiffres, dix au plus, sont attendus",
             "two square letters, then an even number of digits, at most ten, are expected",
             "erwartet werden zwei Quadratbuchstaben, dann eine gerade Anzahl Ziffern, höchstens "
             "zehn",
             "sono attese due lettere del quadrato, poi un numero pari di cifre, al massimo dieci",
             "verwacht worden twee vierkantletters, dan een even aantal cijfers, hoogstens "
             "tien"}));
    }
    std::string reference = zone.toStdString() + band.toStdString() + expanded;
    const geodesy::DatumState& datums = geodesy::Datums();
    double lat = 0, lon = 0, northing = 0, easting = 0;
    int outZone = 0, status = 0;
    geodesy::MgrsToLatLon(reference, datums.Ellipsoid, datums.EllipsoidA, datums.EllipsoidF, lat,
                          lon, outZone, northing, easting, status);
    if (status != 0) {
        return refuse(QString::fromStdString(reference).trimmed());
    }
    return {EntryResult::Written, QString(), geodesy::RadToDeg(lat), geodesy::RadToDeg(lon)};
}

// The message refusing an IFBL code; empty when the code names a square.
QString IfblEntryProblem(const QString& code) {
    const QString problem = IfblCodeProblem(code);
    return problem.isEmpty() ? problem : EntryMessage(code, problem);
}

// A reading into the fields: a refusal told, a position shifted into them.
EntryResult Apply(EditorState& state, const EntryReading& reading);

// A position of the entry datum into the fields, shifted to the destination datum.
void WriteShifted(EditorState& state, double lat, double lon, QString (*latitudeText)(double),
                  QString (*longitudeText)(double)) {
    const geodesy::DatumState& datums = geodesy::Datums();
    double latOut = 0, lonOut = 0;
    geodesy::ShiftDatum(lat, lon, 0.0, latOut, lonOut, datums.InputDatum, datums.DestIndex);
    // The fields may show fewer digits than the row keeps: the position is held behind them.
    RewriteCoordinate(state, Control::ChampLatitude, latitudeText(latOut), latOut);
    RewriteCoordinate(state, Control::ChampLongitude, longitudeText(lonOut), lonOut);
}

EntryResult Apply(EditorState& state, const EntryReading& reading) {
    if (reading.result == EntryResult::Refused) {
        RefuseEntry(state, reading.message);
    } else if (reading.result == EntryResult::Written) {
        WriteShifted(state, reading.lat, reading.lon, GeneralText, GeneralText);
    }
    return reading.result;
}

QString DmsLatitudeText(double value) {
    return PaddedFiveDecimalText(value, 2);
}
QString DmsLongitudeText(double value) {
    return PaddedFiveDecimalText(value, 3);
}

double DmsBox(const QString& text) {
    std::string value = text.trimmed().toStdString();
    geodesy::ReplaceChar(value, ",", ".");
    float d = 0, m = 0, s = 0;
    std::string sign = "+";
    geodesy::ParseDms(value, d, m, s, sign);
    return geodesy::DmsToDecimal(d, m, s, sign);
}

std::optional<EntryPosition> DegreeEntry(const EditorState& state, CoordSystem system) {
    const bool blank = Box(state, 1).trimmed().isEmpty() || Box(state, 2).trimmed().isEmpty();
    switch (system) {
    case CoordSystem::Deg:
        if (blank) {
            return std::nullopt;
        }
        return InDegrees(CommaValue(Box(state, 1)), CommaValue(Box(state, 2)));
    case CoordSystem::Dms:
        if (blank) {
            return std::nullopt;
        }
        // Each box on its own: minutes and seconds one box lacks are 0, never the other's.
        return InDegrees(DmsBox(Box(state, 1)), DmsBox(Box(state, 2)));
    case CoordSystem::Grp: {
        // A blank box gives no position, as in degrees: read as 0 it would put the point on the
        // equator or the Paris meridian, where the user never said.
        if (blank) {
            return std::nullopt;
        }
        const double lat = CommaValue(Box(state, 1));
        const double lon = CommaValue(Box(state, 2));
        return EntryPosition{lat * kDegreesPerGrade,
                             geodesy::GradesLongitudeToDegrees(lon),
                             lat,
                             lon,
                             kGradesLatBound,
                             kGradesLonBound};
    }
    default:
        return std::nullopt;
    }
}

// A latitude or longitude typed beyond the globe, refused before any datum shift could move it
// somewhere: the messages of the latitude and longitude fields.
EntryRefusal RangeProblem(const EntryPosition& p) {
    if (!(std::fabs(p.typedLat) <= p.latBound)) {
        return {platform::ResText(531), Control::EditBox1};
    }
    if (!(std::fabs(p.typedLon) <= p.lonBound)) {
        return {platform::ResText(532), Control::EditBox2, platform::Icon::None};
    }
    return {};
}

// The boxes of the entry as they stand, tidied, the blank ones left out.
QString EntryText(const EditorState& state) {
    QStringList texts;
    for (int index = 0; index < 3; ++index) {
        if (const QString text = Tidied(Box(state, index)); !text.isEmpty()) {
            texts.append(text);
        }
    }
    return texts.join(QLatin1Char(' '));
}

// With box 2 given, a box the system needs that gives nothing: a blank box, a UTM zone outside 1
// to 60, an easting or a plane coordinate of 0, a blank MGRS zone or band or grid letters. Such an
// entry would convert into no position, and its text would be saved beside a position it does not
// give.
EntryRefusal GapProblem(const EditorState& state) {
    if (Tidied(Box(state, 2)).isEmpty()) {
        return {};
    }
    const CoordSystem system = CurrentSystem();
    switch (system) {
    case CoordSystem::Mgr:
        if (Tidied(Box(state, 0)).isEmpty()) {
            return {MgrsMessage(EntryText(state), ZoneReason()), Control::EditBox0};
        }
        if (Tidied(Box(state, 1)).isEmpty()) {
            return {MgrsMessage(EntryText(state), BandReason()), Control::EditBox1};
        }
        return {};
    case CoordSystem::Bng:
    case CoordSystem::Itm:
        if (Tidied(Box(state, 1)).isEmpty()) {
            return {EntryMessage(
                        EntryText(state),
                        platform::InLangue(
                            {"La case des lettres du carré doit contenir deux lettres.",
                             "The square letters box must hold two letters.",
                             "Das Feld der Quadratbuchstaben muss zwei Buchstaben enthalten.",
                             "La casella delle lettere del quadrato deve contenere due lettere.",
                             "Het vak met de vierkantletters moet twee letters bevatten."})),
                    Control::EditBox1};
        }
        return {};
    default:
        break;
    }
    const NumberBoxes boxes = NumberBoxesOf(system);
    for (int index = 0; index < 3; ++index) {
        const auto at = static_cast<std::size_t>(index);
        const BoxName name = boxes.names[at];
        if (name == BoxName::None) {
            continue;
        }
        const QString text = Tidied(Box(state, index));
        if (text.isEmpty()) {
            return NumberBoxRefusal(EntryText(state), name, index);
        }
        const double value = boxes.commaToPoint ? CommaValue(text) : PlainValue(text);
        // The zone is taken to the nearest whole number, as the conversion takes it.
        if (system == CoordSystem::Utm && index == 0 &&
            !(std::nearbyint(value) >= 1 && std::nearbyint(value) <= 60)) {
            return {EntryMessage(text, ZoneReason()), Control::EditBox0};
        }
        if (boxes.zeroPlacesNothing[at] && value == 0) {
            // %1 the box's name.
            const QString reason =
                platform::InLangue({"La case %1 doit contenir un nombre différent de 0.",
                                    "The %1 box must hold a number other than 0.",
                                    "Das Feld %1 muss eine Zahl ungleich 0 enthalten.",
                                    "La casella %1 deve contenere un numero diverso da 0.",
                                    "Het vak %1 moet een getal anders dan 0 bevatten."})
                    .arg(NameOf(name));
            return {EntryMessage(text, reason), EditBoxControl(index)};
        }
    }
    return {};
}

// What a conversion of the boxes gave.
struct Converted {
    enum class Kind { Stop, Refused, CheckOnly, Position } kind = Kind::Stop;
    double lat = 0.0;
    double lon = 0.0;
    QString (*latitudeText)(double) = GeneralText;
    QString (*longitudeText)(double) = GeneralText;
};

Converted Position(double lat, double lon) {
    Converted c;
    c.kind = Converted::Kind::Position;
    c.lat = lat;
    c.lon = lon;
    return c;
}

constexpr Converted kStop{};
constexpr Converted kRefused{Converted::Kind::Refused};

Converted CheckOnly() {
    Converted c;
    c.kind = Converted::Kind::CheckOnly;
    return c;
}

// The result of a grid-reference or MGRS routine as a step of the conversion.
Converted AfterEntry(EntryResult result) {
    return result == EntryResult::Refused ? kRefused : CheckOnly();
}

// A pair of plane metres through an inverse projection; nothing when either is 0.
template <typename Inverse> Converted Plane(const EditorState& state, Inverse inverse) {
    const double x = CommaValue(Box(state, 1));
    const double y = CommaValue(Box(state, 2));
    if (x == 0 || y == 0) {
        return kStop;
    }
    double lat = 0, lon = 0;
    inverse(x, y, lat, lon);
    return Position(lat, lon);
}

// A degree or grade entry: nothing for a blank degree box, a refusal beyond the globe.
Converted DegreeConversion(EditorState& state, CoordSystem system, QString (*latitudeText)(double),
                           QString (*longitudeText)(double)) {
    const std::optional<EntryPosition> p = DegreeEntry(state, system);
    if (!p) {
        return kStop;
    }
    if (const EntryRefusal refusal = RangeProblem(*p)) {
        RefuseEntry(state, refusal);
        return kRefused;
    }
    Converted c = Position(p->lat, p->lon);
    c.latitudeText = latitudeText;
    c.longitudeText = longitudeText;
    return c;
}

Converted ConvertBoxes(EditorState& state, int mode) {
    switch (static_cast<CoordSystem>(mode)) {
    case CoordSystem::Deg:
        return DegreeConversion(state, CoordSystem::Deg, FiveDecimalText, FiveDecimalText);
    case CoordSystem::Dms:
        return DegreeConversion(state, CoordSystem::Dms, DmsLatitudeText, DmsLongitudeText);
    case CoordSystem::Utm: {
        const int zone = common::ToInt16(PlainValue(Box(state, 0)));
        const double easting = PlainValue(Box(state, 1));
        double northing = PlainValue(Box(state, 2));
        if (zone == 0) {
            return kStop;
        }
        if (easting == 0) {
            return CheckOnly();
        }
        const geodesy::DatumState& datums = geodesy::Datums();
        double lat = 0, lon = 0;
        geodesy::UtmToLatLon(datums.EllipsoidA, datums.EllipsoidF, lat, lon, zone, northing,
                             easting);
        return Position(geodesy::RadToDeg(lat), geodesy::RadToDeg(lon));
    }
    case CoordSystem::Mgr:
        if (Box(state, 2).size() % 2 != 0) {
            RefuseEntry(state, platform::ResText(533));
            return kRefused;
        }
        return AfterEntry(MgrsEnLatLong(state));
    case CoordSystem::Grp:
        return DegreeConversion(state, CoordSystem::Grp, GeneralText, GeneralText);
    case CoordSystem::Bng:
    case CoordSystem::Itm: {
        Tidy(state, 1);
        Tidy(state, 2);
        if (Box(state, 1).isEmpty() || Box(state, 2).isEmpty()) {
            return kStop;
        }
        const int type = mode == static_cast<int>(CoordSystem::Bng) ? geodesy::kBritishGrid
                                                                    : geodesy::kIrishGrid;
        return AfterEntry(GrilleEnLatLong(state, type));
    }
    case CoordSystem::Lmb:
        return Plane(state, geodesy::Lambert72ToLatLon);
    case CoordSystem::Ifb: {
        if (Box(state, 2).isEmpty()) {
            return kStop;
        }
        if (const QString message = IfblEntryProblem(Box(state, 2)); !message.isEmpty()) {
            RefuseEntry(state, message);
            return kRefused;
        }
        std::string code = Box(state, 2).toStdString();
        double x = 0, y = 0;
        std::int32_t status = 0;
        geodesy::IfblToLambert(code, x, y, status);
        double lat = 0, lon = 0;
        geodesy::Lambert72ToLatLon(x, y, lat, lon);
        return Position(lat, lon);
    }
    case CoordSystem::Lf1:
    case CoordSystem::Lf2:
    case CoordSystem::Lf3:
    case CoordSystem::Lf4:
    case CoordSystem::Lfe:
        return Plane(state, [mode](double x, double y, double& lat, double& lon) {
            geodesy::LambertFranceToLatLon(x, y, lat, lon, static_cast<std::int16_t>(mode - 8));
        });
    case CoordSystem::Nma:
    case CoordSystem::Sma:
        return Plane(state, [mode](double x, double y, double& lat, double& lon) {
            geodesy::LambertAfricaToLatLon(x, y, lat, lon, mode - 13);
        });
    }
    return CheckOnly();
}

} // namespace

QString IfblCodeProblem(const QString& code) {
    if (code.size() != 2 && code.size() != 4 && code.size() != 6) {
        return platform::InLangue(
            {"un carré IFBL compte 2, 4 ou 6 caractères", "an IFBL square has 2, 4 or 6 characters",
             "ein IFBL-Quadrat hat 2, 4 oder 6 Zeichen", "un quadrato IFBL ha 2, 4 o 6 caratteri",
             "een IFBL-hok heeft 2, 4 of 6 tekens"});
    }
    if (!InRange(code[0], 'A', 'M') || code[0] == QLatin1Char('I')) {
        return platform::InLangue({"la lettre de rangée doit aller de A à M, sans I",
                                   "the row letter must be A to M, without I",
                                   "der Zeilenbuchstabe muss A bis M sein, ohne I",
                                   "la lettera di riga deve essere da A a M, senza I",
                                   "de rijletter moet A tot M zijn, zonder I"});
    }
    if (!InRange(code[1], '0', '9')) {
        return platform::InLangue({"la colonne doit être un chiffre", "the column must be a digit",
                                   "die Spalte muss eine Ziffer sein",
                                   "la colonna deve essere una cifra",
                                   "de kolom moet een cijfer zijn"});
    }
    if (code.size() >= 4 && (!InRange(code[2], '1', '5') || !InRange(code[3], '1', '8'))) {
        return platform::InLangue(
            {"un carré de 4 km est une rangée de 1 à 5 et une colonne de 1 à 8",
             "a 4 km square is a row 1 to 5 and a column 1 to 8",
             "ein 4-km-Quadrat ist eine Zeile 1 bis 5 und eine Spalte 1 bis 8",
             "un quadrato di 4 km è una riga da 1 a 5 e una colonna da 1 a 8",
             "een hok van 4 km is een rij 1 tot 5 en een kolom 1 tot 8"});
    }
    if (code.size() == 6 && (!InRange(code[4], '1', '4') || !InRange(code[5], '1', '4'))) {
        return platform::InLangue({"un carré de 1 km est donné par deux chiffres de 1 à 4",
                                   "a 1 km square is given by two digits 1 to 4",
                                   "ein 1-km-Quadrat wird durch zwei Ziffern 1 bis 4 angegeben",
                                   "un quadrato di 1 km è dato da due cifre da 1 a 4",
                                   "een hok van 1 km wordt gegeven door twee cijfers 1 tot 4"});
    }
    return QString();
}

EntryResult GrilleEnLatLong(EditorState& state, int type) {
    return Apply(state, ReadGridEntry(Box(state, 1), Box(state, 2), type));
}

EntryResult MgrsEnLatLong(EditorState& state) {
    return Apply(state, ReadMgrsEntry(Box(state, 0), Box(state, 1), Box(state, 2)));
}

EntryRefusal EntryProblem(const EditorState& state) {
    if (EntryRefusal refusal = NumbersProblem(state)) {
        return refusal;
    }
    const QString box2 = Tidied(Box(state, 2));
    if (box2.isEmpty()) {
        return {};
    }
    const CoordSystem mode = CurrentSystem();
    if (const std::optional<EntryPosition> p = DegreeEntry(state, mode)) {
        return RangeProblem(*p);
    }
    if (mode == CoordSystem::Ifb) {
        return {IfblEntryProblem(box2)};
    }
    if (mode != CoordSystem::Mgr && mode != CoordSystem::Bng && mode != CoordSystem::Itm) {
        return {};
    }
    geodesy::SelectDatum(geodesy::Datums().InputDatum);
    if (mode == CoordSystem::Mgr) {
        if (box2.size() % 2 != 0) {
            return {platform::ResText(533)};
        }
        return {ReadMgrsEntry(Tidied(Box(state, 0)), Tidied(Box(state, 1)), box2).message};
    }
    return {ReadGridEntry(Tidied(Box(state, 1)), box2,
                          mode == CoordSystem::Bng ? geodesy::kBritishGrid : geodesy::kIrishGrid)
                .message};
}

EntryRefusal EditedEntryProblem(const EditorState& state) {
    if (EntryRefusal refusal = EntryProblem(state)) {
        return refusal;
    }
    return GapProblem(state);
}

float DmsEnDegres(double degrees, double minutes, double seconds) {
    return static_cast<float>(degrees + minutes / 60.0 + seconds / 3600.0);
}

bool EntryAwaitsConversion(const EditorState& state) {
    for (int index = 0; index < 3; ++index) {
        if (Tidied(Box(state, index)) != state.convertedEntry[static_cast<std::size_t>(index)]) {
            return true;
        }
    }
    return false;
}

void MarkEntryConverted(EditorState& state) {
    for (int index = 0; index < 3; ++index) {
        state.convertedEntry[static_cast<std::size_t>(index)] = Tidied(Box(state, index));
    }
}

void MarkEntryStored(EditorState& state) {
    for (int index = 0; index < 3; ++index) {
        state.storedEntry.boxes[static_cast<std::size_t>(index)] = Tidied(Box(state, index));
    }
    state.storedEntry.system = platform::Settings().InputMode;
    state.storedEntry.datum = state.lblDatum;
}

bool EntryTouched(const EditorState& state) {
    for (int index = 0; index < 3; ++index) {
        const QString& stored = state.storedEntry.boxes[static_cast<std::size_t>(index)];
        if (Tidied(Box(state, index)) != stored ||
            state.convertedEntry[static_cast<std::size_t>(index)] != stored) {
            return true;
        }
    }
    return platform::Settings().InputMode != state.storedEntry.system ||
           state.lblDatum != state.storedEntry.datum;
}

bool ConvertEntry(EditorState& state) {
    Tidy(state, 2);
    try {
        geodesy::DatumState& datums = geodesy::Datums();
        geodesy::SelectDatum(datums.InputDatum);
        // Box 2 is told of here; another box was told of when it was left, and is told of again
        // at Save.
        if (const EntryRefusal refusal = NumbersProblem(state)) {
            if (refusal.box == Control::EditBox2) {
                RefuseEntry(state, refusal);
            }
            return false;
        }
        // An untouched entry converts as the stored row gave it, without a word.
        if (EntryAwaitsConversion(state)) {
            if (const EntryRefusal gap = GapProblem(state)) {
                RefuseEntry(state, gap);
                return false;
            }
        }
        const Converted c = ConvertBoxes(state, platform::Settings().InputMode);
        if (c.kind == Converted::Kind::Refused) {
            return false;
        }
        MarkEntryConverted(state);
        if (c.kind == Converted::Kind::Stop) {
            return true;
        }
        if (c.kind == Converted::Kind::Position) {
            WriteShifted(state, c.lat, c.lon, c.latitudeText, c.longitudeText);
        }
        ControleRecalcul(state);
        return true;
    } catch (const std::exception& error) {
        platform::ShowErrorOf(error);
        return false;
    }
}

void EditBox_LostFocus(EditorState& state, int index) {
    if (!state.changed) {
        return;
    }
    if (index != 2) {
        Tidy(state, index);
        if (const EntryRefusal refusal = NumberProblem(state, index)) {
            RefuseEntry(state, refusal);
        }
        return;
    }
    state.FrameInputHighlighted = false;
    ConvertEntry(state);
}

} // namespace editor
