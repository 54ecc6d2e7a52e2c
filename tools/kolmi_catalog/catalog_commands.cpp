// The kolmi-catalog commands, each with its output, its errors and its exit status.
#include "tools/kolmi_catalog/catalog_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <utility>

#include "catalog/catalog_names.h"
#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/data_file.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/text_encoding.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/listing.h"
#include "tools/kolmi_catalog/tree/tree_report.h"

namespace {

const exit_status_meaning EXIT_STATUS_TABLE[] = {
    {"0", "done"},
    {"1",
     "check found something wrong; import refused the data (nothing written);\n"
     "repair mended what it could but left damage it does not mend; diff found the\n"
     "catalogs differ; merge found records both sides changed (nothing written)"},
    {"2", "a usage or I/O error"},
    {"3", "a file given as a catalog is not one"},
};

}  // namespace

const std::span<const exit_status_meaning> EXIT_STATUSES = EXIT_STATUS_TABLE;

namespace {

// The files that the catalogs named on the command line are, each found in any letter case as the
// editor finds its own; the commands name each by its own spelling.
std::vector<std::string> catalog_files(const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) files.push_back(catalog_file_in_any_case(name));
  return files;
}

// Lines of one file among several begin with its name and a tab.
std::string with_file_name(const std::string& text, const std::string& file) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
    out += file + "\t";
    out.append(text, start, stop - start);
    start = stop;
  }
  return out;
}

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The data's format: the one given, else its name's extension in any case (DATA.CSV from a DOS
// folder is CSV too), else what its first bytes show: a zip container is a workbook, an object
// is JSON, anything else CSV.
std::string format_of(const import_options& options, std::string_view data) {
  if (options.format) return *options.format;
  const std::string name = lower_case(options.from);
  for (const char* format : {"csv", "json", "xlsx"})
    if (name.ends_with(std::string(".") + format)) return format;
  if (data.starts_with("PK\x03\x04")) return "xlsx";
  if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);  // a byte order mark
  const std::size_t first = data.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && data[first] == '{' ? "json" : "csv";
}

std::optional<char> separator_named(const std::string& name) {
  if (name == "tab" || name == "\t") return '\t';
  if (name == "," || name == ";") return name[0];
  return std::nullopt;
}

}  // namespace

// Reads a catalog for looking at it. A file the editor could never have written, such as a text
// file taken for a catalog, is refused rather than shown as rows of garbage; a catalog cut short
// shows the records it holds, with a warning.
std::optional<catalog_image> open_catalog(const std::string& file, int* status) {
  std::string error;
  auto image = read_catalog_image(file, &error);
  if (!image) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    *status = std::max(*status, EXIT_USAGE);
    return std::nullopt;
  }
  std::string fault;
  if (!image->has_header())
    fault = "shorter than its header";
  else if (image->claimed_records() < 1)
    fault = "its header's record count is negative (" +
            std::to_string(image->claimed_records() - 1) + ")";
  else if (image->claimed_records() > MOST_CATALOG_RECORDS)
    fault = "its header counts " + std::to_string(image->claimed_records()) +
            " records, more than the 32767 of any catalog";
  else if (image->complete_records() == 0)
    fault = "shorter than its header and first record";
  if (!fault.empty()) {
    std::cerr << "kolmi-catalog: " << file << ": not a catalog: " << fault
              << " (see kolmi-catalog check)\n";
    *status = std::max(*status, EXIT_NOT_A_CATALOG);
    return std::nullopt;
  }
  if (image->unread_bytes > 0)
    std::cerr << "kolmi-catalog: " << file << ": warning: only the first " << MOST_CATALOG_BYTES
              << " bytes are read, the most a catalog holds; " << image->unread_bytes
              << " bytes behind them are not\n";
  if (image->complete_records() < image->claimed_records())
    std::cerr << "kolmi-catalog: " << file << ": warning: the file holds "
              << image->complete_records() << " of the " << image->claimed_records()
              << " records its header counts (see kolmi-catalog check)\n";
  return image;
}

// What a command printed must all have reached its reader: an export cut short by a full disk,
// taken for whole, would be imported back as a catalog with records missing.
int status_after_output(int status) {
  if (std::cout.flush().good()) return status;
  std::cerr << "kolmi-catalog: standard output: the results could not all be written\n";
  return EXIT_USAGE;
}

int list_command(const std::vector<std::string>& files) {
  int status = EXIT_OK;
  for (const std::string& file : catalog_files(files)) {
    const auto image = open_catalog(file, &status);
    if (!image) continue;
    const std::string listing = list_catalog(*image);
    std::cout << (files.size() > 1 ? with_file_name(listing, file) : listing);
  }
  return status_after_output(status);
}

int show_command(const std::vector<std::string>& files, int64_t number) {
  int status = EXIT_OK;
  for (const std::string& file : catalog_files(files)) {
    const auto image = open_catalog(file, &status);
    if (!image) continue;
    if (number < 1 || number > image->complete_records()) {
      std::cerr << "kolmi-catalog: " << file << ": no record " << number << " (records 1 to "
                << image->complete_records() << ")\n";
      status = std::max(status, EXIT_USAGE);
      continue;
    }
    const std::string shown = show_record(*image, number);
    std::cout << (files.size() > 1 ? with_file_name(shown, file) : shown);
  }
  return status_after_output(status);
}

