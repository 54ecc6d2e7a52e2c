// The cost of drawing the whole editor screen (frames and title, the ten buttons, the captions
// and the list frames), as a multiple of filling the screen once with bar.
#include <benchmark/benchmark.h>

#include <chrono>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"
#include "layout/KOLMI2.h"

namespace {

void start_graphics() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

void draw_editor_screen() {
  Fichero_kolmi2(LAYOUT_STATIC_FRAMES);
  Imprime_Secuencia(1);
  Fichero_kolmi2(LAYOUT_CAPTIONS);
}

void fill_screen_with_bar() {
  setfillstyle(SOLID_FILL, 253);
  bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
}

// Nanoseconds per call, over enough calls to last a few milliseconds.
template <typename Drawing>
double nanoseconds_per_call(Drawing drawing, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    drawing();
    benchmark::DoNotOptimize(video_memory().pixels[0][0]);
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / calls;
}

void BM_editor_screen_against_one_full_screen_bar(benchmark::State& state) {
  start_graphics();
  Fichero_kolmi2(LAYOUT_BUTTON_TABLE);
  const double bar_ns = nanoseconds_per_call(fill_screen_with_bar, 500);
  double screen_ns = 0;
  int screens = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    draw_editor_screen();
    benchmark::DoNotOptimize(video_memory().pixels[0][0]);
    screen_ns +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    ++screens;
  }
  state.counters["bar_ns"] = bar_ns;
  state.counters["ratio_to_bar"] = screen_ns / screens / bar_ns;
}
BENCHMARK(BM_editor_screen_against_one_full_screen_bar)->Unit(benchmark::kMicrosecond);

void BM_full_screen_bar(benchmark::State& state) {
  start_graphics();
  for (auto _ : state) {
    fill_screen_with_bar();
    benchmark::DoNotOptimize(video_memory().pixels[0][0]);
  }
}
BENCHMARK(BM_full_screen_bar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
