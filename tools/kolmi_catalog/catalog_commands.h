// The commands of kolmi-catalog, each writing its results to standard output and its errors to
// standard error, and returning the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/kept_versions.h"
#include "tools/man_pages/exit_statuses.h"

constexpr int EXIT_OK = 0;
constexpr int EXIT_FOUND_PROBLEMS = 1;  // check found something wrong; import refused the data;
                                        // diff found a difference; merge a conflict
constexpr int EXIT_USAGE = 2;           // a usage or I/O error
constexpr int EXIT_NOT_A_CATALOG = 3;   // a file given as a catalog is none

// What each exit status means, as --help and the manual page list them.
extern const std::span<const exit_status_meaning> EXIT_STATUSES;

// Of several files, list and show tell each one's lines apart by the file's name in front.
int list_command(const std::vector<std::string>& files);
int show_command(const std::vector<std::string>& files, int64_t number);
// With `tree`, the records are also looked for in the compilation's folder tree
// (tools/kolmi_catalog/tree/tree_report.h), and a summary ends the report.
struct tree_request;
int check_command(const std::vector<std::string>& files, const tree_request* tree = nullptr);
// Mends `file` and keeps its original as FILE.damaged and in `store`, or writes the mended
// catalog to `output`.
int repair_command(const std::string& file, const std::optional<std::string>& output,
                   const kept_store_choice& store = {});

// A catalog read for looking at it; nullopt when it cannot be read (*status at least EXIT_USAGE)
// or is no catalog (EXIT_NOT_A_CATALOG), each said on standard error.
std::optional<catalog_image> open_catalog(const std::string& file, int* status);

// `status`, or EXIT_USAGE when standard output could not take all that was written to it.
int status_after_output(int status);

// The character a CSV separator stands for: ",", ";", or "tab" for a tab.
std::optional<char> separator_named(const std::string& name);

struct export_options {
  std::vector<std::string> files;
  std::string format;  // json, csv or xlsx
  bool raw = false;
  std::string separator = ",";  // of CSV: ",", ";" or "tab"
  bool byte_order_mark = false;
  std::optional<std::string> output;  // a file to write, else standard output
};
int export_command(const export_options& options);

struct import_options {
  std::string file;
  std::string from;                     // "-" for standard input
  std::optional<std::string> platform;  // "dos" or "windows"
  std::optional<int> category;
  bool force = false;
  std::optional<std::string> format;     // else from the data's name, else from its first bytes
  std::optional<std::string> separator;  // of CSV, else found from its header line
  std::string encoding = "utf-8";
  kept_store_choice store;  // where a catalog replaced with --force is kept
  bool dry_run = false;  // tell every change, write nothing
  // Take the values a spreadsheet reformatted by itself (007 as 7, 1/2 as a date) as they are.
  bool accept_spreadsheet_changes = false;
  bool retarget = false;  // make records of another platform or category the catalog's own
};
int import_command(const import_options& options);

// Two versions of a catalog, record by record and field by field: as text, csv or json; 0 when
// they mean the same, 1 when they differ, as diff answers.
int diff_command(const std::string& before, const std::string& after, const std::string& format);
// The catalog as text, one field a line, for a version control's line diff.
int text_command(const std::string& file);
// `ours` and `theirs`, two versions made from `base`, merged record by record into `output`
// (else into `ours`, as git's merge drivers do); 1 and nothing written when both changed one
// record, each such record named. `name` is the catalog's name in the messages.
struct merge_request {
  std::string base, ours, theirs;
  std::optional<std::string> output, name;
};
int merge_command(const merge_request& request);
// Sets up the git repository holding `folder` to diff and merge the catalogs in it with this
// tool, `tool` being its own path.
int git_setup_command(const std::string& folder, const std::string& tool);
