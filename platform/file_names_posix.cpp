// On systems whose file names tell letter cases apart, the folder is searched for the other
// spellings of a name.
#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "platform/file_names.h"

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

}  // namespace

std::string existing_name_in_any_case(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) return path;

  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string_view wanted =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  if (wanted.empty()) return path;

  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return path;
  std::optional<std::string> first;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name(entry->d_name);
    if (same_without_case(name, wanted) && (!first || name < *first)) first = std::string(name);
  }
  ::closedir(entries);
  if (!first) return path;
  return slash == std::string::npos ? *first : path.substr(0, slash + 1) + *first;
}
