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

int list_command(const std::string& file);
int show_command(const std::string& file, int64_t number);
int check_command(const std::vector<std::string>& files);
int export_command(const std::string& file, const std::string& format, bool raw);
// Mends `file` and keeps its original as FILE.damaged, or writes the mended catalog to `output`.
int repair_command(const std::string& file, const std::optional<std::string>& output);

// `status`, or EXIT_USAGE when standard output could not take all that was written to it.
int status_after_output(int status);

struct import_options {
  std::string file;
  std::string from;
  std::optional<std::string> platform;  // "dos" or "windows"
  std::optional<int> category;
  bool force;
};
int import_command(const import_options& options);
