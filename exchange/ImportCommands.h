#pragma once

#include "exchange/GpsWaypointFile.h"
#include "exchange/GpsWaypointRecords.h"
#include "exchange/ImportReport.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

namespace exchange {

// Appends the records of a coordinate import file written in system `systemIndex` (0 to 15), all
// or nothing, recomputes the positions and marks the document changed. Returns how many records
// were added. Errors leave the table as it was; their description names the line. Then tells, in
// one message, of the rows that got no position or were left out and of the characters read as
// base letters.
int ImportCoordRecords(const QString& path, int systemIndex);
// The same, the message left in `report`.
int ImportCoordRecords(const QString& path, int systemIndex, ImportReport& report);

// The menu's coordinate import: nothing for an empty path or an index outside 0..15. On success
// the grid-square snapping is reset and true returned; an error beeps (unless Silence) and shows
// string 660, a carriage return and the error's description.
bool ImportCoord(const QString& path, int systemIndex);

// Appends the waypoints of a PCX5 waypoint file, as ImportCoordRecords. Pcx5NotLatLonDm for a
// file whose positions are not in degrees and decimal minutes. Waypoints whose positions cannot be
// on the globe are left out and named once the others are in.
int ImportPcx5Records(const QString& path);

// The menu's PCX5 import: asks for the file (a cancel ends silently), refuses a file that is not
// in LAT LON DM with its own message, and shows any other error in the error box.
void ImportGarmin();

// The file the MapSource waypoint import reads: the Open dialog's choice, empty when cancelled.
QString ChooseMapSourceFile();

// Appends a row for each of `count` waypoints (the checked items; `cells` gives the cells of the
// i-th, asked for once each, in order) that has a position, as ImportCoordRecords; tells the user
// once, before the first row, when the altitude has no free field to go into, once after the
// import, counting both and naming the first few by their places among the checked items and
// their names, when waypoints were left out for want of a position or got none, and once, counting
// them, when dates were left empty for want of a date in the chosen layout. The wait window's
// Cancel adds nothing and returns 0.
int ImportWaypointRecords(const WaypointImportInput& input, std::size_t count,
                          const std::function<QStringList(std::size_t)>& cells);
// The same for waypoints given whole.
int ImportWaypointRecords(const WaypointImportInput& input,
                          const std::vector<QStringList>& waypoints);

} // namespace exchange
