// The commands of kolmi-catalog, each writing its results to standard output and its errors to
// standard error, and returning the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int EXIT_OK = 0;
constexpr int EXIT_FOUND_PROBLEMS = 1;  // check found something wrong; import refused the data
constexpr int EXIT_USAGE = 2;           // a usage or I/O error
constexpr int EXIT_NOT_A_CATALOG = 3;   // a file given as a catalog is none

// The exit statuses as --help lists them.
extern const char* const exit_status_text;

// Of several files, list and show tell each one's lines apart by the file's name in front.
int list_command(const std::vector<std::string>& files);
int show_command(const std::vector<std::string>& files, int64_t number);
// With `tree`, the records are also looked for in the compilation's folder tree
// (tools/kolmi_catalog/tree/tree_report.h), and a summary ends the report.
struct tree_request;
int check_command(const std::vector<std::string>& files, const tree_request* tree = nullptr);
// Mends `file` and keeps its original as FILE.damaged, or writes the mended catalog to `output`.
int repair_command(const std::string& file, const std::optional<std::string>& output);

// `status`, or EXIT_USAGE when standard output could not take all that was written to it.
int status_after_output(int status);

struct export_options {
  std::vector<std::string> files;
  std::string format;  // json, csv or xlsx
  bool raw = false;
  std::string separator = ",";  // of CSV: ",", ";" or "tab"
  bool byte_order_mark = false;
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
};
int import_command(const import_options& options);
