// The benchmarks' scratch folders and the build folder they take the built files from.
#pragma once

#include <filesystem>
#include <random>
#include <string>

// The build folder made absolute at start, before any benchmark changes the working folder.
inline const std::filesystem::path BENCH_BUILD_FOLDER = std::filesystem::absolute(KOLMI_BINARY_DIR);

// How the system names its programs: "kolmi" on Linux, "kolmi.exe" on Windows.
inline const std::string EXECUTABLE_SUFFIX = BENCH_EXECUTABLE_SUFFIX;

// A new, empty folder under the system's temporary folder, removed with everything in it when
// the object goes.
class bench_folder {
 public:
  explicit bench_folder(const std::string& prefix) {
    std::random_device seed;
    std::mt19937_64 names(seed());
    const auto temporary = std::filesystem::temp_directory_path();
    do path_ = temporary / (prefix + "-" + std::to_string(names()));
    while (!std::filesystem::create_directory(path_));
  }
  ~bench_folder() {
    std::error_code ignored;
    if (std::filesystem::current_path(ignored) == path_)
      std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  bench_folder(const bench_folder&) = delete;
  bench_folder& operator=(const bench_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
