// A fresh folder of its own for one test, under a random name that no other test holds, so that
// tests running at the same time never share one, and removed with everything in it at the end
// of the scope. It can start with a copy of the icon file the build made, as the run command
// prepares a folder, and can be the working folder of the process while it lives, as the
// editor's own storage code expects.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

struct scratch_folder_options {
  bool with_icon_file = false;
  bool as_working_folder = false;
  // Names the folder's owner in the temporary folder, to tell leftovers apart.
  std::string prefix = "kolmi_test";
};

class scratch_folder {
 public:
  using options = scratch_folder_options;

  explicit scratch_folder(const options& wanted = {});
  explicit scratch_folder(const char* prefix) : scratch_folder(options{.prefix = prefix}) {}
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The full name of a file in the folder.
  std::string path(const std::string& name) const;
  // Writes `bytes` as the file `name` and returns its full name.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_working_folder_;
};

// The icon file the build made.
std::filesystem::path built_icon_file();

}  // namespace test_support
