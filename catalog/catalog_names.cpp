// The names of the catalogs, matched in any letter case.
#include "catalog/catalog_names.h"

#include <cstdio>

#include "platform/file_names.h"
#include "platform/utf8_paths.h"

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters compared without case, as the file names of a folder are.
bool same_without_case(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return i == a.size() && b[i] == '\0';
}

}  // namespace

void catalog_file_name(int16_t platform, int16_t category, char (&name)[CATALOG_NAME_BYTES]) {
  std::snprintf(name, sizeof name, platform == 1 ? "CD_D%02d.dat" : "CD_W%02d.dat", category);
}

std::optional<catalog_identity> identity_from_file_name(const std::string& path) {
  // The system's own idea of the last part of a path: on Windows a backslash ends a folder too.
  const std::string name = utf8_of(path_of(path).filename());
  for (int16_t platform = 1; platform <= 2; ++platform) {
    for (int16_t category = 1; category <= 15; ++category) {
      char expected[CATALOG_NAME_BYTES];
      catalog_file_name(platform, category, expected);
      if (same_without_case(name, expected)) return catalog_identity{platform, category};
    }
  }
  return std::nullopt;
}

std::string catalog_file_in_any_case(const std::string& path) {
  return existing_name_in_any_case(path);
}
