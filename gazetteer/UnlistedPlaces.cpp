/*
 * Builds the message naming the hits a search found but left out of its listing.
 * UnlistedPlacesText writes a heading, then asks PlaceLine for one line per left-out place, up to
 * kMostUnlistedNamed of them. PlaceLine reads each place's record again through the hits' reader
 * and uses FieldState to describe the coordinate field that kept it out. A count line covers any
 * places beyond that limit.
 */
#include "gazetteer/UnlistedPlaces.h"

#include "platform/ProgramSettings.h"
#include "platform/StringTable.h"

#include <QStringList>

namespace gazetteer {

namespace {

// What the field at fault holds, in words.
QString FieldState(const QVariant& value) {
    // A null field is told apart from one holding text, so that the message names the state the
    // user would see.
    if (value.isNull()) {
        return platform::InLangue({"est vide", "is empty", "ist leer", "è vuoto", "is leeg"});
    }
    const QString text = value.toString();
    // Text made only of blanks is reported as such rather than quoted, since the quote would look
    // empty.
    if (text.trimmed().isEmpty()) {
        return platform::InLangue({"ne contient que des blancs", "holds only blanks",
                                   "enthält nur Leerzeichen", "contiene solo spazi",
                                   "bevat alleen spaties"});
    }
    // %1 the text the field holds.
    return platform::InLangue({"contient « %1 », qui n'est pas un nombre",
                               "holds \"%1\", which is no number", "enthält „%1“, keine Zahl",
                               "contiene «%1», che non è un numero", "bevat \"%1\", geen getal"})
        .arg(text);
}

QString PlaceLine(PlaceReader& reader, const UnlistedPlace& place,
                  const platform::ProgramSettings& mapping) {
    PlaceRecord record;
    // When the record can no longer be read, `record` keeps its default value and the line is
    // still written from it.
    try {
        record = reader.record(place.id);
    } catch (const std::exception&) {
        // Gone since the search: named by what the search knew of it.
    }
    // The name is column 0 of the record, shaped with a default RowFormat rather than the
    // mapping's format.
    const QString name = ColumnText(record, RowFormat{}, 0);
    // %1 the place's name, %2 the field's name, %3 what the field holds.
    const QString line =
        place.longitude
            ? platform::InLangue(
                  {"%1 : son champ de longitude « %2 » %3.", "%1: its longitude field \"%2\" %3.",
                   "%1: sein Längengradfeld „%2“ %3.", "%1: il campo della longitudine «%2» %3.",
                   "%1: het lengtegraadveld \"%2\" %3."})
            : platform::InLangue(
                  {"%1 : son champ de latitude « %2 » %3.", "%1: its latitude field \"%2\" %3.",
                   "%1: sein Breitengradfeld „%2“ %3.", "%1: il campo della latitudine «%2» %3.",
                   "%1: het breedtegraadveld \"%2\" %3."});
    // A true `place.longitude` picks both the longitude field's name and its value; otherwise both
    // come from latitude.
    return line.arg(name, place.longitude ? mapping.LongitudeField : mapping.LatitudeField,
                    FieldState(place.longitude ? record.longitude : record.latitude));
}

} // namespace

QString UnlistedPlacesText(const PlaceHits& hits, const platform::ProgramSettings& mapping) {
    // An empty text tells fillList to show no message.
    if (hits.unlisted.empty()) {
        return {};
    }
    QStringList lines{platform::InLangue(
        {"Ces lieux ont été trouvés mais ne sont pas listés, leurs coordonnées ne pouvant être "
         "lues :",
         "These places were found but are not listed, as their coordinates cannot be read:",
         "Diese Orte wurden gefunden, aber nicht aufgelistet, da ihre Koordinaten nicht lesbar "
         "sind:",
         "Questi luoghi sono stati trovati ma non sono elencati, perché le loro coordinate non "
         "sono leggibili:",
         "Deze plaatsen zijn gevonden maar niet opgenomen in de lijst, omdat hun coördinaten "
         "niet leesbaar zijn:"})};
    // For example, with 13 places left out, ten lines are written here and the tail line reads
    // "And 3 more."
    for (std::size_t i = 0; i < hits.unlisted.size() && i < kMostUnlistedNamed; ++i) {
        lines << PlaceLine(*hits.reader, hits.unlisted[i], mapping);
    }
    if (hits.unlisted.size() > kMostUnlistedNamed) {
        // %1 how many places more are left out.
        lines << platform::InLangue({"Et %1 autres.", "And %1 more.", "Und %1 weitere.",
                                     "E altri %1.", "En nog %1."})
                     .arg(hits.unlisted.size() - kMostUnlistedNamed);
    }
    return lines.join(QLatin1Char('\r'));
}

} // namespace gazetteer
