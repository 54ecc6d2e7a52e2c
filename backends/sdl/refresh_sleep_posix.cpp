// The refresh wait's sleep on POSIX systems, whose sleeps keep nanoseconds.
#include <thread>

#include "backends/sdl/sdl_backend.h"

void sdl_sleep_until(std::chrono::steady_clock::time_point until) {
  std::this_thread::sleep_until(until);
}
