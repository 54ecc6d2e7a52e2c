// The cost of taking the editor's layout from its definition files instead of from the built-in
// tables: loading the exported button file against layout mode 0, and drawing the exported
// groups 1 and 2 against layout modes 1 and 2, each as a ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"
#include "layout/KOLMI2.h"
#include "tools/kolmi_layout/layout_export.h"

namespace {

// Writes both exported layout texts to disk on construction and removes them on destruction, so an
// instance must outlive every call that is given one of its paths.
struct exported_files {
  std::filesystem::path folder;
  std::string buttons, statics;
  exported_files() {
    // The random suffix gives runs going on at the same time separate folders; with a shared one,
    // the first to finish would delete the other's files.
    folder = std::filesystem::temp_directory_path() /
             ("layout_files_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::string error;
    const auto layout = export_layout(&error);
    buttons = (folder / "BUTTONS.txt").string();
    statics = (folder / "STATIC.txt").string();
    // Each stream is a temporary, flushed and closed at the end of its statement, so the file is
    // complete before a benchmark opens it.
    std::ofstream(buttons, std::ios::binary) << layout->button_file;
    std::ofstream(statics, std::ios::binary) << layout->static_file;
  }
  ~exported_files() { std::filesystem::remove_all(folder); }
};

void start_graphics() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

// Reads the clock only around the whole loop, so its cost is spread over `calls`; with one call it
// counts in full. `calls` must be above zero, as it divides the total.
template <typename Work>
double nanoseconds_per_call(Work work, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    work();
    benchmark::DoNotOptimize(video_memory().pixels[0][0]);
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / calls;
}

void BM_button_file_against_layout_mode_0(benchmark::State& state) {
  // The library may call this function again with more iterations, and each call exports afresh
  // and measures its own baseline.
  exported_files files;
  const double built_in_ns =
      nanoseconds_per_call([] { Fichero_kolmi2(LAYOUT_BUTTON_TABLE); }, 2000);
  double file_ns = 0;
  int loads = 0;
  for (auto _ : state) {
    file_ns += nanoseconds_per_call([&] { carga_botones(files.buttons.data()); }, 1);
    ++loads;
  }
  state.counters["mode_0_ns"] = built_in_ns;
  // The mean file load over the mean built-in one: 600,000 ns over 300 loads is 2,000 ns, which
  // against 500 ns gives 4.
  state.counters["ratio_to_mode_0"] = file_ns / loads / built_in_ns;
  // Comes after the ratio is computed, so its time is not part of it.
  Libera_Memoria();
}
BENCHMARK(BM_button_file_against_layout_mode_0)->Unit(benchmark::kMicrosecond);

void BM_static_groups_against_layout_modes_1_and_2(benchmark::State& state) {
  exported_files files;
  start_graphics();
  const double built_in_ns = nanoseconds_per_call(
      [] {
        Fichero_kolmi2(LAYOUT_STATIC_FRAMES);
        Fichero_kolmi2(LAYOUT_CAPTIONS);
      },
      200);
  double file_ns = 0;
  int draws = 0;
  for (auto _ : state) {
    // One draw is both groups, in the same order as the baseline, so the two means cover the same
    // work.
    file_ns += nanoseconds_per_call(
        [&] {
          Imprime_Estaticos(LAYOUT_STATIC_FRAMES, files.statics.data());
          Imprime_Estaticos(LAYOUT_CAPTIONS, files.statics.data());
        },
        1);
    ++draws;
  }
  state.counters["modes_1_2_ns"] = built_in_ns;
  state.counters["ratio_to_modes_1_2"] = file_ns / draws / built_in_ns;
}
BENCHMARK(BM_static_groups_against_layout_modes_1_and_2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
