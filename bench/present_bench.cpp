// The cost of showing a frame in the SDL window on a 3840 x 2160 desktop without a GPU, at scales 1
// to 4, each as a ratio to a plain memcpy of the bytes the present puts into the window, measured
// in the same run: the whole frame (after a palette change or a resize) and the frame of a typed
// key (a list cell and the pointer's box, the rectangles that changed). Also the time from opening
// the display to the first presented frame, against its goal of 150 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_system.h"
#include "bench/private_desktop.h"
#include "backends/frame_scaling.h"
#include "machine/graphics/graphics.h"
#include "machine/graphics/palette.h"
#include "backends/sdl/sdl_backend.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr std::size_t FRAME_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
constexpr double FIRST_FRAME_GOAL_MS = 150.0;
// What a typed key changes: a cell of the record list, and the animated pointer's box.
constexpr pixel_rect LIST_CELL{40, 150, 81, 11};
constexpr pixel_rect POINTER_BOX{300, 320, 22, 22};

struct frame {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(FRAME_PIXELS);
  uint8_t dac[DAC_BYTES];
  frame() {
    for (std::size_t i = 0; i < FRAME_PIXELS; ++i)
      pixels[i] = static_cast<uint8_t>((i % SCREEN_WIDTH) ^ (i / SCREEN_WIDTH));
    for (int i = 0; i < DAC_BYTES; ++i) dac[i] = static_cast<uint8_t>(i % 64);
  }
  // Every pixel of the changed rectangles takes another index, as a frame that changed there.
  void change(const changed_area& area) {
    for (int i = 0; i < area.count; ++i)
      for (int y = area.rects[i].y; y < area.rects[i].y + area.rects[i].height; ++y)
        for (int x = area.rects[i].x; x < area.rects[i].x + area.rects[i].width; ++x)
          ++pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH + x];
  }
};

// The limit: copying the finished window pixels of the present, the least any present must do.
double memcpy_ms(std::size_t bytes) {
  std::vector<uint8_t> from(bytes, 0x80), to(bytes);
  double best = 1e9;
  for (int round = 0; round < 200; ++round) {
    const auto start = clock_type::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best = std::min(best,
                    std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
  }
  return best;
}

// The bytes of the window that show `area` at `scale`.
std::size_t window_bytes(const changed_area& area, int scale) {
  const picture_placement picture{0, 0, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale};
  std::size_t bytes = 0;
  for (int i = 0; i < area.count; ++i) {
    const pixel_rect shown = window_rect_of(picture, area.rects[i]);
    bytes += static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height) * 4;
  }
  return bytes;
}

// Chooses the drawing for the windows opened after it: "software" is the window's own pixels.
void choose_drawing(const std::string& drawing) {
  bench_system::set_environment("SDL_RENDER_DRIVER", drawing);
}

void open_window(int scale) {
  window_settings settings;
  settings.scale = scale;
  sdl_use_window_settings(settings);
}

void present(benchmark::State& state, const std::string& drawing, bool whole) {
  const int scale = static_cast<int>(state.range(0));
  private_desktop desktop(DESKTOP_4X);
  if (!desktop.ready()) {
    state.SkipWithError(desktop.not_ready_reason().c_str());
    return;
  }
  choose_drawing(drawing);
  open_window(scale);
  const backend& sdl = sdl_back_end();
  if (!sdl.start()) {
    state.SkipWithError("no window could be opened on the private desktop");
    return;
  }
  state.SetLabel(sdl_renderer_name());
  changed_area area;
  if (whole) {
    area = whole_screen_area();
  } else {
    add_changed_rect(area, LIST_CELL);
    add_changed_rect(area, POINTER_BOX);
  }
  frame shown;
  sdl.present(shown.pixels.data(), shown.dac, whole_screen_area());
  const auto start = clock_type::now();
  for (auto _ : state) {
    shown.change(area);
    sdl.present(shown.pixels.data(), shown.dac, area);
    sdl.pump_events(0);
  }
  const double per_frame_ms =
      std::chrono::duration<double, std::milli>(clock_type::now() - start).count() /
      static_cast<double>(state.iterations());
  sdl.stop();
  open_window(0);
  bench_system::unset_environment("SDL_RENDER_DRIVER");
  const std::size_t bytes = window_bytes(area, scale);
  const double limit_ms = memcpy_ms(bytes);
  state.counters["frame_ms"] = per_frame_ms;
  state.counters["window_bytes"] = static_cast<double>(bytes);
  state.counters["memcpy_ms"] = limit_ms;
  state.counters["ratio_to_memcpy"] = per_frame_ms / limit_ms;
}

void present_whole_frame(benchmark::State& state, const std::string& drawing) {
  present(state, drawing, true);
}
void present_typed_key(benchmark::State& state, const std::string& drawing) {
  present(state, drawing, false);
}

void first_presented_frame(benchmark::State& state) {
  private_desktop desktop(DESKTOP_2X);
  if (!desktop.ready()) {
    state.SkipWithError(desktop.not_ready_reason().c_str());
    return;
  }
  const backend& sdl = sdl_back_end();
  frame shown;
  std::string drawing = "none";
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = clock_type::now();
    if (!sdl.start()) {
      state.SkipWithError("no window could be opened on the private desktop");
      return;
    }
    sdl.present(shown.pixels.data(), shown.dac, whole_screen_area());
    const double elapsed_ms =
        std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    state.SetIterationTime(elapsed_ms / 1000.0);
    total_ms += elapsed_ms;
    drawing = sdl_renderer_name();
    sdl.stop();
  }
  state.SetLabel(drawing);
  const double per_start_ms = total_ms / static_cast<double>(state.iterations());
  state.counters["first_frame_ms"] = per_start_ms;
  state.counters["ratio_to_goal"] = per_start_ms / FIRST_FRAME_GOAL_MS;
}

}  // namespace

BENCHMARK_CAPTURE(present_whole_frame, window_pixels, std::string("software"))
    ->ArgName("scale")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(present_typed_key, window_pixels, std::string("software"))
    ->ArgName("scale")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond);
// An OpenGL that rasterises on the CPU, as Xvfb offers, for the comparison that makes the window
// draw into its own pixels there.
BENCHMARK_CAPTURE(present_whole_frame, opengl, std::string("opengl"))
    ->ArgName("scale")
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(first_presented_frame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
