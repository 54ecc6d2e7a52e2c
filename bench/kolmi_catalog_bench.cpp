// Export and import of a catalog of 32767 records (41 MB), each against reading and writing the
// same bytes in the same run: the work of the tool beyond the I/O should stay a small multiple.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "editor/catalog_format.h"
#include "tools/kolmi_catalog/exchange.h"

namespace {

const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kolmi_catalog_bench";

const std::string& full_catalog_path() {
  static const std::string path = [] {
    std::filesystem::create_directories(folder);
    catalog_data data;
    record_data record;
    record.Nombre = "Programa de prueba número";
    record.Dir_P = "\\PROGRAMAS\\PRUEBA";
    record.method = 3;
    record.Comentario = std::vector<std::string>(32, "Una línea de comentario cualquiera");
    data.records.assign(32767, record);
    std::string error;
    const auto bytes = build_catalog(data, {1, 1}, &error);
    const std::string file = (folder / "CD_D01.dat").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    return file;
  }();
  return path;
}

catalog_image read_image() {
  std::string error;
  return *read_catalog_image(full_catalog_path(), &error);
}

void write_bytes(const std::string& text) {
  std::ofstream((folder / "out").string(), std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

void read_and_write_bytes() {
  const catalog_image image = read_image();
  write_bytes(std::string(image.bytes.begin(), image.bytes.end()));
}

double seconds_of(void (*work)()) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The limit, measured in the same run: reading the catalog and writing as many bytes back.
double io_seconds() {
  static const double best = [] {
    double fastest = 1e9;
    for (int run = 0; run < 3; ++run) fastest = std::min(fastest, seconds_of(read_and_write_bytes));
    return fastest;
  }();
  return best;
}

// Runs `work` as the benchmark's body and reports its time as a ratio to the plain I/O.
template <typename Work>
void timed_against_io(benchmark::State& state, Work work) {
  const double limit = io_seconds();  // also makes the catalog before any timing starts
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio_to_io"] = total / static_cast<double>(state.iterations()) / limit;
}

void BM_ReadAndWriteCatalogBytes(benchmark::State& state) {
  timed_against_io(state, read_and_write_bytes);
}
BENCHMARK(BM_ReadAndWriteCatalogBytes)->Unit(benchmark::kMillisecond);

void BM_ExportJson(benchmark::State& state) {
  timed_against_io(state, [] { write_bytes(export_json(read_image(), false)); });
}
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
  timed_against_io(state, [] { write_bytes(export_csv(read_image(), false)); });
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

void import_text(const std::string& text, bool csv) {
  std::string error;
  const auto data = csv ? data_from_csv(text, &error) : data_from_json(text, &error);
  const auto bytes = build_catalog(*data, {1, 1}, &error);
  write_bytes(std::string(bytes->begin(), bytes->end()));
}

void BM_ImportJson(benchmark::State& state) {
  const std::string text = export_json(read_image(), false);
  timed_against_io(state, [&] { import_text(text, false); });
}
BENCHMARK(BM_ImportJson)->Unit(benchmark::kMillisecond);

void BM_ImportCsv(benchmark::State& state) {
  const std::string text = export_csv(read_image(), false);
  timed_against_io(state, [&] { import_text(text, true); });
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
