// The commands that compare and merge versions of a catalog, and set git up to use them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "catalog/catalog_names.h"
#include "platform/child_program.h"
#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/versions/catalog_diff.h"
#include "tools/kolmi_catalog/versions/catalog_merge.h"
#include "tools/kolmi_catalog/versions/catalog_text.h"
#include "tools/kolmi_catalog/versions/diff_output.h"

namespace {

// The catalogs git is told of, by the names the editor makes, in any case.
constexpr const char* ATTRIBUTES_LINE =
    "[Cc][Dd]_[DdWw][0-9][0-9].[Dd][Aa][Tt] -text diff=kolmi merge=kolmi";

// A catalog to merge: one cut short would lose the records it lacks.
std::optional<catalog_image> whole_catalog(const std::string& file, int* status) {
  // A catalog that did not open skips the count check and comes back empty.
  auto image = open_catalog(catalog_file_in_any_case(file), status);
  if (image && image->complete_records() < image->claimed_records()) {
    // The status can only rise here, so merge_command can pass one variable through three files
    // without a later one hiding an earlier failure.
    std::cerr << "kolmi-catalog: " << file << ": cut short; repair it before merging\n";
    *status = std::max(*status, EXIT_USAGE);
    return std::nullopt;
  }
  return image;
}

// A word as a POSIX shell reads it back, for the commands git runs through one.
std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  // Inside single quotes a shell takes every character as it stands except the quote itself, so
  // that one closes the quotes, adds an escaped quote and opens them again: it's becomes
  // 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The lines of a text file, and whether it ends with a line end (or is empty or missing).
struct text_lines {
  std::vector<std::string> lines;
  // Tells git_setup_command whether a line can be appended directly or needs a line end before it.
  bool ends_a_line = true;
};
text_lines lines_of(const std::filesystem::path& file) {
  // A missing file leaves the stream failed, so the text is empty: no lines, and ends_a_line true.
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text_lines read;
  read.ends_a_line = text.empty() || text.back() == '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its line end; start then becomes size + 1 and the loop stops.
    // "a\r\nb" gives the lines a and b with ends_a_line false, while "a\n" gives a alone, with no
    // empty line after it.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Without this, a file with CRLF line ends would never match ATTRIBUTES_LINE and would gain
    // another copy at each run.
    if (line.ends_with("\r")) line.pop_back();
    read.lines.push_back(std::move(line));
    start = end + 1;
  }
  return read;
}

}  // namespace

int diff_command(const std::string& before, const std::string& after, const std::string& format) {
  int status = EXIT_OK;
  const auto old_image = open_catalog(catalog_file_in_any_case(before), &status);
  const auto new_image = open_catalog(catalog_file_in_any_case(after), &status);
  // Checked only after both files were tried, so that one run can report trouble with either.
  if (!old_image || !new_image) return status;
  const catalog_difference difference = compare_catalogs(*old_image, *new_image);
  if (format == "csv")
    std::cout << difference_csv(difference);
  else if (format == "json")
    std::cout << difference_json(difference, before, after);
  else
    std::cout << difference_text(difference);
  // A difference has an exit status of its own, so scripts can tell equal catalogs from differing
  // ones without reading the output.
  return status_after_output(difference.equal() ? EXIT_OK : EXIT_FOUND_PROBLEMS);
}

// Git runs this as the textconv that git_setup_command configures, and compares the printed text
// in place of the bytes.
int text_command(const std::string& file) {
  std::string error;
  const auto image = read_catalog_image(catalog_file_in_any_case(file), &error);
  if (!image) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  std::cout << catalog_text(*image);
  return status_after_output(EXIT_OK);
}

// Follows git's contract for a merge driver: status 0 means the merged result stands in the file
// of ours, any other status means it was not merged. On a conflict nothing is installed, so ours
// keeps its contents.
int merge_command(const merge_request& request) {
  // Git hands the driver temporary files, so --name carries the path that the user knows for the
  // conflict message.
  const std::string name = request.name.value_or(request.ours);
  int status = EXIT_OK;
  const auto base = whole_catalog(request.base, &status);
  const auto ours = whole_catalog(request.ours, &status);
  const auto theirs = whole_catalog(request.theirs, &status);
  if (!base || !ours || !theirs) return status;
  const merge_result merged = merge_catalogs(*base, *ours, *theirs);
  if (!merged.bytes) {
    std::cerr << "kolmi-catalog: " << name << ": not merged; ours and theirs conflict in:\n";
    for (const std::string& conflict : merged.conflicts) std::cerr << "  " << conflict << "\n";
    return EXIT_FOUND_PROBLEMS;
  }
  std::string error;
  const std::string output = request.output.value_or(catalog_file_in_any_case(request.ours));
  if (!install_catalog_file(output, *merged.bytes, true, &error)) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  return EXIT_OK;
}

// Can be run again: git config replaces a single value already set, and the attributes line is
// added only when missing. A setting that fails ends the command before .gitattributes is touched,
// but the settings made before it stay.
int git_setup_command(const std::string& folder, const std::string& tool) {
  // Quoted because git passes these commands to a shell, where a space in the tool's path would
  // split it into two words.
  const std::string program = shell_quoted(tool);
  // Git appends the file to the textconv command itself. In the driver %O is the base, %A ours, %B
  // theirs and %P the path in the repository.
  const std::pair<const char*, std::string> settings[] = {
      {"diff.kolmi.textconv", program + " text"},
      {"diff.kolmi.xfuncname", "^record: .*$"},
      {"merge.kolmi.name", "kolmi catalogs, record by record"},
      {"merge.kolmi.driver", program + " merge %O %A %B --name %P"},
  };
  for (const auto& [key, value] : settings) {
    std::string error;
    const int exit_code = run_child_program({"git", "-C", folder, "config", key, value}, &error);
    if (exit_code != 0) {
      std::cerr << "kolmi-catalog: git-setup: "
                << (exit_code < 0 ? error : "git config " + std::string(key) + " failed") << "\n";
      return EXIT_USAGE;
    }
    std::cout << key << " = " << value << "\n";
  }
  const std::filesystem::path attributes = path_of(folder) / ".gitattributes";
  const text_lines present = lines_of(attributes);
  // Compares whole lines, so the same rule with other spacing counts as missing.
  if (std::find(present.lines.begin(), present.lines.end(), ATTRIBUTES_LINE) ==
      present.lines.end()) {
    std::ofstream out(attributes, std::ios::binary | std::ios::app);
    // A last line without a line end would otherwise run together with the new one and spoil both.
    out << (present.ends_a_line ? "" : "\n") << ATTRIBUTES_LINE << "\n";
    // Flushing here brings out a failed write before success is printed; a file that could not be
    // opened fails here too.
    if (!out.flush()) {
      std::cerr << "kolmi-catalog: git-setup: " << utf8_of(attributes) << ": cannot be written\n";
      return EXIT_USAGE;
    }
  }
  std::cout << utf8_of(attributes) << ": " << ATTRIBUTES_LINE << "\n";
  return status_after_output(EXIT_OK);
}
