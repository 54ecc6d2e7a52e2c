// The temporary folders of the tests: made unique, filled, entered and removed.
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <system_error>

namespace test_support {

namespace {

// Making the folder is the test of its name: a name another test took already fails to be made,
// and the next random one is tried.
std::filesystem::path new_unique_folder(const std::string& prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + "_";
    for (int i = 0; i < 8; ++i) name += letters[random() % (sizeof letters - 1)];
    std::error_code error;
    if (std::filesystem::create_directory(temporary / name, error)) return temporary / name;
    if (error) break;
  }
  return {};
}

}  // namespace

scratch_folder::scratch_folder(const options& wanted) {
  root_ = new_unique_folder(wanted.prefix);
  if (root_.empty()) {
    ADD_FAILURE() << "cannot make a temporary folder for " << wanted.prefix << " in "
                  << std::filesystem::temp_directory_path().string();
    return;
  }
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
