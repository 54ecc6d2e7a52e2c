// The temporary folders of the tests: made unique, filled, entered and removed.
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <system_error>

namespace test_support {

scratch_folder::scratch_folder(const options& wanted) {
  std::string name =
      (std::filesystem::temp_directory_path() / (wanted.prefix + "_XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder from " << name;
    return;
  }
  root_ = name;
  if (wanted.with_icon_file) std::filesystem::copy_file(built_icon_file(), root_ / "Kolmi2.IMG");
  if (wanted.as_working_folder) {
    previous_working_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
}

scratch_folder::~scratch_folder() {
  if (root_.empty()) return;
  std::error_code ignored;
  if (!previous_working_folder_.empty())
    std::filesystem::current_path(previous_working_folder_, ignored);
  std::filesystem::remove_all(root_, ignored);
}

std::string scratch_folder::path(const std::string& name) const {
  return (root_ / name).string();
}

std::string scratch_folder::write(const std::string& name, const std::string& bytes) const {
  const std::string file = path(name);
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::filesystem::path built_icon_file() {
  return std::filesystem::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG";
}

}  // namespace test_support
