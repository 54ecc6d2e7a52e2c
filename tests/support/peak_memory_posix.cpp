// The peak resident memory as the system counts it for the process.
#include <sys/resource.h>

#include "tests/support/peak_memory.h"

namespace test_support {

std::size_t peak_memory_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux counts it in KiB
}

}  // namespace test_support
