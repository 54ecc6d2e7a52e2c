// Windows' shells hand patterns on as they were typed: the program expands them itself, as a
// POSIX shell would, over Windows' names (in any letter case, parts parted by either slash).
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/file_patterns.h"
#include "platform/utf8_paths.h"

namespace {

namespace fs = std::filesystem;

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}
bool is_wildcard(wchar_t c) {
  return c == L'*' || c == L'?';
}
bool is_low_surrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

std::wstring in_capitals(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Whether `name` matches `pattern`, both in capitals: * stands for any run of characters, ? for
// one (a character beyond the first plane is two UTF-16 units). A star that matched too little
// is given one more unit, and the rest tried again.
bool matches(std::wstring_view pattern, std::wstring_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::wstring_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'?') {
      ++p;
      n += n + 1 < name.size() && is_low_surrogate(name[n + 1]) ? 2 : 1;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// A part of a path and the separators typed after it, kept so that the names come back written
// as the pattern was.
struct path_part {
  std::wstring name;
  std::wstring separators;
};

// How far the part of a path reaches that no pattern can stand in: a drive (C:\), a share
// (\\server\share\) or the current drive's root (\).
std::size_t root_length(const std::wstring& path) {
  std::size_t at = 0;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    at = 2;
    for (int parts = 0; parts < 2 && at < path.size(); ++parts) {
      while (at < path.size() && !is_separator(path[at])) ++at;
      while (at < path.size() && is_separator(path[at])) ++at;
    }
    return at;
  }
  if (path.size() >= 2 && path[1] == L':') at = 2;
  while (at < path.size() && is_separator(path[at])) ++at;
  return at;
}

std::vector<path_part> parts_of(const std::wstring& path, std::size_t from) {
  std::vector<path_part> parts;
  while (from < path.size()) {
    path_part part;
    while (from < path.size() && !is_separator(path[from])) part.name += path[from++];
    while (from < path.size() && is_separator(path[from])) part.separators += path[from++];
    parts.push_back(std::move(part));
  }
  return parts;
}

// The entries of `folder` (the current folder when empty) that `part` matches; only folders
// where more of the path follows.
std::vector<std::wstring> matching_entries(const std::wstring& folder, const path_part& part,
                                           bool folders_only) {
  const std::wstring pattern = in_capitals(part.name);
  std::vector<std::wstring> found;
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? fs::path(L".") : fs::path(folder), error), end;
       !error && entry != end; entry.increment(error)) {
    const std::wstring name = entry->path().filename().native();
    if (name.front() == L'.' && pattern.front() != L'.') continue;
    if (folders_only && !entry->is_directory(error)) continue;
    if (matches(pattern, in_capitals(name))) found.push_back(folder + name + part.separators);
  }
  return found;
}

std::vector<std::string> files_matching(const std::string& pattern_utf8) {
  const std::wstring pattern = path_of(pattern_utf8).native();
  const std::size_t root = root_length(pattern);
  const std::vector<path_part> parts = parts_of(pattern, root);
  std::vector<std::wstring> paths = {pattern.substr(0, root)};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const path_part& part = parts[i];
    const bool folders_only = i + 1 < parts.size() || !part.separators.empty();
    std::vector<std::wstring> longer;
    for (const std::wstring& path : paths) {
      if (std::none_of(part.name.begin(), part.name.end(), is_wildcard)) {
        longer.push_back(path + part.name + part.separators);
        continue;
      }
      for (std::wstring& found : matching_entries(path, part, folders_only))
        longer.push_back(std::move(found));
    }
    paths = std::move(longer);
  }
  // Parts without a pattern after one with it name nothing unless they are there.
  std::erase_if(paths, [](const std::wstring& path) {
    std::error_code error;
    return !fs::exists(fs::path(path), error);
  });
  std::sort(paths.begin(), paths.end(), [](const std::wstring& a, const std::wstring& b) {
    const std::wstring a_capitals = in_capitals(a), b_capitals = in_capitals(b);
    return a_capitals != b_capitals ? a_capitals < b_capitals : a < b;
  });
  std::vector<std::string> names;
  for (const std::wstring& path : paths) names.push_back(utf8_of(fs::path(path)));
  return names;
}

bool is_pattern(const std::string& word) {
  return !word.empty() && word.front() != '-' && word.find_first_of("*?") != std::string::npos;
}

}  // namespace

command_line_arguments file_patterns_expanded(int argc, const char* const* argv) {
  command_line_arguments arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (i == 0 || !is_pattern(word)) {
      arguments.words.push_back(word);
      continue;
    }
    const std::vector<std::string> names = files_matching(word);
    if (names.empty() && arguments.refusal.empty()) arguments.refusal = "no file matches " + word;
    arguments.words.insert(arguments.words.end(), names.begin(), names.end());
  }
  return arguments;
}
