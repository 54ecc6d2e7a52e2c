// Loading damaged icon files against loading the real one in the same run: a header that claims
// a picture of 65535 x 65535 pixels, or a file that ends early, must cost no more than a normal
// start-up's load (ratio_to_own_file near 1 or below).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "icons/CD_ICONS.h"
#include "icons/icon_file_decoder.h"

namespace {

using bytes = std::vector<uint8_t>;

// The file is read on the first call and kept for the whole run, so disk time stays out of every
// later call; a file that cannot be opened gives an empty vector.
const bytes& own_icon_file() {
  static const bytes file = [] {
    std::ifstream in(std::filesystem::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG", std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
  }();
  return file;
}

// The header claims corners -32767 .. 32767 on both axes.
bytes claiming_huge_picture(bytes file) {
  // Corners are 16-bit, low byte first: 01 80 is 0x8001, or -32767, and FF 7F is 0x7FFF, or 32767,
  // so a side spans 32767 + 32767 + 1 = 65535 pixels.
  for (int at : {4, 6}) file[at] = 0x01, file[at + 1] = 0x80;
  for (int at : {8, 10}) file[at] = 0xFF, file[at + 1] = 0x7F;
  return file;
}

// Works on a copy, since the parameter is by value, which leaves the shared original whole for the
// baseline.
bytes cut_to(bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

// Discards whatever the decoder passes to its screen callback, so no drawing is timed.
void no_screen(int, int, int) {}

void load(const bytes& file) {
  // Static, so only the first load pays for allocation; frames holds four runs of 400 bytes,
  // starting at 0, 400, 800 and 1200.
  static std::vector<unsigned char> icons(ICON_STORE_BYTES), frames(4 * 400), dac(768);
  icon_file_targets targets{
      icons.data(), {&frames[0], &frames[400], &frames[800], &frames[1200]}, no_screen, dac.data()};
  icon_byte_stream stream{std::span<const uint8_t>(file)};
  decode_icon_file(stream, targets);
  benchmark::DoNotOptimize(icons.data());
}

double nanoseconds_per_load(const bytes& file, int loads) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < loads; ++i) load(file);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
             .count() /
         loads;
}

void measure_against_own_file(benchmark::State& state, const bytes& file) {
  if (own_icon_file().size() < 129) {
    state.SkipWithError("build the icon file first (build/Kolmi2.IMG)");
    return;
  }
  // Running the baseline first also allocates load's static buffers before the timed loop starts.
  const double own_ns = nanoseconds_per_load(own_icon_file(), 200);
  double spent_ns = 0;
  int loads = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    load(file);
    spent_ns +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    ++loads;
  }
  state.counters["own_file_ns"] = own_ns;
  // Mean against mean: 50 µs a load against 100 µs for the real file gives 0.5.
  state.counters["ratio_to_own_file"] = spent_ns / loads / own_ns;
}

void BM_huge_header_without_data(benchmark::State& state) {
  measure_against_own_file(state, claiming_huge_picture(cut_to(own_icon_file(), 128)));
}
BENCHMARK(BM_huge_header_without_data)->Unit(benchmark::kMicrosecond);

void BM_huge_header_over_the_whole_file(benchmark::State& state) {
  measure_against_own_file(state, claiming_huge_picture(own_icon_file()));
}
BENCHMARK(BM_huge_header_over_the_whole_file)->Unit(benchmark::kMicrosecond);

void BM_file_ending_halfway(benchmark::State& state) {
  measure_against_own_file(state, cut_to(own_icon_file(), own_icon_file().size() / 2));
}
BENCHMARK(BM_file_ending_halfway)->Unit(benchmark::kMicrosecond);

void BM_file_of_only_its_mark(benchmark::State& state) {
  // The braces make one byte of value 10; parentheses would make ten zero bytes.
  measure_against_own_file(state, bytes{10});
}
BENCHMARK(BM_file_of_only_its_mark)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
