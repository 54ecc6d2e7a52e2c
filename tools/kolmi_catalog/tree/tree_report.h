// check --tree: the catalogs' records against the compilation's tree, one line a problem and a
// summary of them all.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/tree/tree_check.h"

// What the command line asks of the check, its paths in UTF-8.
struct tree_request {
  std::string folder;                   // the compilation's root on this system
  std::string root = "\\";              // the DOS folder that `folder` stands for
  std::optional<std::string> pictures;  // the DOS folder of every picture
  std::vector<std::string> skipped;     // kinds of finding left out
};

class tree_report {
 public:
  // nullopt and *error when the request cannot be carried out: no such folder, a kind that is
  // none, a folder of pictures that is not in the tree.
  static std::optional<tree_report> start(const tree_request& request, std::string* error);

  // The lines of one catalog's problems in the tree; `catalog_errors` are the errors the
  // catalog's own check found, which the summary counts too.
  std::vector<std::string> check(const catalog_image& image, std::size_t catalog_errors);
  // "checked 2 catalogs (40 records) against cd: 3 problems (installer 2, dos-name 1)".
  std::string summary() const;
  bool found_problems() const;
  // The folders of the tree that could not be read, each with the system's reason.
  const std::vector<std::string>& unreadable() const { return tree_.unreadable(); }

 private:
  tree_report(std::string folder, tree_check_options options)
      : folder_(folder), tree_(std::move(folder)), options_(std::move(options)) {}

  std::string folder_;
  compilation_tree tree_;
  tree_check_options options_;
  twins_reported twins_;
  std::size_t catalogs_ = 0, records_ = 0, catalog_errors_ = 0;
  std::array<std::size_t, TREE_FINDING_KINDS.size()> found_{};
};
