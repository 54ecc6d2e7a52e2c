// The heap calls of the old run-time library, which a test can make fail.
#include "machine/memory.h"

#include <cstdlib>

#include "machine/device_reset.h"

namespace {

int successes_left = -1;  // negative: no limit

bool request_granted() {
  if (successes_left < 0) return true;
  if (successes_left == 0) return false;
  --successes_left;
  return true;
}

}  // namespace

void memory_fail_after(int successes) { successes_left = successes; }
void reset_memory_device() { successes_left = -1; }

void* farmalloc(std::size_t bytes) { return request_granted() ? std::malloc(bytes) : nullptr; }

void* farcalloc(std::size_t count, std::size_t bytes) {
  return request_granted() ? std::calloc(count, bytes) : nullptr;
}

// A refused request leaves the block as it was, as realloc does.
void* farrealloc(void* block, std::size_t bytes) {
  return request_granted() ? std::realloc(block, bytes) : nullptr;
}

void farfree(void* block) { std::free(block); }
