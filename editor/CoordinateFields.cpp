/*
 * Keeps the exact value behind each coordinate field in the state's two-slot heldCoordinates,
 * together with the text the field showed when it was held. Latitude uses slot 0 and any other
 * field uses slot 1. CoordinateValue trusts the held value only while that text is unchanged; any
 * other text falls back to reading the number it begins with.
 */
#include "editor/CoordinateFields.h"

#include "editor/EditorTexts.h"
#include "geodesy/CoordinateText.h"

namespace editor {

namespace {

std::optional<HeldCoordinate>& Held(EditorState& state, Control field) {
    return state.heldCoordinates[field == Control::ChampLatitude ? 0 : 1];
}
const std::optional<HeldCoordinate>& Held(const EditorState& state, Control field) {
    return state.heldCoordinates[field == Control::ChampLatitude ? 0 : 1];
}

} // namespace

void HoldCoordinate(EditorState& state, Control field, double value) {
    Held(state, field) = HeldCoordinate{state.text(field), value};
}

void RewriteCoordinate(EditorState& state, Control field, const QString& text, double value) {
    state.setText(field, text);
    HoldCoordinate(state, field, value);
}

double CoordinateValue(const EditorState& state, Control field) {
    const std::optional<HeldCoordinate>& held = Held(state, field);
    // Compared as whole texts: typing a character and erasing it again restores the held value.
    if (held && held->shown == state.text(field)) {
        return held->value;
    }
    return CommaValue(state.text(field));
}

bool HoldsNumber(const EditorState& state, Control field) {
    return BeginsWithNumber(QString(state.text(field)).replace(QLatin1Char(','), QLatin1Char('.')));
}

bool NoPositionGiven(const EditorState& state) {
    return state.text(Control::ChampLatitude).trimmed().isEmpty() &&
           state.text(Control::ChampLongitude).trimmed().isEmpty();
}

bool RowHasNoPosition(const document::Record& row) {
    return !row.LATITUDE || !row.LONGITUDE ||
           geodesy::IsInvalidCoord(*row.LATITUDE, *row.LONGITUDE);
}

} // namespace editor
