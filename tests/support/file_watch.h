// A look at a file that stays with the file when its name passes to another one, so that a test
// sees what a program still writes into a file that lost its name: an open descriptor on POSIX
// systems. Windows cannot replace a file that any handle holds open, so a look there would stop
// the very replacement it watches: it has none (available() is false).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

class file_watch {
 public:
  explicit file_watch(const std::filesystem::path& file);
  ~file_watch();
  file_watch(const file_watch&) = delete;
  file_watch& operator=(const file_watch&) = delete;

  bool available() const { return descriptor_ >= 0; }
  // `count` bytes of the watched file at `offset`, as it holds them now (fewer at its end).
  std::string read(int64_t offset, std::size_t count) const;

 private:
  int descriptor_ = -1;
};

}  // namespace test_support
