// Waiting for what a test needs (a window mapped, a file changed, a process gone) instead of for
// a fixed time: fast on a quiet machine, and patient up to a limit on a busy one.
#pragma once

#include <chrono>
#include <functional>

namespace test_support {

// Looks at `condition` every few milliseconds until it holds or `limit` has passed; whether it
// held.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace test_support
