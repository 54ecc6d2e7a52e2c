// Windows starts no X server of a test's own; programs are found on PATH as Windows looks for
// them, with their .exe.
#include <cstdlib>
#include <sstream>

#include "tests/support/virtual_display.h"

namespace test_support {

namespace fs = std::filesystem;

std::optional<fs::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ';')) {
    const fs::path candidate = fs::path(folder) / (name + ".exe");
    std::error_code ignored;
    if (fs::is_regular_file(candidate, ignored)) return candidate;
  }
  return std::nullopt;
}

virtual_display::virtual_display(const fs::path&, const std::string&) {}

virtual_display::~virtual_display() = default;

}  // namespace test_support
