#pragma once

#include "editor/EditorState.h"
#include "platform/Prompter.h"

namespace editor {

// Leaving input box `index` after an edit (the changed flag set): the box's text is upper-cased
// and its blanks removed; leaving box 2 also converts the boxes of the current input system with
// the entry datum InputDatum into latitude and longitude, shifts them to the destination datum,
// writes them into the latitude and longitude fields and refreshes the check panel. An entry
// edited since its last conversion whose box 2 holds a value but which gives no position (another
// box blank, a zone, easting or plane coordinate of 0: EditedEntryProblem) is refused with a
// message that names that box; an untouched entry, or one with box 2 blank, that gives no
// position stops silently. A box of numbers whose text does not begin with one (refused already
// when that box is left), a degree or grade entry beyond the globe and a reference that names no
// MGRS square, grid square or IFBL square are refused with a message that gives the box the focus
// back, and leave the fields as they were. Errors of the conversions are shown in the error box.
void EditBox_LostFocus(EditorState& state, int index);

// The conversion of leaving box 2 after an edit, with its refusals and its error box: false when
// the entry was refused or its conversion failed, the fields then as they were.
bool ConvertEntry(EditorState& state);

// Whether the input boxes hold another entry than the one last converted or loaded, compared as
// leaving a box tidies them: the latitude and longitude fields may not hold its position.
bool EntryAwaitsConversion(const EditorState& state);
// The entry of the boxes as they stand counts as converted (a load shows the stored row's).
void MarkEntryConverted(EditorState& state);

// The entry of the boxes, the input system and the datum as they stand are the row's stored entry
// (a load showed it, a save wrote it).
void MarkEntryStored(EditorState& state);
// Whether the user touched the stored entry: a box, the input system or the datum differs from
// it, or the fields hold the conversion of another entry.
bool EntryTouched(const EditorState& state);

// How a grid-reference or MGRS entry ended.
enum class EntryResult {
    Incomplete, // a box was empty: nothing written
    Refused,    // the reference names no square: the user was told, nothing written
    Written,    // the fields hold the position in the destination datum
};

// The lettered reference of boxes 1 and 2, British (`type` 1) or Irish (0), into the fields.
EntryResult GrilleEnLatLong(EditorState& state, int type);
// The MGRS reference of boxes 0 to 2 into the fields, on the current ellipsoid.
EntryResult MgrsEnLatLong(EditorState& state);

// Why the entry of the input boxes cannot be taken: the message, the box it is about and the
// message's icon. Empty (false) when the entry can be taken.
struct EntryRefusal {
    QString message;
    Control box = Control::EditBox2;
    platform::Icon icon = platform::Icon::Exclamation;
    explicit operator bool() const { return !message.isEmpty(); }
};

// What refuses the entry of boxes 0 to 2 in the current input system: a box of numbers whose text
// does not begin with one; with box 2 given, a latitude or longitude of a degree or grade entry
// beyond the globe, or a reference that names no MGRS, grid or IFBL square. Nothing when the entry
// converts or is incomplete. The entry datum's ellipsoid becomes the current one.
EntryRefusal EntryProblem(const EditorState& state);

// What refuses an entry edited since its last conversion: what EntryProblem refuses, then, with
// box 2 given, a box the system needs that gives nothing (blank, a UTM zone outside 1 to 60, an
// easting or a plane coordinate of 0), which would leave the position as it was beside the new
// text. An entry with box 2 blank is not refused here: nothing of it is written.
EntryRefusal EditedEntryProblem(const EditorState& state);

// Degrees, minutes and seconds added into degrees, in single precision.
float DmsEnDegres(double degrees, double minutes, double seconds);

// Why an IFBL code names no square; empty when it names one. The code is a row letter A to M
// without I, a column digit, then optionally the row (1 to 5) and column (1 to 8) of a 4 km
// square, then optionally the two quarter digits (1 to 4) of a 1 km square.
QString IfblCodeProblem(const QString& code);

} // namespace editor
