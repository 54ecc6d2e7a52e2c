// The SDL back end's table of calls.
#include "backends/sdl/sdl_backend.h"

#include <chrono>
#include <cmath>

namespace {

using steady = std::chrono::steady_clock;
const steady::time_point clock_start = steady::now();

double elapsed_ms() {
  return std::chrono::duration<double, std::milli>(steady::now() - clock_start).count();
}

bool start() { return sdl_window_open(); }

void stop() {
  sdl_audio_close();
  sdl_window_close();
}

// Refreshes fall on a steady grid of the display's period, so a fade of 64 frames lasts 64
// refreshes however long each frame's work took.
void wait_refresh() {
  const double period_ms = sdl_refresh_period_ms();
  const double next_ms = (std::floor(elapsed_ms() / period_ms) + 1.0) * period_ms;
  sdl_sleep_until(clock_start + std::chrono::duration_cast<steady::duration>(
                                    std::chrono::duration<double, std::milli>(next_ms)));
}

uint64_t clock_ms() { return static_cast<uint64_t>(elapsed_ms()); }

const backend sdl_table = {
    "sdl",    start,    stop, sdl_window_present, sdl_pump_events, wait_refresh,
    clock_ms, sdl_tone, sdl_show_failure,
};

}  // namespace

const backend& sdl_back_end() { return sdl_table; }
