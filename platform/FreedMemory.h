#pragma once

namespace platform {

// Gives the memory freed since to the system. The C library keeps freed blocks of its heap for
// later allocations, so that a window that held a large file would still count against the
// program after it closed.
void ReturnFreedMemory();

} // namespace platform