int check_command(const std::vector<std::string>& files, const tree_request* tree) {
  std::optional<tree_report> report;
  if (tree) {
    std::string error;
    report = tree_report::start(*tree, &error);
    if (!report) {
      std::cerr << "kolmi-catalog: check: " << error << "\n";
      return EXIT_USAGE;
    }
  }
  int status = EXIT_OK;
  for (const std::string& file : catalog_files(files)) {
    std::string error;
    const auto image = read_catalog_image(file, &error);
    if (!image) {
      std::cerr << "kolmi-catalog: " << error << "\n";
      status = EXIT_USAGE;
      continue;
    }
    std::size_t errors = 0;
    for (const finding& found : check_catalog(*image, file)) {
      std::cout << file << ": " << (found.is_error ? "error: " : "note: ") << found.text << "\n";
      errors += found.is_error;
    }
    if (report)
      for (const std::string& line : report->check(*image, errors))
        std::cout << file << ": error: " << line << "\n";
    if (errors > 0 && status == EXIT_OK) status = EXIT_FOUND_PROBLEMS;
  }
  if (report) {
    if (report->found_problems() && status == EXIT_OK) status = EXIT_FOUND_PROBLEMS;
    std::cout << report->summary() << "\n";
    for (const std::string& unreadable : report->unreadable()) {
      std::cerr << "kolmi-catalog: " << unreadable << "\n";
      status = EXIT_USAGE;
    }
  }
  return status_after_output(status);
}

int export_command(const export_options& options) {
  int status = EXIT_OK;
  std::vector<catalog_image> images;
  std::vector<std::string> names;
  for (const std::string& file : catalog_files(options.files)) {
    if (auto image = open_catalog(file, &status)) {
      images.push_back(std::move(*image));
      names.push_back(file);
    }
  }
  // Data with a catalog missing would pass for the whole of what was asked for.
  if (status != EXIT_OK) return status;
  std::vector<named_catalog> catalogs;
  for (std::size_t i = 0; i < images.size(); ++i) catalogs.push_back({names[i], &images[i]});
  if (options.format == "xlsx") {
    std::string error;
    const auto workbook = export_xlsx(catalogs, options.raw, &error);
    if (!workbook) {
      std::cerr << "kolmi-catalog: " << error << "\n";
      return EXIT_USAGE;
    }
    std::cout << *workbook;
    return status_after_output(EXIT_OK);
  }
  text_output out([](std::string_view block) {
    return std::cout.write(block.data(), static_cast<std::streamsize>(block.size())).good();
  });
  if (options.format == "csv") {
    const csv_style style{separator_named(options.separator).value_or(','),
                          options.byte_order_mark};
    export_csv(catalogs, options.raw, style, out);
  } else {
    export_json(catalogs, options.raw, out);
  }
  out.finish();
  return status_after_output(EXIT_OK);
}

int import_command(const import_options& given) {
  // An existing catalog of another spelling is the one replaced: a second file beside it, in the
  // system's spelling, would be the one the editor opens.
  import_options options = given;
  options.file = catalog_file_in_any_case(given.file);
  auto identity = identity_from_file_name(options.file);
  if (options.platform || options.category) {
    if (!options.platform || !options.category) {
      std::cerr << "kolmi-catalog: --platform and --category go together\n";
      return EXIT_USAGE;
    }
    identity = catalog_identity{static_cast<int16_t>(*options.platform == "dos" ? 1 : 2),
                                static_cast<int16_t>(*options.category)};
  }
  if (!identity) {
    std::cerr << "kolmi-catalog: " << options.file
              << ": the name does not tell the platform and category (CD_D01.dat to CD_W15.dat,"
                 " in any letter case); give --platform and --category\n";
    return EXIT_USAGE;
  }
  const auto encoding = encoding_named(options.encoding);
  if (!encoding) {
    std::cerr << "kolmi-catalog: --encoding: " << options.encoding
              << " is none of utf-8, cp1252, cp437\n";
    return EXIT_USAGE;
  }
  std::error_code failed;
  if (!options.force && std::filesystem::exists(path_of(options.file), failed)) {
    std::cerr << "kolmi-catalog: " << options.file
              << ": exists already (use --force to replace it)\n";
    return EXIT_USAGE;
  }
  const std::string source = options.from == "-" ? "standard input" : options.from;
  std::string bytes, error;
  if (!read_data(options.from, bytes, &error)) {
    std::cerr << "kolmi-catalog: " << source << ": " << error << "\n";
    return EXIT_USAGE;
  }
  const std::string format = format_of(options, bytes);
  catalog_builder builder(*identity);
  read_options reading{std::nullopt, options.file, &builder};
  if (options.separator) reading.separator = separator_named(*options.separator);
  std::optional<catalog_data> data;
  if (format == "xlsx") {
    data = data_from_xlsx(bytes, &error, reading);
  } else if (const auto text = text_as_utf8(std::move(bytes), *encoding, &error)) {
    data = format == "csv" ? data_from_csv(*text, &error, reading)
                           : data_from_json(*text, &error, reading);
  }
  const auto built = data ? builder.finish(*data, &error) : std::nullopt;
  if (!built) {
    std::cerr << "kolmi-catalog: " << source << ": " << error << "\n";
    return EXIT_FOUND_PROBLEMS;
  }
  if (!install_catalog_file(options.file, *built, options.force, &error, options.store,
                            "import")) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  // The data may carry what the editor never writes: records of another category or platform
  // (moved from another catalog), or several method bits. They are kept, as given, and named.
  for (const finding& found : check_catalog(catalog_image{*built}, options.file))
    if (found.is_error)
      std::cerr << "kolmi-catalog: " << options.file << ": warning: " << found.text << "\n";
  return EXIT_OK;
}
