#pragma once

#include "gazetteer/PlaceSearcher.h"

#include <QString>

namespace platform {
struct ProgramSettings;
}

namespace gazetteer {

// The most places left out of a listing that its message names one by one.
inline constexpr std::size_t kMostUnlistedNamed = 10;

// The message that tells the places `hits` found but left out of the listing, each by its name
// and by the coordinate field of `mapping` that keeps it out, with what that field holds; empty
// when every hit is listed.
QString UnlistedPlacesText(const PlaceHits& hits, const platform::ProgramSettings& mapping);

} // namespace gazetteer
