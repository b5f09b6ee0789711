#pragma once

// Lists and tables whose columns show their values whole: each column as wide as its values and
// caption, within the view's room; the last column takes the room that is left, or, when that
// would cut its values, is as wide as they are and the view scrolls sideways.

class QString;
class QTreeView;
class QTableView;

namespace platform {

// Widens the columns of `view` to their values (the rows it shows) and captions, each at most as
// wide as the view's room, and lets the last one take the room left, never less than its values
// need. Done again when the view is shown, resized or scrolled and when its rows change; a column
// is never made narrower, so a column the user widened stays as wide.
void KeepColumnsFitted(QTreeView& view);
void KeepColumnsFitted(QTableView& view);

// Widens column `column` of `view` to show `value` and the column's caption whole, with the
// margins and grid line of a cell; a column already as wide stays as it is.
void WidenColumnFor(QTableView& view, int column, const QString& value);

} // namespace platform
