// The peak working set, Windows's measure of the memory a process holds.
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include "tests/support/peak_memory.h"

namespace test_support {

std::size_t peak_memory_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
}

}  // namespace test_support
