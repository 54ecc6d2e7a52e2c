// What the drawing layer costs where the program leans on it, each as a ratio to the plain
// memory work it cannot beat, measured in the same run:
//  - saving and restoring the pointer's 22 x 22 box (every pointer move), against memcpy of it;
//  - a round button's rings, disc and outline, against a bar over its bounding square;
//  - the frame a present shows with the driver's cursor drawn in, against memcpy of the screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/mouse/mouse.h"

namespace {

void enter_graphics() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

void BM_pointer_box_save_and_restore(benchmark::State& state) {
  enter_graphics();
  std::vector<uint8_t> saved(imagesize(300, 200, 321, 221));
  for (auto _ : state) {
    getimage(300, 200, 321, 221, saved.data());
    putimage(300, 200, saved.data(), COPY_PUT);
    benchmark::ClobberMemory();
  }
}

void BM_pointer_box_memcpy_limit(benchmark::State& state) {
  std::vector<uint8_t> screen(640 * 480), box(22 * 22);
  for (auto _ : state) {
    for (int row = 0; row < 22; ++row) std::memcpy(&box[row * 22], &screen[(200 + row) * 640 + 300], 22);
    for (int row = 0; row < 22; ++row) std::memcpy(&screen[(200 + row) * 640 + 300], &box[row * 22], 22);
    benchmark::ClobberMemory();
  }
}

void BM_round_button(benchmark::State& state) {
  enter_graphics();
  const int x = 320, y = 240, radius = 30, rings = 4;
  for (auto _ : state) {
    for (int i = 0; i < rings; ++i) {
      setcolor(255);
      arc(x, y, 60 + i, 240 + i, radius - i);
      setcolor(241);
      arc(x, y, 240 + i, 60 + i, radius - i);
    }
    setcolor(253);
    setfillstyle(SOLID_FILL, 253);
    pieslice(x, y, 0, 360, radius - rings);
    setcolor(240);
    circle(x, y, radius);
    benchmark::ClobberMemory();
  }
}

void BM_round_button_bar_limit(benchmark::State& state) {
  enter_graphics();
  setfillstyle(SOLID_FILL, 253);
  for (auto _ : state) {
    bar(290, 210, 350, 270);
    benchmark::ClobberMemory();
  }
}

void BM_frame_with_driver_cursor(benchmark::State& state) {
  enter_graphics();
  headless::attach_mouse();
  mouse_reset();
  mouse_show_cursor();
  for (auto _ : state) benchmark::DoNotOptimize(frame_as_shown());
}

uint8_t frame_from[480][640];
uint8_t frame_to[480][640];

void BM_frame_memcpy_limit(benchmark::State& state) {
  std::memset(frame_from, 7, sizeof frame_from);
  uint8_t* to = &frame_to[0][0];
  const uint8_t* from = &frame_from[0][0];
  for (auto _ : state) {
    benchmark::DoNotOptimize(to);
    benchmark::DoNotOptimize(from);
    std::memcpy(to, from, sizeof frame_to);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_pointer_box_save_and_restore);
BENCHMARK(BM_pointer_box_memcpy_limit);
BENCHMARK(BM_round_button);
BENCHMARK(BM_round_button_bar_limit);
BENCHMARK(BM_frame_with_driver_cursor);
BENCHMARK(BM_frame_memcpy_limit);

// Prints each measurement's ratio to its limit after the usual table.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct ratio_reporter : benchmark::ConsoleReporter {
    std::vector<std::pair<std::string, double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) times.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime());
    }
    double time_of(const std::string& name) const {
      for (const auto& [n, t] : times)
        if (n == name) return t;
      return 0;
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    const char* measured;
    const char* limit;
  } pairs[] = {{"BM_pointer_box_save_and_restore", "BM_pointer_box_memcpy_limit"},
               {"BM_round_button", "BM_round_button_bar_limit"},
               {"BM_frame_with_driver_cursor", "BM_frame_memcpy_limit"}};
  for (const auto& p : pairs) {
    const double limit = reporter.time_of(p.limit);
    if (limit > 0) std::printf("%s: %.2f x %s\n", p.measured, reporter.time_of(p.measured) / limit, p.limit);
  }
  benchmark::Shutdown();
  return 0;
}
