// A fresh folder of its own for one test, made by mkdtemp so that tests running at the same time
// never share one, and removed with everything in it at the end of the scope.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class scratch_folder {
 public:
  // `prefix` names the folder's owner in the temporary folder, to tell leftovers apart.
  explicit scratch_folder(const std::string& prefix = "kolmi_test");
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
};

}  // namespace test_support
