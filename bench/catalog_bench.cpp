// Insertion and deletion at record 1 of the largest catalog the editor can grow, against
// copying the same bytes in the same run (a large-buffer read and write into another file, made
// durable as the operations are) and against the record-by-record shift.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "editor/CD_EDIT.h"
#include "editor/catalog_format.h"
#include "editor/catalog_storage.h"
#include "gfx/file_sync.h"
#include "tests/support/catalog_fixture.h"

namespace {

constexpr int RECORDS = 32766;  // one insertion makes the 32767 the list can address
constexpr double LIMIT = 1.5;

using seconds = std::chrono::duration<double>;
using clock_type = std::chrono::steady_clock;

struct bench_folder {
  std::filesystem::path path;
  bench_folder() {
    char name[] = "/tmp/kolmi_bench_XXXXXX";
    path = mkdtemp(name);
    std::filesystem::current_path(path);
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
    file_make_durable(file);
    std::fclose(file);
  }
  ~bench_folder() {
    std::filesystem::current_path("/");
    std::filesystem::remove_all(path);
  }
};

void open_catalog() {
  catalog_fixture::start_editor_state();
  Abre_Ficha_Kolmi();
}

// The bytes a shift at record 1 moves, copied with a large buffer over another file of the same
// length (so, like the shift, the copy overwrites and does not allocate) and made durable.
double plain_copy_seconds() {
  const int64_t bytes_to_move = int64_t{RECORDS - 1} * LSJ;
  if (!std::filesystem::exists("copy.dat")) std::filesystem::copy_file("CD_D01.dat", "copy.dat");
  const auto start = clock_type::now();
  std::FILE* from = std::fopen("CD_D01.dat", "rb");
  std::FILE* to = std::fopen("copy.dat", "r+b");
  std::vector<uint8_t> buffer(1 << 20);
  std::fseek(from, LSC + LSJ, SEEK_SET);
  for (int64_t left = bytes_to_move; left > 0;) {
    const auto chunk = static_cast<std::size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
    if (std::fread(buffer.data(), 1, chunk, from) != chunk) break;
    std::fwrite(buffer.data(), 1, chunk, to);
    left -= static_cast<int64_t>(chunk);
  }
  file_make_durable(to);
  std::fclose(to);
  std::fclose(from);
  return seconds(clock_type::now() - start).count();
}

// One seek, read, seek and write per record, as a plain loop shifts; the records behind record 1
// move up (step +1) or down (step -1) by one slot. The count is left alone.
double record_by_record_seconds(int step) {
  const auto start = clock_type::now();
  std::vector<uint8_t> record(LSJ);
  const int32_t last = CD_cabecera.Records;
  auto move = [&](int32_t from, int32_t to) {
    std::fseek(Kolmi, static_cast<long>(slot_offset(from)), SEEK_SET);
    if (std::fread(record.data(), 1, LSJ, Kolmi) != LSJ) return;
    std::fseek(Kolmi, static_cast<long>(slot_offset(to)), SEEK_SET);
    std::fwrite(record.data(), 1, LSJ, Kolmi);
  };
  if (step > 0)
    for (int32_t k = last; k >= 1; --k) move(k, k + 1);
  else
    for (int32_t k = 1; k < last; ++k) move(k + 1, k);
  file_make_durable(Kolmi);
  return seconds(clock_type::now() - start).count();
}

void report(benchmark::State& state, double operation, double copy, double loop) {
  state.counters["operation_ms"] = operation * 1e3 / static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy * 1e3 / static_cast<double>(state.iterations());
  state.counters["record_loop_ms"] = loop * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio_to_copy"] = operation / copy;
  state.counters["ratio_to_record_loop"] = operation / loop;
  state.counters["limit"] = LIMIT;
  state.counters["within_limit"] = operation / copy <= LIMIT ? 1 : 0;
}

void BM_insertion_at_record_1(benchmark::State& state) {
  bench_folder folder;
  open_catalog();
  double operation = 0, copy = 0, loop = 0;
  for (auto _ : state) {
    const auto start = clock_type::now();
    AddRecordKolmi();
    const double took = seconds(clock_type::now() - start).count();
    state.SetIterationTime(took);
    operation += took;
    CurrRowKolmi = 1;
    DeleteRecordKolmi();  // back to RECORDS for the next round
    copy += plain_copy_seconds();
    loop += record_by_record_seconds(+1);
  }
  report(state, operation, copy, loop);
  catalog_fixture::close_catalog();
}

void BM_deletion_at_record_1(benchmark::State& state) {
  bench_folder folder;
  open_catalog();
  double operation = 0, copy = 0, loop = 0;
  for (auto _ : state) {
    AddRecordKolmi();
    CurrRowKolmi = 1;
    const auto start = clock_type::now();
    DeleteRecordKolmi();
    const double took = seconds(clock_type::now() - start).count();
    state.SetIterationTime(took);
    operation += took;
    copy += plain_copy_seconds();
    loop += record_by_record_seconds(-1);
  }
  report(state, operation, copy, loop);
  catalog_fixture::close_catalog();
}

// Opening reads the header and one record whatever the catalog's size: against opening a
// catalog of one record in the same run.
void BM_open_largest_catalog(benchmark::State& state) {
  bench_folder folder;
  constexpr double OPEN_LIMIT = 2.0;
  auto open_seconds = [](int16_t category) {
    const auto start = clock_type::now();
    Item_select = category;
    Abre_Ficha_Kolmi();
    const double took = seconds(clock_type::now() - start).count();
    catalog_fixture::close_catalog();
    return took;
  };
  open_catalog();
  catalog_fixture::close_catalog();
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

BENCHMARK(BM_insertion_at_record_1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_deletion_at_record_1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_open_largest_catalog)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
