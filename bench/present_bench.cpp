// The cost of showing a whole frame in the SDL window (palette indices to the texture's colours
// through the DAC, upload, integer-scaled copy, present), as a ratio to a plain memcpy of the
// same 1.2 MB of 32-bit colours measured in the same run; and the time from opening the display
// to the first presented frame, as a ratio to its goal of 150 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/palette.h"
#include "gfx/sdl/sdl_backend.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr std::size_t FRAME_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
constexpr double FIRST_FRAME_GOAL_MS = 150.0;

struct frame {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(FRAME_PIXELS);
  uint8_t dac[DAC_BYTES];
  frame() {
    for (std::size_t i = 0; i < FRAME_PIXELS; ++i)
      pixels[i] = static_cast<uint8_t>((i % SCREEN_WIDTH) ^ (i / SCREEN_WIDTH));
    for (int i = 0; i < DAC_BYTES; ++i) dac[i] = static_cast<uint8_t>(i % 64);
  }
};

// The limit: copying the finished colours of one frame, the least any present must do.
double memcpy_of_a_frame_ms() {
  static const double measured = [] {
    std::vector<uint32_t> from(FRAME_PIXELS, 0x00808080u), to(FRAME_PIXELS);
    double best = 1e9;
    for (int round = 0; round < 200; ++round) {
      const auto start = clock_type::now();
      std::memcpy(to.data(), from.data(), FRAME_PIXELS * sizeof(uint32_t));
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
      best = std::min(best, std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    return best;
  }();
  return measured;
}

// Chooses the renderer for the windows opened after it; empty: the back end's own choice.
void choose_renderer(const std::string& renderer) {
  if (renderer.empty())
    ::unsetenv("SDL_RENDER_DRIVER");
  else
    ::setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
}

void present_full_frame(benchmark::State& state, const std::string& renderer) {
  choose_renderer(renderer);
  const backend& sdl = sdl_back_end();
  if (!sdl.start()) {
    state.SkipWithError("no display: run under X (scripts/bench.sh starts Xvfb)");
    return;
  }
  state.SetLabel(sdl_renderer_name());
  frame shown;
  const auto start = clock_type::now();
  for (auto _ : state) {
    shown.pixels[0] = static_cast<uint8_t>(shown.pixels[0] + 1);  // a frame that changed
    sdl.present(shown.pixels.data(), shown.dac, whole_screen_area());
    sdl.pump_events(0);
  }
  const double per_frame_ms =
      std::chrono::duration<double, std::milli>(clock_type::now() - start).count() /
      static_cast<double>(state.iterations());
  sdl.stop();
  state.counters["frame_ms"] = per_frame_ms;
  state.counters["memcpy_ms"] = memcpy_of_a_frame_ms();
  state.counters["ratio_to_memcpy"] = per_frame_ms / memcpy_of_a_frame_ms();
}

void first_presented_frame(benchmark::State& state, const std::string& renderer_wanted) {
  choose_renderer(renderer_wanted);
  const backend& sdl = sdl_back_end();
  frame shown;
  std::string renderer = "none";
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = clock_type::now();
    if (!sdl.start()) {
      state.SkipWithError("no display: run under X (scripts/bench.sh starts Xvfb)");
      return;
    }
    sdl.present(shown.pixels.data(), shown.dac, whole_screen_area());
    const double elapsed_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    state.SetIterationTime(elapsed_ms / 1000.0);
    total_ms += elapsed_ms;
    renderer = sdl_renderer_name();
    sdl.stop();
  }
  state.SetLabel(renderer);
  const double per_start_ms = total_ms / static_cast<double>(state.iterations());
  state.counters["first_frame_ms"] = per_start_ms;
  state.counters["ratio_to_goal"] = per_start_ms / FIRST_FRAME_GOAL_MS;
}

}  // namespace

BENCHMARK_CAPTURE(present_full_frame, chosen, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(present_full_frame, software, std::string("software"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(present_full_frame, opengl, std::string("opengl"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_presented_frame, chosen, std::string())
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_presented_frame, software, std::string("software"))
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
