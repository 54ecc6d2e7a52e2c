// Names in a folder that are no regular file, as the programs must refuse them: on Linux a FIFO,
// two devices, a folder and a socket; on Windows a folder and a device name Windows keeps.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct hostile_name {
  std::string kind;
  std::string path;
  const char* refusal;  // what a program says of it after the name
};

// Makes the names under `folder` (those that need making) and lists them.
std::vector<hostile_name> hostile_names(const std::filesystem::path& folder);

// Makes a FIFO named `path`; only systems with special files can (system_ability::special_files).
bool make_fifo(const std::filesystem::path& path);

}  // namespace test_support
