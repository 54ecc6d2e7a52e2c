/*
 * Looks for a data file in the working folder first, then in the folder kept by
 * set_installed_data_folder, which must be set beforehand for that fallback to apply.
 */
#include "gfx/data_files.h"

#include <filesystem>
#include <system_error>

#include "gfx/file_names.h"

namespace {

std::string installed_folder;

bool exists(const std::string& path) {
  // With an error_code, a check that fails yields false instead of throwing.
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

void set_installed_data_folder(const std::string& folder) { installed_folder = folder; }

std::string data_file_to_read(const std::string& name) {
  const std::string own = existing_name_in_any_case(name);
  // Joined with an empty folder, name would become "/name", a path at the root.
  if (exists(own) || installed_folder.empty()) return own;
  const std::string installed = existing_name_in_any_case(installed_folder + "/" + name);
  return exists(installed) ? installed : name;
}

std::string installed_data_folder_for(const std::string& program_folder, const std::string& name) {
  if (exists(existing_name_in_any_case(program_folder + "/" + name))) return program_folder;
  return program_folder + "/../share/kolmi";
}
