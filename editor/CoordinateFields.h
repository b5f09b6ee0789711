#pragma once

#include "document/Record.h"
#include "editor/EditorState.h"

// The latitude and longitude fields show the check panel's seven significant digits, while the
// row keeps the five decimals of its file: the exact value behind each field is held while the
// field shows the text it was held with. Two empty fields give no position.

namespace editor {

// Holds `value` behind coordinate field `field` (ChampLatitude or ChampLongitude) as it shows now.
void HoldCoordinate(EditorState& state, Control field, double value);
// Writes `text`, the form of `value`, into a coordinate field and holds `value` behind it.
void RewriteCoordinate(EditorState& state, Control field, const QString& text, double value);
// The value of a coordinate field: the held one while the field shows the text it was held with,
// else the number its text begins with, a "," read as ".".
double CoordinateValue(const EditorState& state, Control field);

// Whether a coordinate field holds a number: a text that begins with one.
bool HoldsNumber(const EditorState& state, Control field);
// Whether both coordinate fields are empty: the row has no position.
bool NoPositionGiven(const EditorState& state);
// Whether a stored row has no position: a coordinate is Null, or both hold the marker 999.
bool RowHasNoPosition(const document::Record& row);

} // namespace editor
