// A full redraw of the list, 19 records read from the file and drawn, against the limit of one
// display refresh and against reading the same 19 records alone in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/bench_folder.h"
#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"

namespace {

// Builds a synthetic catalog on disk, opens it over the headless graphics backend, and in each
// iteration times a full list redraw, then the bare record reads. The catalog must be written and
// opened, and graphics started, before the loop. Both times are summed, and the counters come from
// the sums after the loop.
constexpr double REFRESH_SECONDS = 1.0 / 60;
using seconds = std::chrono::duration<double>;
using clock_type = std::chrono::steady_clock;

void write_catalog(int records) {
  Cabecera header{};
  // The header holds one less than the number of records written: 39 for 40.
  header.Records = records - 1;
  const header_bytes header_image = encode_header(header);
  std::vector<uint8_t> bytes(header_image.begin(), header_image.end());
  for (int i = 0; i < records; ++i) {
    CD_FILE record{};
    std::snprintf(record.Nombre, sizeof record.Nombre, "PROGRAMA DE PRUEBA %05d", i);
    std::snprintf(record.N_Install, sizeof record.N_Install, "INST%04d", i);
    std::snprintf(record.N_Exe, sizeof record.N_Exe, "PROG%04d", i);
    std::snprintf(record.Dir_P, sizeof record.Dir_P, "C:\\JUEGOS\\PROGRAMA\\%05d", i);
    std::snprintf(record.N_Img, sizeof record.N_Img, "IMG%05d", i);
    record.Alt_Install.Usar_ZIP = 1;
    const record_bytes image = encode_record(record);
    bytes.insert(bytes.end(), image.begin(), image.end());
  }
  std::FILE* file = std::fopen("CD_D01.dat", "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void BM_full_list_redraw(benchmark::State& state) {
  const bench_folder folder("kolmi-record-list");
  // write_catalog names its file without a folder, so the working directory must change first.
  std::filesystem::current_path(folder.path());
  write_catalog(40);
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  Abre_Ficha_Kolmi();
  // Must match the first number of the read loop below, or the two timings would cover different
  // records.
  CurrTopLineKolmi = 5;
  CurrRowKolmi = 1;
  double redraw = 0, reads = 0;
  for (auto _ : state) {
    auto start = clock_type::now();
    PrintWholeScreenKolmi();
    const double took = seconds(clock_type::now() - start).count();
    state.SetIterationTime(took);
    redraw += took;
    start = clock_type::now();
    // With 19 rows this reads records 5 to 23, well inside the 40 written.
    for (int32_t number = 5; number < 5 + LIST_ROWS; ++number)
      benchmark::DoNotOptimize(read_record(number));
    reads += seconds(clock_type::now() - start).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["redraw_us"] = redraw / n * 1e6;
  state.counters["record_reads_us"] = reads / n * 1e6;
  // A mean redraw of 5 ms gives 0.005 * 60 = 0.3; above 1 the redraw misses a refresh.
  state.counters["ratio_to_refresh"] = redraw / n / REFRESH_SECONDS;
  // Both sums span the same iterations, so no division by n is needed.
  state.counters["ratio_to_record_reads"] = redraw / reads;
  state.counters["within_limit"] = redraw / n <= REFRESH_SECONDS ? 1 : 0;
  close_catalog_file();
}

}  // namespace

// Manual time keeps the comparison reads out of the reported time, which comes from
// SetIterationTime alone.
BENCHMARK(BM_full_list_redraw)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
