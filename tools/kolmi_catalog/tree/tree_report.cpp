// check --tree: the catalogs' records against the compilation's tree, and a summary.
#include "tools/kolmi_catalog/tree/tree_report.h"

#include <filesystem>
#include <numeric>

#include "machine/cp437.h"
#include "platform/utf8_paths.h"

// Turns a request into a ready checker, takes catalogs through it one at a time and words a
// closing line from the totals. The request's folder and skipped kinds are settled before the
// object is built, because the tree and the options go into it together. Each check adds to
// counters that the yes-or-no answer and the summary read, so both tell only of the catalogs
// checked so far.
std::optional<tree_report> tree_report::start(const tree_request& request, std::string* error) {
  std::error_code failed;
  if (!std::filesystem::is_directory(path_of(request.folder), failed)) {
    *error = request.folder + ": " + (failed ? failed.message() : "not a folder");
    return std::nullopt;
  }
  tree_check_options options;
  // Paths in a record are code page 437 bytes, as DOS has them; the command line's are made so.
  options.root = parse_dos_path(utf8_to_cp437(request.root));
  for (const std::string& name : request.skipped) {
    const auto kind = kind_named(name);
    if (!kind) {
      std::string kinds;
      for (const auto& known : TREE_FINDING_KINDS)
        kinds += (kinds.empty() ? "" : ", ") + std::string(known.name);
      *error = "--skip: '" + name + "' is none of " + kinds;
      return std::nullopt;
    }
    options.skipped[static_cast<std::size_t>(*kind)] = true;
  }
  tree_report report(request.folder, std::move(options));
  if (request.pictures) {
    std::string why;
    // The lookup needs the tree, which exists only once the report is built; when it fails, the
    // report is dropped with the return.
    report.options_.pictures = folder_in_tree(report.tree_, report.options_,
                                              utf8_to_cp437(*request.pictures), &why);
    if (!report.options_.pictures) {
      *error = "--pictures: " + why;
      return std::nullopt;
    }
  }
  return report;
}

std::vector<std::string> tree_report::check(const catalog_image& image,
                                            std::size_t catalog_errors) {
  ++catalogs_;
  records_ += static_cast<std::size_t>(image.complete_records());
  catalog_errors_ += catalog_errors;
  std::vector<std::string> lines;
  for (const tree_finding& found : check_against_tree(image, tree_, options_, twins_)) {
    ++found_[static_cast<std::size_t>(found.kind)];
    lines.push_back(tree_finding_text(found));
  }
  return lines;
}

bool tree_report::found_problems() const {
  // The start value sets the type accumulate adds in: a plain 0 would sum the counters as int.
  return catalog_errors_ > 0 || std::accumulate(found_.begin(), found_.end(), std::size_t{0}) > 0;
}

std::string tree_report::summary() const {
  std::string counts;
  // The total starts from the catalogs' own errors, so 1 of them and 2 findings of kind installer
  // end as "3 problems (catalog 1, installer 2)".
  std::size_t total = catalog_errors_;
  if (catalog_errors_ > 0) counts = "catalog " + std::to_string(catalog_errors_);
  for (const tree_finding_kind_name& kind : TREE_FINDING_KINDS) {
    const std::size_t count = found_[static_cast<std::size_t>(kind.kind)];
    // A kind without findings is left out of the list.
    if (count == 0) continue;
    counts += (counts.empty() ? "" : ", ") + std::string(kind.name) + " " + std::to_string(count);
    total += count;
  }
  std::string text = "checked " + std::to_string(catalogs_) +
                     (catalogs_ == 1 ? " catalog (" : " catalogs (") + std::to_string(records_) +
                     (records_ == 1 ? " record)" : " records)") + " against " + folder_ + ": ";
  if (total == 0) return text + "no problem";
  return text + std::to_string(total) + (total == 1 ? " problem (" : " problems (") + counts + ")";
}
