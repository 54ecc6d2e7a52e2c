// A file kept open for reading while the programs under test go on with it, as a program that
// only reads it would keep it: it goes on reading the same file whatever name that has later,
// and it keeps no program from renaming another file over it or removing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

class kept_open_file {
 public:
  explicit kept_open_file(const std::filesystem::path& path);
  ~kept_open_file();
  kept_open_file(const kept_open_file&) = delete;
  kept_open_file& operator=(const kept_open_file&) = delete;

  bool is_open() const;
  // Up to `count` bytes at `offset`; empty when none can be read.
  std::string read_at(int64_t offset, std::size_t count) const;

 private:
  std::intptr_t handle_;
};

}  // namespace test_support
