// The SDL back end's refresh wait: every wait ends at a refresh of its own, however short the
// time left to it, so that a fade of 64 frames lasts 64 refreshes and an idle editor sleeps.
#include <gtest/gtest.h>

#include <chrono>

#include "backends/sdl/sdl_backend.h"

namespace {

using steady = std::chrono::steady_clock;

// Times below a millisecond are those a sleep counted in whole milliseconds drops.
TEST(SdlRefreshWait, TheSleepNeverEndsBeforeItsTime) {
  for (const auto left :
       {std::chrono::nanoseconds(-1'000'000), std::chrono::nanoseconds(0),
        std::chrono::nanoseconds(300'000), std::chrono::nanoseconds(999'000),
        std::chrono::nanoseconds(1'700'000), std::chrono::nanoseconds(16'667'000)}) {
    const auto until = steady::now() + left;
    sdl_sleep_until(until);
    const std::chrono::nanoseconds late = steady::now() - until;
    EXPECT_GE(late.count(), 0) << "a sleep of " << left.count() << " ns ended early";
  }
}

// Each wait is for the next refresh after the last one ended, so N waits span more than N - 1
// whole refreshes (no window is open: the display's period is the default one).
TEST(SdlRefreshWait, SuccessiveWaitsEachWaitForTheirOwnRefresh) {
  constexpr int WAITS = 10;
  const backend& sdl = sdl_back_end();
  const std::chrono::duration<double, std::milli> period(sdl_refresh_period_ms());
  const auto start = steady::now();
  for (int i = 0; i < WAITS; ++i) sdl.wait_refresh();
  const std::chrono::duration<double, std::milli> waited = steady::now() - start;
  EXPECT_GT(waited.count(), (WAITS - 1) * period.count());
}

}  // namespace
