#pragma once

// The resident memory of this process as the kernel counts it, for the benchmarks that hold a
// command to a memory goal.

namespace bench {

// The line `key` ("VmRSS", "VmHWM") of /proc/self/status in MiB; 0 when it cannot be read.
double StatusMib(const char* key);
// Lowers the peak (VmHWM) to the present resident size, so that the next peak is one command's.
// False when the kernel refuses.
bool ResetPeakMemory();

} // namespace bench
