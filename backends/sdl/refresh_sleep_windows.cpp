// The refresh wait's sleep on Windows: a waitable timer, to the tenth of a microsecond.
#include <windows.h>

#include "backends/sdl/sdl_backend.h"

namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which MinGW's headers do not have yet.
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION_FLAG = 0x00000002;
constexpr long long NS_PER_TIMER_UNIT = 100;

// Sleep, and the C++ library's sleeps built on it, count whole milliseconds and drop the rest:
// a wait of less than one returns at once, one of 16.7 ms returns 0.7 ms early, and the editor,
// finding the refresh not yet begun, would wait again and again within the same refresh instead
// of once. A waitable timer takes its due time in units of 100 ns; the high-resolution kind
// (Windows 10 from 1803) also fires within a millisecond of it, where the plain kind waits for
// the system's next clock tick.
HANDLE refresh_timer() {
  static const HANDLE timer = [] {
    const HANDLE high_resolution = CreateWaitableTimerExW(
        nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION_FLAG, TIMER_ALL_ACCESS);
    return high_resolution != nullptr ? high_resolution
                                      : CreateWaitableTimerW(nullptr, TRUE, nullptr);
  }();
  return timer;
}

}  // namespace

// A timer that fires a little early is set again for what is left.
void sdl_sleep_until(std::chrono::steady_clock::time_point until) {
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now()) {
    const long long left_ns = std::chrono::nanoseconds(until - now).count();
    LARGE_INTEGER due;
    due.QuadPart = -((left_ns + NS_PER_TIMER_UNIT - 1) / NS_PER_TIMER_UNIT);  // negative: relative
    const HANDLE timer = refresh_timer();
    if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) ||
        WaitForSingleObject(timer, INFINITE) != WAIT_OBJECT_0)
      Sleep(static_cast<DWORD>(left_ns / 1'000'000 + 1));
  }
}
