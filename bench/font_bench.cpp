// The cost of drawing the 32 lines of a full comment panel in the editor's text style, as a
// multiple of filling the panel's area once with bar.
#include <benchmark/benchmark.h>

#include <chrono>

#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"

namespace {

constexpr int comment_lines = 32;
constexpr int panel_left = 395, panel_top = 105, panel_right = 625, panel_bottom = 457;
constexpr int line_pitch = 11;

// 35 characters of ordinary Spanish text, the longest a comment line holds.
const char* const line_text = CP437("Juego de estrategia en tiempo real.");

void start_graphics() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(255);
  setfillstyle(SOLID_FILL, 240);
}

void draw_comment_panel() {
  for (int i = 0; i < comment_lines; ++i) outtextxy(panel_left, panel_top + line_pitch * i, line_text);
}

void fill_panel_with_bar() { bar(panel_left, panel_top, panel_right, panel_bottom); }

template <typename Drawing>
double nanoseconds_per_call(Drawing drawing, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    drawing();
    benchmark::DoNotOptimize(video_memory().pixels[panel_top][panel_left]);
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / calls;
}

void BM_comment_panel_text_against_one_panel_bar(benchmark::State& state) {
  start_graphics();
  draw_comment_panel();  // lays the font out before the timing
  const double bar_ns = nanoseconds_per_call(fill_panel_with_bar, 2000);
  double text_ns = 0;
  int panels = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    draw_comment_panel();
    benchmark::DoNotOptimize(video_memory().pixels[panel_top][panel_left]);
    text_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    ++panels;
  }
  state.counters["bar_ns"] = bar_ns;
  state.counters["text_ns"] = text_ns / panels;
  state.counters["ratio_to_bar"] = text_ns / panels / bar_ns;
}
BENCHMARK(BM_comment_panel_text_against_one_panel_bar);

}  // namespace

BENCHMARK_MAIN();
