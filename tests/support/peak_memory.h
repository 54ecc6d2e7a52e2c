// The most memory this process has held at once, for tests that bound what a reader may take.
#pragma once

#include <cstddef>

namespace test_support {

// The process's peak resident memory in bytes so far; it never goes down.
std::size_t peak_memory_bytes();

}  // namespace test_support
