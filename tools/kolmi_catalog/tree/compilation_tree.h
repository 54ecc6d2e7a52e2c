// The folder tree of a compilation as the menu program finds its files in it: every name in any
// letter case, as DOS compares names. A folder is read the first time a record looks into it
// and kept, so each is read once however many records and catalogs name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// `name` (UTF-8) with the letters DOS takes for one and the same in either case folded to upper
// case: a to z, and the accented letters code page 437 holds in both cases (ç ü é ä å æ ö ñ).
std::string dos_folded(std::string_view name);

class compilation_tree {
 public:
  struct entry {
    std::string name;  // as the system has it
    bool is_folder;
  };
  // A folder of the tree: its path on this system (UTF-8) and where DOS would name it.
  struct place {
    std::string path;
    std::string dos_text;
  };

  // `root`: the folder that stands for the compilation's root.
  explicit compilation_tree(std::string root);

  const std::string& root_path() const { return root_; }
  // The entries of `folder` whose names DOS takes for `name`, in byte order of their names;
  // two or more are names DOS cannot tell apart.
  std::vector<entry> entries_named(const place& folder, std::string_view name);
  // The entries `base.EXT`, of any extension, in byte order.
  std::vector<entry> entries_with_base(const place& folder, std::string_view base);
  // The folders that could not be read, each with the system's reason, in the order met.
  const std::vector<std::string>& unreadable() const { return unreadable_; }

 private:
  struct folder_entry {
    std::string folded;
    entry found;
  };
  static bool folded_before(const folder_entry& entry, const std::string& folded);
  const std::vector<folder_entry>& entries_of(const std::string& path);

  std::string root_;
  std::unordered_map<std::string, std::vector<folder_entry>> folders_;
  std::vector<std::string> unreadable_;
};
