#pragma once

// The last phase of a table export: its files flushed to disk and put in place, which for a large
// table takes a good part of a second, most of it waiting for the disk.

#include <functional>

namespace exchange {

// Looks at the wait window's Cancel a last time: false, and `finish` not run, when it was
// pressed. Else runs `finish` on a thread of its own while the wait window takes its events every
// platform::kWalkEventsMs, so that the windows stay drawn; the export can no longer be stopped
// then, and the Cancel is not looked at again. Raises what `finish` raised, once it has ended.
[[nodiscard]] bool FinishWithEvents(const std::function<void()>& finish);

} // namespace exchange
