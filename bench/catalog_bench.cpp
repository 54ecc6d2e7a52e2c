// Insertion and deletion at record 1 of the largest catalog the editor can grow, power-cut safe
// and owned, the deletion with and without keeping its record, against a durable copy of the
// same file in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_system.h"
#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "editor/deleted_records.h"
#include "tests/support/editor_start.h"

namespace {

constexpr int RECORDS = 32766;  // one insertion makes the 32767 the list can address
constexpr double LIMIT = 1.2;

using seconds = std::chrono::duration<double>;
using clock_type = std::chrono::steady_clock;

using bench_system::make_durable;

// The largest catalog, in a folder of its own that is the working folder while it lives.
struct catalog_folder {
  bench_folder folder{"kolmi-catalog"};
  catalog_folder() {
    std::filesystem::current_path(folder.path());
    Cabecera header{};
    header.VerHi = 1;
    header.Register = 1;
    header.Records = RECORDS - 1;
    const header_bytes header_image = encode_header(header);
    std::vector<uint8_t> bytes(header_image.begin(), header_image.end());
    CD_FILE record{};
    for (int i = 0; i < RECORDS; ++i) {
      std::snprintf(record.Nombre, sizeof record.Nombre, "PROGRAMA %05d", i);
      const record_bytes image = encode_record(record);
      bytes.insert(bytes.end(), image.begin(), image.end());
    }
    std::FILE* file = std::fopen("CD_D01.dat", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    make_durable(file);
    std::fclose(file);
  }
};

// The DOS catalog of category 1 opened on a fresh headless screen, the list at its start.
void open_catalog() {
  start_editor_state();
  Abre_Ficha_Kolmi();
}

// A durable copy of the whole catalog into a new file of the same folder: the least that writing
// the catalog anew can cost.
double durable_copy_seconds() {
  std::filesystem::remove("copy.dat");
  const auto start = clock_type::now();
  std::FILE* from = std::fopen("CD_D01.dat", "rb");
  std::FILE* to = std::fopen("copy.dat", "wb");
  std::vector<uint8_t> buffer(1 << 20);
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), from)) > 0;)
    std::fwrite(buffer.data(), 1, got, to);
  make_durable(to);
  std::fclose(to);
  std::fclose(from);
  return seconds(clock_type::now() - start).count();
}

// A durable new file of the size of a kept record, with its name on the disk: the least that
// keeping a deleted record can add.
double durable_small_file_seconds() {
  std::filesystem::remove("small.kept");
  const std::vector<uint8_t> entry(1400, 'k');
  const auto start = clock_type::now();
  std::FILE* file = std::fopen("small.kept", "wb");
  std::fwrite(entry.data(), 1, entry.size(), file);
  make_durable(file);
  std::fclose(file);
  bench_system::make_folder_durable(".");
  return seconds(clock_type::now() - start).count();
}

void report(benchmark::State& state, double operation, double copy) {
  state.counters["operation_ms"] = operation * 1e3 / static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio_to_copy"] = operation / copy;
  state.counters["limit"] = LIMIT;
  state.counters["within_limit"] = operation / copy <= LIMIT ? 1 : 0;
}

void BM_insertion_at_record_1(benchmark::State& state) {
  catalog_folder folder;
  open_catalog();
  double operation = 0, copy = 0;
  for (auto _ : state) {
    copy += durable_copy_seconds();
    const auto start = clock_type::now();
    AddRecordKolmi();
    const double took = seconds(clock_type::now() - start).count();
    state.SetIterationTime(took);
    operation += took;
    CurrRowKolmi = 1;
    DeleteRecordKolmi();  // back to RECORDS for the next round
  }
  report(state, operation, copy);
  close_catalog_file();
}

// With `keeping`, the deleted record is kept first in a store of the folder, as the editor keeps
// every record it deletes, and the limit's measure is the copy and a durable small file.
void deletion_at_record_1(benchmark::State& state, bool keeping) {
  catalog_folder folder;
  if (keeping)
    keep_deleted_records(kept_store_place{(folder.folder.path() / "kept").string(), {}, "bench"},
                         folder.folder.path().string());
  open_catalog();
  double operation = 0, copy = 0;
  for (auto _ : state) {
    AddRecordKolmi();
    CurrRowKolmi = 1;
    copy += durable_copy_seconds() + (keeping ? durable_small_file_seconds() : 0);
    const auto start = clock_type::now();
    DeleteRecordKolmi();
    const double took = seconds(clock_type::now() - start).count();
    state.SetIterationTime(took);
    operation += took;
  }
  report(state, operation, copy);
  close_catalog_file();
  keep_deleted_records(std::nullopt, {});
}

void BM_deletion_at_record_1(benchmark::State& state) {
  deletion_at_record_1(state, false);
}

void BM_deletion_keeping_its_record_at_record_1(benchmark::State& state) {
  deletion_at_record_1(state, true);
}

// Opening reads the header and one record whatever the catalog's size: against opening a
// catalog of one record in the same run.
void BM_open_largest_catalog(benchmark::State& state) {
  catalog_folder folder;
  constexpr double OPEN_LIMIT = 2.0;
  auto open_seconds = [](int16_t category) {
    const auto start = clock_type::now();
    Item_select = category;
    Abre_Ficha_Kolmi();
    const double took = seconds(clock_type::now() - start).count();
    close_catalog_file();
    return took;
  };
  open_catalog();
  close_catalog_file();
  open_seconds(2);  // creates the small catalog
  double large = 0, small = 0;
  for (auto _ : state) {
    const double took = open_seconds(1);
    state.SetIterationTime(took);
    large += took;
    small += open_seconds(2);
  }
  state.counters["ratio_to_one_record_open"] = large / small;
  state.counters["limit"] = OPEN_LIMIT;
  state.counters["within_limit"] = large / small <= OPEN_LIMIT ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_insertion_at_record_1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_deletion_at_record_1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_deletion_keeping_its_record_at_record_1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_open_largest_catalog)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
