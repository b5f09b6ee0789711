#pragma once

#include <QString>
#include <optional>

namespace exchange {

// The ORIGINAL text of a waypoint's position in grid format `grid` (the index of GpsGridNames).
// The pieces of the position are the texts between its blanks; a hemisphere letter heads each
// angle. Degrees that do not fit the 24 characters of a coordinate text as written (six decimals
// and more, or seconds with three decimals) are rounded to five decimals of a degree; minutes and
// seconds are padded to two digits, and a value of exactly 60 is carried into the next minute or
// degree; a British or Irish reference is read as easting and northing numbers, padded to five
// digits when the peer aligned them with blanks or wrote them of unequal lengths, and an Irish
// one-letter square is written with the "I" of the program's two-letter form. Errors: 9 when the
// text lacks a part the format needs; 5 for an MGRS reference shorter than 13 characters, for
// minutes or seconds beyond 60 and for a degree text that does not fit even rounded; 13 for a
// UTM position that is not "zone[band] [band] easting northing" and for degrees-minutes-seconds
// that are not whole degrees, whole minutes and seconds.
QString WaypointOriginal(int grid, const QString& position);

// The ORIGINAL text of a British or Irish reference written as square letters and digits, with
// blanks between them or without ("L 79731 42179", "NF  9600 99401", "L7973142179"): `code`, the
// letters, and the easting and northing digits, padded as WaypointOriginal pads them. An Irish
// one-letter square takes the "I" of the program's two-letter form ("itm IL 7973142179").
// Nothing for a reference not so written.
std::optional<QString> GridReferenceText(const QString& code, const QString& reference, bool irish);

} // namespace exchange
