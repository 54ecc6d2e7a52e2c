// The folder tree of a compilation, its names found in any letter case as DOS finds them.
#include "tools/kolmi_catalog/tree/compilation_tree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/utf8_paths.h"

namespace {

// The second bytes of the UTF-8 forms (C3 xx) of ç ü é ä å æ ö ñ; each upper-case partner lies
// 0x20 below.
constexpr std::string_view FOLDED_LATIN_LETTERS = "\xA7\xBC\xA9\xA4\xA5\xA6\xB6\xB1";

}  // namespace

std::string dos_folded(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    char& c = folded[i];
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c == '\xC3' && i + 1 < folded.size() &&
               FOLDED_LATIN_LETTERS.find(folded[i + 1]) != std::string_view::npos) {
      folded[i + 1] = static_cast<char>(folded[i + 1] - 0x20);
      ++i;
    }
  }
  return folded;
}

bool compilation_tree::folded_before(const folder_entry& entry, const std::string& folded) {
  return entry.folded < folded;
}

compilation_tree::compilation_tree(std::string root) : root_(std::move(root)) {}

const std::vector<compilation_tree::folder_entry>& compilation_tree::entries_of(
    const std::string& path) {
  const auto known = folders_.find(path);
  if (known != folders_.end()) return known->second;
  std::vector<folder_entry>& entries = folders_[path];
  std::error_code error;
  std::filesystem::directory_iterator listing(path_of(path), error);
  for (; !error && listing != std::filesystem::directory_iterator(); listing.increment(error)) {
    std::string name = utf8_of(listing->path().filename());
    std::error_code ignored;  // an entry that vanished or cannot be followed is no folder
    const bool is_folder = listing->is_directory(ignored);
    entries.push_back({dos_folded(name), {std::move(name), is_folder}});
  }
  if (error) unreadable_.push_back(path + ": " + error.message());
  // By the name DOS sees, and names DOS takes for one in the system's byte order, so that the
  // first of them is the same on every run.
  std::sort(entries.begin(), entries.end(), [](const folder_entry& a, const folder_entry& b) {
    return a.folded != b.folded ? a.folded < b.folded : a.found.name < b.found.name;
  });
  return entries;
}

std::vector<compilation_tree::entry> compilation_tree::entries_named(const place& folder,
                                                                     std::string_view name) {
  const std::vector<folder_entry>& entries = entries_of(folder.path);
  const std::string folded = dos_folded(name);
  std::vector<entry> found;
  auto at = std::lower_bound(
      entries.begin(), entries.end(), folded,
      [](const folder_entry& e, const std::string& key) { return e.folded < key; });
  for (; at != entries.end() && at->folded == folded; ++at) found.push_back(at->found);
  return found;
}

std::vector<compilation_tree::entry> compilation_tree::entries_with_base(const place& folder,
                                                                         std::string_view base) {
  const std::vector<folder_entry>& entries = entries_of(folder.path);
  const std::string prefix = dos_folded(base) + ".";
  std::vector<entry> found;
  auto at = std::lower_bound(
      entries.begin(), entries.end(), prefix,
      [](const folder_entry& e, const std::string& key) { return e.folded < key; });
  for (; at != entries.end() && at->folded.starts_with(prefix); ++at)
    if (at->folded.find('.', prefix.size()) == std::string::npos) found.push_back(at->found);
  return found;
}
