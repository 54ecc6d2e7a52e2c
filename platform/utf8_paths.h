// The program's strings name files in UTF-8 on every system; on Windows the programs' manifest
// makes the system's own narrow calls read them so too. The standard library's paths are told
// the encoding in so many words, since on Windows they would read a narrow string otherwise.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The folder that holds `path`, by the system's own rules for a path ("." for a bare name).
inline std::string folder_of(const std::string& path) {
  const std::filesystem::path folder = path_of(path).parent_path();
  return folder.empty() ? "." : utf8_of(folder);
}
