// Export and import of a catalog of 32767 records (41 MB) as JSON, CSV and a workbook, each
// against reading and writing the same bytes in the same run: reading what the command reads and
// writing as many bytes as it writes, durably where the command writes durably (an import, which
// also reads and compares the catalog it replaces). The goal for JSON and CSV is 3 x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "bench/bench_system.h"
#include "catalog/catalog_format.h"
#include "tests/support/catalog_exchange.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace {

const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kolmi_catalog_bench";

std::string file_in_folder(const std::string& name) {
  return (folder / name).string();
}

const std::string& full_catalog_path() {
  static const std::string path = [] {
    std::filesystem::create_directories(folder);
    catalog_data data;
    record_data record;
    record.Nombre = "Programa de prueba número";
    record.N_Install = "INSTALA";
    record.N_Exe = "PROGRAMA";
    record.Dir_P = "\\PROGRAMAS\\PRUEBA";
    record.method = 3;
    record.Comentario = std::vector<std::string>(32, "Una línea de comentario cualquiera");
    data.records.assign(32767, record);
    std::string error;
    const auto bytes = build_catalog(data, {1, 1}, &error);
    const std::string file = file_in_folder("CD_D01.dat");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    return file;
  }();
  return path;
}

void write_bytes(const char* bytes, std::size_t count, bool durable = false) {
  std::FILE* out = std::fopen(file_in_folder("out").c_str(), "wb");
  std::fwrite(bytes, 1, count, out);
  if (durable) bench_system::make_durable(out);
  std::fclose(out);
}

// The catalog the imports replace, a copy of the full one: what they read back is that catalog.
const std::string& replaced_catalog_path() {
  static const std::string path = [] {
    const std::string file = file_in_folder("replaced/CD_D01.dat");
    std::filesystem::create_directories(folder / "replaced");
    std::filesystem::copy_file(full_catalog_path(), file,
                               std::filesystem::copy_options::overwrite_existing);
    return file;
  }();
  return path;
}

catalog_image read_image() {
  std::string error;
  return *read_catalog_image(full_catalog_path(), &error);
}

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The limit: reading `input` in one piece into memory of its size, as a program that knows the
// file's size reads it, and writing `output_bytes`, made durable when the work makes them so.
double io_seconds(const std::string& input, std::size_t output_bytes, bool durable) {
  const std::string output(output_bytes, 'x');
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(input));
  return seconds_of([&] {
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::FILE* in = std::fopen(input.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.get(), 1, size, in));
    std::fclose(in);
    benchmark::DoNotOptimize(bytes.get());
    write_bytes(output.data(), output.size(), durable);
  });
}

// The limit of each benchmark, by its name, measured first, before any benchmark runs: after one
// has run, the memory it leaves behind to be reused or given back would change what the reads
// cost. The machine may be busy with other work, so the limit and the work each count by their
// fastest run, and the limit is measured again beside each run of the work, which can only make
// it stricter.
struct io_work {
  std::string input;
  std::size_t output_bytes;
  bool durable;
};
std::map<std::string, io_work> io_of;
std::map<std::string, double> io_limits;

void measure_limit(const std::string& benchmark, const io_work& work) {
  io_of[benchmark] = work;
  double fastest = 1e9;
  for (int run = 0; run < 10; ++run)
    fastest = std::min(fastest, io_seconds(work.input, work.output_bytes, work.durable));
  io_limits[benchmark] = fastest;
}

// Runs `work` as the benchmark's body and reports its fastest time as a ratio to the plain I/O
// of the same bytes.
void timed_against_io(benchmark::State& state, const std::string& benchmark,
                      const std::function<void()>& work) {
  const io_work& io = io_of.at(benchmark);
  double limit = io_limits.at(benchmark), fastest = 1e9;
  for (auto _ : state) {
    fastest = std::min(fastest, seconds_of(work));
    state.PauseTiming();
    limit = std::min(limit, io_seconds(io.input, io.output_bytes, io.durable));
    state.ResumeTiming();
  }
  state.counters["ratio_to_io"] = fastest / limit;
  state.counters["io_ms"] = limit * 1000;
}

std::string exported(const std::string& format) {
  const catalog_image image = read_image();
  std::string error;
  if (format == "json") return export_json(image, false);
  if (format == "csv") return export_csv(image, false);
  return *export_xlsx({{"", &image}}, false, &error);
}

// The export's data, written once for the imports to read.
const std::string& data_file(const std::string& format) {
  static std::map<std::string, std::string> files;
  auto& path = files[format];
  if (path.empty()) {
    path = file_in_folder("data." + format);
    const std::string data = exported(format);
    std::ofstream(path, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  return path;
}

// The work of the export command: the catalog read, its text made a block at a time and each
// block written as it fills (a workbook is made whole, then written).
void export_benchmark(benchmark::State& state, const std::string& format) {
  timed_against_io(state, "export " + format, [&] {
    if (format == "xlsx") {
      const std::string data = exported(format);
      write_bytes(data.data(), data.size());
      return;
    }
    const catalog_image image = read_image();
    std::FILE* file = std::fopen(file_in_folder("out").c_str(), "wb");
    text_output out([&](std::string_view block) {
      return std::fwrite(block.data(), 1, block.size(), file) == block.size();
    });
    if (format == "json")
      export_json({{"", &image}}, false, out);
    else
      export_csv({{"", &image}}, false, {}, out);
    out.finish();
    std::fclose(file);
  });
}

// The work of the import command, through the command itself: the data read and made UTF-8,
// each record built into the catalog as it is read, the catalog it replaces read and compared
// with it, the new catalog written durably in its place, the summary told.
void import_benchmark(benchmark::State& state, const std::string& format) {
  const std::string& input = data_file(format);
  import_options options;
  options.file = replaced_catalog_path();
  options.from = input;
  options.force = true;
  std::ostringstream summary;
  timed_against_io(state, "import " + format, [&] {
    std::streambuf* const terminal = std::cout.rdbuf(summary.rdbuf());
    const int status = import_command(options);
    std::cout.rdbuf(terminal);
    if (status != EXIT_OK) state.SkipWithError("the import failed");
    summary.str("");
  });
}

void BM_ExportJson(benchmark::State& state) {
  export_benchmark(state, "json");
}
void BM_ExportCsv(benchmark::State& state) {
  export_benchmark(state, "csv");
}
void BM_ExportXlsx(benchmark::State& state) {
  export_benchmark(state, "xlsx");
}
void BM_ImportJson(benchmark::State& state) {
  import_benchmark(state, "json");
}
void BM_ImportCsv(benchmark::State& state) {
  import_benchmark(state, "csv");
}
void BM_ImportXlsx(benchmark::State& state) {
  import_benchmark(state, "xlsx");
}
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJson)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const auto catalog_bytes =
      static_cast<std::size_t>(std::filesystem::file_size(full_catalog_path()));
  std::map<std::string, std::size_t> export_bytes;
  for (const std::string format : {"json", "csv", "xlsx"}) {
    data_file(format);
    export_bytes[format] = static_cast<std::size_t>(std::filesystem::file_size(data_file(format)));
  }
  replaced_catalog_path();
  for (const auto& [format, bytes] : export_bytes) {
    measure_limit("export " + format, {full_catalog_path(), bytes, false});
    measure_limit("import " + format, {data_file(format), catalog_bytes, true});
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
