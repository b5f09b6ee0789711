#pragma once

namespace platform {

// Whether no process holds a lock on the file open as `fd` (open for writing), of either kind:
// flock, as the program's writers hold it, or a POSIX record lock, which flock does not see and
// other programs take. Both are then taken, held while `fd` stays open, so that a second sweep at
// the same time leaves the file alone.
bool TakeBothLocks(int fd);

} // namespace platform
