#pragma once

// The last phase of a table export: its files flushed to disk and put in place, which for a large
// table takes a good part of a second, most of it waiting for the disk.

#include <functional>

namespace exchange {

// Runs `finish` on a thread of its own while the wait window takes its events every
// platform::kWalkEventsMs, so that the windows stay drawn. The export can no longer be stopped
// then: the wait window's Cancel is not looked at. Raises what `finish` raised, once it has ended.
void FinishWithEvents(const std::function<void()>& finish);

} // namespace exchange
