// check --tree of 30 catalogs, 100 records each, against a compilation of 100,000 files, against
// listing the same tree as find does (every entry's name and type) in the same run, both on a
// warm cache. The goal is a check in well under a second: at most twice the listing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "catalog/catalog_format.h"
#include "tests/support/catalog_exchange.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/tree/tree_report.h"

namespace fs = std::filesystem;

namespace {

constexpr int PROGRAMS_PER_CATALOG = 100;
constexpr int FILES_PER_PROGRAM = 32;  // with a picture of each program in its folder: 33
constexpr int CATALOG_FILES = 30;

// The compilation as it came off a CD onto a disk that tells cases apart: a folder a category
// and platform (D01 to W15), a folder a program in it, holding its archive, its picture and the
// files of its own, in mixed case. 30 x 100 x 33 files, and 1,000 more in the root: 100,000.
struct compilation {
  bench_folder folder{"kolmi_catalog_tree_bench"};
  fs::path tree = folder.path() / "cd";
  std::vector<std::string> catalogs;

  compilation() {
    for (int i = 0; i < 1000; ++i) std::ofstream(tree / ("Leeme" + std::to_string(i) + ".txt"));
    for (int platform = 1; platform <= 2; ++platform) {
      for (int category = 1; category <= 15; ++category) {
        char name[CATALOG_NAME_BYTES];
        catalog_file_name(static_cast<int16_t>(platform), static_cast<int16_t>(category), name);
        const std::string folder_name = std::string(platform == 1 ? "d" : "w") +
                                        (category < 10 ? "0" : "") + std::to_string(category);
        catalog_data data;
        for (int program = 1; program <= PROGRAMS_PER_CATALOG; ++program) {
          const std::string program_name = "Prog" + std::to_string(1000 + program);
          const fs::path program_folder = tree / folder_name / program_name;
          fs::create_directories(program_folder);
          std::ofstream(program_folder / "install.arj");
          std::ofstream(program_folder / (program_name + ".pcx"));
          for (int file = 0; file < FILES_PER_PROGRAM - 1; ++file)
            std::ofstream(program_folder / ("Datos" + std::to_string(file) + ".dat"));
          record_data& record = data.records.emplace_back();
          record.Nombre = "Programa " + std::to_string(program);
          record.Dir_P = "D:\\" + folder_name + "\\" + program_name;
          record.N_Install = "INSTALL";
          record.method = 2;
          record.N_Exe = "PROG";
          record.typo_flags[3] = true;  // Ejecutable, inside the archive
          record.N_Img = program_name;
          record.typo_flags[0] = true;  // T_Dibujo
        }
        std::string error;
        const auto bytes = build_catalog(
            data, {static_cast<int16_t>(platform), static_cast<int16_t>(category)}, &error);
        const std::string file = (folder.path() / name).string();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()),
                   static_cast<std::streamsize>(bytes->size()));
        catalogs.push_back(file);
      }
    }
  }
};

const compilation& the_compilation() {
  static const compilation made;
  return made;
}

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What find does: every entry of the tree, its name and whether it is a folder.
double listing_seconds() {
  return seconds_of([] {
    std::size_t entries = 0, folders = 0;
    for (const auto& entry : fs::recursive_directory_iterator(the_compilation().tree)) {
      ++entries;
      folders += entry.is_directory();
      benchmark::DoNotOptimize(entry.path().filename().native().size());
    }
    benchmark::DoNotOptimize(entries + folders);
  });
}

// The check command as it runs: the catalogs read, the tree read once, the report written (into
// memory here, where a terminal or a file would take it).
double check_seconds() {
  std::ostringstream report;
  std::streambuf* const terminal = std::cout.rdbuf(report.rdbuf());
  tree_request request;
  request.folder = the_compilation().tree.string();
  int status = 0;
  const double seconds =
      seconds_of([&] { status = check_command(the_compilation().catalogs, &request); });
  std::cout.rdbuf(terminal);
  if (status != 0) std::fprintf(stderr, "the check found problems:\n%s", report.str().c_str());
  return seconds;
}

void BM_CheckTree(benchmark::State& state) {
  double limit = 1e9, fastest = 1e9;
  for (int run = 0; run < 3; ++run) limit = std::min(limit, listing_seconds());
  for (auto _ : state) {
    fastest = std::min(fastest, check_seconds());
    state.PauseTiming();
    limit = std::min(limit, listing_seconds());
    state.ResumeTiming();
  }
  state.counters["ratio_to_listing"] = fastest / limit;
  state.counters["listing_ms"] = limit * 1000;
  state.counters["check_ms"] = fastest * 1000;
}
BENCHMARK(BM_CheckTree)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
