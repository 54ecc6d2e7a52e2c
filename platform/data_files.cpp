// Where a data file the program reads is found: the working folder, then the installation.
#include "platform/data_files.h"

#include <filesystem>
#include <system_error>

#include "platform/file_names.h"
#include "platform/utf8_paths.h"

namespace {

std::string program_folder;

// The installed places of a data file, the first that holds it winning.
constexpr const char* INSTALLED_DATA_FOLDERS[] = {"", "/../share/kolmi"};

bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path_of(path), ignored);
}

}  // namespace

void set_program_folder(const std::string& folder) { program_folder = folder; }

std::string data_file_to_read(const std::string& name) {
  const std::string own = existing_name_in_any_case(name);
  if (exists(own) || program_folder.empty()) return own;
  for (const char* folder : INSTALLED_DATA_FOLDERS) {
    const std::string installed =
        existing_name_in_any_case(program_folder + folder + "/" + name);
    if (exists(installed)) return installed;
  }
  return name;
}
