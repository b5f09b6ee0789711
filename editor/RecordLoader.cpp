/*
 * Fills the editor from the record set's current row. CfgFreeFields builds one label and one empty
 * value for each free-field definition of the document. RempliDessus clears every field and fills
 * it from the row. It chooses the datum, takes the input system from the first three characters of
 * ORIGINAL to lay out and fill the boxes, and splits the comment into the free fields. It then
 * marks the entry both converted and stored, so EntryAwaitsConversion and EntryTouched compare
 * later edits against what was loaded.
 */
#include "editor/RecordLoader.h"

#include "document/DocumentState.h"
#include "document/FreeFields.h"
#include "document/Record.h"
#include "document/RecordSet.h"
#include "document/TextRules.h"
#include "editor/BoxLayout.h"
#include "editor/CoordinateFields.h"
#include "editor/EntryConversion.h"
#include "geodesy/CoordinateText.h"
#include "geodesy/DatumTables.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <exception>
#include <optional>
#include <string>

namespace editor {

namespace {

using geodesy::CoordSystem;

QString Trimmed(const std::optional<QString>& value) {
    return value ? document::TrimBlanks(*value) : QString();
}

// An absent value shows as blank rather than 0.
template <typename Number> QString NumberText(const std::optional<Number>& value) {
    return value ? QString::number(*value) : QString();
}

// The current row of the record set; nothing without one.
std::optional<document::Record> CurrentRow(EditorHost& host) {
    // A failing record set counts as having no row, so the editor shows empty fields instead of
    // stopping.
    try {
        const document::RecordSet* records = host.records();
        if (records == nullptr || records->bof() || records->eof()) {
            return std::nullopt;
        }
        return records->current();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The counter is one-based: position 0 shows "1". It shows "0" without a current row.
QString RowNumber(EditorHost& host) {
    const document::RecordSet* records = host.records();
    if (records == nullptr || records->bof() || records->eof()) {
        return QStringLiteral("0");
    }
    return QString::number(records->absolutePosition() + 1);
}

// 0 stands for an unknown or unreadable code; RempliDessus replaces such a datum with WGS84.
std::int16_t IndexOf(const QString& code) {
    try {
        return geodesy::DatumIndex(code.toStdString());
    } catch (const std::exception&) {
        return 0;
    }
}

// Boxes 0 to 2 from the coordinate text `o` (trimmed, upper case) of system `system`.
void FillBoxes(EditorState& state, CoordSystem system, std::string o) {
    std::string v1, v2, v3;
    switch (system) {
    case CoordSystem::Utm:
    case CoordSystem::Mgr:
        geodesy::SplitTriple(o, v1, v2, v3);
        state.setText(Control::EditBox0, QString::fromStdString(v1));
        state.setText(Control::EditBox1, QString::fromStdString(v2));
        state.setText(Control::EditBox2, QString::fromStdString(v3));
        break;
    case CoordSystem::Ifb: {
        // One blank, two or none between the code and the square read the same.
        geodesy::ReplaceChar(o, " ", "");
        // With the blanks removed, the first three characters are the system code and the rest is
        // the square. A text of three characters or fewer leaves box 2 empty.
        state.setText(Control::EditBox2, QString::fromStdString(o.size() > 3 ? o.substr(3) : ""));
        break;
    }
    default:
        // Box 0 is not written for two-part systems.
        geodesy::SplitPair(o, v1, v2);
        state.setText(Control::EditBox1, QString::fromStdString(v1));
        state.setText(Control::EditBox2, QString::fromStdString(v2));
        break;
    }
}

// Only these five systems enable the change-datum button.
bool DatumMayBeChosen(CoordSystem system) {
    return system == CoordSystem::Deg || system == CoordSystem::Dms || system == CoordSystem::Utm ||
           system == CoordSystem::Mgr || system == CoordSystem::Grp;
}

} // namespace

void CfgFreeFields(EditorState& state) {
    state.freeFieldLabels.clear();
    state.freeFieldValues.clear();
    for (const document::FreeFieldDef& field : document::Document().FreeFields) {
        QString label = field.Label;
        // Only trailing spaces are removed; leading ones stay in the label.
        while (label.endsWith(QLatin1Char(' '))) {
            label.chop(1);
        }
        state.freeFieldLabels.append(label);
        state.freeFieldValues.append(QString());
    }
}

void RempliDessus(EditorState& state, EditorHost& host) {
    // Texts are compared with this snapshot at the end, so a load that shows new text sends one
    // change notice instead of one per field.
    const auto before = state.texts;
    const bool quiet = state.quiet;
    state.quiet = true;

    for (const Control c :
         {Control::ChampPeriode, Control::ChampLatitude, Control::ChampLongitude, Control::ChampCh1,
          Control::ChampCh2, Control::ChampSex, Control::ChampLibre}) {
        state.setText(c, QString());
    }
    // The empty date mask, not an empty string, is what DateToStore turns back into no date.
    state.setText(Control::ChampAnnee, EmptyDate());
    for (QString& value : state.freeFieldValues) {
        value.clear();
    }

    // Held values of the previous row must not survive into a row without a position.
    state.heldCoordinates = {};
    const std::optional<document::Record> row = CurrentRow(host);
    if (row) {
        state.setText(Control::ChampPeriode, NumberText(row->PERIOD));
        // A row without a position shows empty fields, which it keeps through a save; the grid's
        // text of a position may show fewer digits than the row keeps.
        if (!RowHasNoPosition(*row)) {
            state.setText(Control::ChampLatitude, host.gridText(*row->LATITUDE));
            state.setText(Control::ChampLongitude, host.gridText(*row->LONGITUDE));
            HoldCoordinate(state, Control::ChampLatitude, *row->LATITUDE);
            HoldCoordinate(state, Control::ChampLongitude, *row->LONGITUDE);
        }
        state.setText(Control::ChampCh1, NumberText(row->N1));
        state.setText(Control::ChampCh2, NumberText(row->N2));
        state.setText(Control::ChampSex, Trimmed(row->SEX));
        if (!Trimmed(row->DATE).isEmpty()) {
            state.setText(
                Control::ChampAnnee,
                FitDateMask(QString(*row->DATE).replace(QLatin1Char(' '), QLatin1Char('_'))));
        }
    }
    const platform::ProgramSettings& settings = platform::Settings();
    state.Label4 = settings.LabelNumeric1 + QLatin1Char(':');
    state.Label5 = settings.LabelNumeric2 + QLatin1Char(':');

    geodesy::DatumState& datums = geodesy::Datums();
    // With no datum in the row, the FromIndex datum's code is used. If that fails, d stays empty,
    // its index is 0, and WGS84 is taken after the message.
    QString d = row ? Trimmed(row->DATUM).toUpper() : QString();
    if (d.isEmpty()) {
        try {
            d = DatumRowCode(datums.FromIndex);
        } catch (const std::exception&) {
        }
    }
    datums.InputDatum = IndexOf(d);
    if (datums.InputDatum == 0) {
        platform::MsgBox(d + QLatin1Char('\r') + platform::ResText(808));
        d = QStringLiteral("WGS84");
        datums.InputDatum = IndexOf(d);
    }

    const QString o = row ? Trimmed(row->ORIGINAL).toUpper() : QString();
    state.lblDatum = d;
    state.lblCpt = RowNumber(host);

    // The matched system's number becomes the input mode, so the box layout and OriginalFromBoxes
    // follow the stored entry.
    const auto system = geodesy::CoordSystemFromComparedCode(o.left(3).toStdString());
    if (system) {
        platform::Settings().InputMode = static_cast<std::int16_t>(*system);
        AdapteInputbox(state);
        FillBoxes(state, *system, o.toStdString());
        state.cmdChangeDatumEnabled = DatumMayBeChosen(*system);
        // These two systems show "MER" as their datum, written into the label only after the
        // comment is split.
        if (*system == CoordSystem::Nma || *system == CoordSystem::Sma) {
            d = QStringLiteral("MER");
        }
    } else {
        // An empty ORIGINAL, or one of no known system: the boxes of the current system, empty.
        AdapteInputbox(state);
    }

    // A failure leaves the current ellipsoid as it was.
    try {
        geodesy::SelectDatum(datums.UTMIndex);
    } catch (const std::exception&) {
    }

    if (row) {
        const document::DocumentState& document = document::Document();
        // Parts the comment lacks give empty values through value(i).
        const document::CommentParts parts =
            document::SplitComment(row->COMMENT.value_or(QString()), document.FreeFieldSeparator,
                                   static_cast<int>(state.freeFieldValues.size()));
        for (qsizetype i = 0; i < state.freeFieldValues.size(); ++i) {
            state.freeFieldValues[i] = parts.values.value(i);
        }
        // Line breaks are kept as single line feeds.
        state.setText(Control::ChampLibre, QString(parts.freeText).remove(QLatin1Char('\r')));
    }

    // The stored position stands for the stored entry: a save converts the boxes again only once
    // they are edited.
    MarkEntryConverted(state);
    state.changed = false;
    if (system) {
        state.lblDatum = d;
    }
    // Recomputed from the final label, so the "MER" case and the WGS84 fallback both leave the
    // index matching what is shown.
    datums.InputDatum = IndexOf(state.lblDatum);
    // Called only once the label and the datum index are settled, so EntryTouched compares against
    // what the user sees.
    MarkEntryStored(state);

    state.quiet = quiet;
    // The notice reports the new texts, but a load does not count as an edit, so changed is
    // cleared again.
    if (state.texts != before) {
        state.markChanged();
        state.changed = false;
    }
}

} // namespace editor
