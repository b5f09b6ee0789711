#pragma once

// The last phase of a long command that writes files: the files flushed to disk and put in place
// (an export's tables, a saved document and its backup), which for a large file takes a good part
// of a second, most of it waiting for the disk.

#include <functional>

namespace platform {

// Looks at the wait window's Cancel a last time: false, and `finish` not run, when it was
// pressed. Else runs `finish` on a thread of its own while the wait window takes its events every
// kWalkEventsMs, so that the windows stay drawn; the command can no longer be stopped then, and the
// Cancel is not looked at again. Raises what `finish` raised, once it has ended.
[[nodiscard]] bool FinishWithEvents(const std::function<void()>& finish);

} // namespace platform
