/*
 * Writes a place chosen in the gazetteer into the editor and then converts it like an edit of box
 * 2. TakeOverPlace sets the input mode from the gazetteer's coordinate type, fills boxes 1 and 2,
 * and makes the gazetteer's datum the entry datum and the current datum. It then writes the
 * place's texts into the free fields or the free text. cmdSearch_Click runs the search, hands the
 * chosen place to TakeOverPlace, and leaves box 2 afterwards.
 */
#include "editor/PlaceTakeOver.h"

#include "document/DocumentState.h"
#include "editor/BoxLayout.h"
#include "editor/EditorTexts.h"
#include "editor/EntryConversion.h"
#include "geodesy/DatumTables.h"
#include "platform/ErrorBox.h"
#include "platform/FileCharacters.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <QLocale>
#include <exception>

namespace editor {

namespace {

// Gazetteer coordinates packed as degrees, minutes and seconds (ddmmss) rather than degrees.
constexpr int kPackedDms = 0;
// A packed value divided by this gives degrees before the point and minutes and seconds after it:
// 504530 / 10000 = 50.4530.
constexpr double kPackedScale = 10000.0;

QString ShortestText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A gazetteer text as a free field keeps it: in the file's letters, "/" (the fields' separator)
// turned into "-".
QString FreeFieldText(const QString& text) {
    return platform::WithFileLetters(text).replace(QLatin1Char('/'), QLatin1Char('-'));
}

} // namespace

void TakeOverPlace(EditorState& state, const ChosenPlace& place) {
    platform::ProgramSettings& settings = platform::Settings();
    state.EditBox[1].visible = true;
    state.LblEditBox[1].visible = true;
    // The mode is set and the boxes are laid out for it before they are filled, so the texts go
    // into the boxes of that mode.
    const bool packed = settings.CoordinatesType == kPackedDms;
    settings.InputMode = packed ? 1 : 0;
    AdapteInputbox(state);
    if (packed) {
        state.setText(Control::EditBox1, PaddedFiveDecimalText(place.latitude / kPackedScale, 2));
        state.setText(Control::EditBox2, PaddedFiveDecimalText(place.longitude / kPackedScale, 3));
    } else {
        state.setText(Control::EditBox1, ShortestText(place.latitude));
        state.setText(Control::EditBox2, ShortestText(place.longitude));
    }

    // Once the default is written into the settings, later places and the settings themselves
    // carry it.
    if (settings.LocalitiesDatum.isEmpty()) {
        settings.LocalitiesDatum = QStringLiteral("WGS84");
    }
    state.lblDatum = settings.LocalitiesDatum;
    // The entry datum also becomes the current datum, so the conversion run when box 2 is left
    // uses it.
    geodesy::Datums().InputDatum = geodesy::DatumIndex(state.lblDatum.toStdString());
    geodesy::SelectDatum(geodesy::Datums().InputDatum);

    bool topoField = false;
    const auto& fields = document::Document().FreeFields;
    // Bounded by both counts, so a document whose definitions outnumber the editor's values never
    // indexes past them.
    for (std::size_t i = 0;
         i < fields.size() && i < static_cast<std::size_t>(state.freeFieldValues.size()); ++i) {
        // Codes are compared in upper case, so "stat.topo" also matches.
        const QString code = fields[i].Code.toUpper();
        QString& value = state.freeFieldValues[static_cast<qsizetype>(i)];
        if (code == QLatin1String("STAT.TOPO")) {
            value = FreeFieldText(place.name);
            topoField = true;
        } else if (code == QLatin1String("STAT.FIPS")) {
            value = FreeFieldText(place.fips);
        } else if (code == QLatin1String("STAT.DESI")) {
            value = FreeFieldText(place.designation);
        }
    }
    // Without a STAT.TOPO field, the name, and the FIPS code in brackets when there is one, are
    // put in front of the existing free text, e.g. name "X" and code "AB" give "X (AB)".
    if (!topoField) {
        const QString fips = platform::WithFileLetters(place.fips).trimmed();
        state.setText(
            Control::ChampLibre,
            platform::WithFileLetters(place.name) +
                (fips.isEmpty() ? QString() : QStringLiteral(" (") + fips + QLatin1Char(')')) +
                state.text(Control::ChampLibre));
    }
}

// Errors of the search or of the takeover are shown rather than propagated.
void cmdSearch_Click(EditorState& state, EditorHost& host) {
    PlaceSearch* search = host.placeSearch();
    if (search == nullptr) {
        platform::MsgBox(platform::ResText(650));
        return;
    }
    try {
        if (const auto place = search->choose()) {
            TakeOverPlace(state, *place);
        }
    } catch (const std::exception& error) {
        platform::ShowErrorOf(error);
    }
    // Runs even when no place was chosen or an error was shown, so the boxes are converted as they
    // then stand.
    EditBox_LostFocus(state, 2);
}

} // namespace editor
