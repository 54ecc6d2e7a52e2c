// A folder, and NUL, the device name Windows keeps in every folder.
#include "tests/support/hostile_names.h"

namespace test_support {

bool make_fifo(const std::filesystem::path&) {
  return false;
}

std::vector<hostile_name> hostile_names(const std::filesystem::path& folder) {
  std::filesystem::create_directory(folder / "folder");
  return {{"device", "NUL", "is a device, not a file"},
          {"folder", (folder / "folder").string(), "is a folder, not a file"}};
}

}  // namespace test_support
