// The kolmi-catalog commands, each with its output, its errors and its exit status.
#include "tools/kolmi_catalog/catalog_commands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

#include "catalog/catalog_names.h"
#include "platform/console_tty.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/listing.h"
#include "tools/kolmi_catalog/output_file.h"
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

}  // namespace

std::optional<char> separator_named(const std::string& name) {
  if (name == "tab" || name == "\t") return '\t';
  if (name == "," || name == ";") return name[0];
  return std::nullopt;
}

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
    // What the catalog's open left beside it is for the user to decide on.
    std::vector<finding> found_all;
    for (const std::string& side : image->side_files_left) found_all.push_back({true, side});
    for (finding& found : check_catalog(*image, file)) found_all.push_back(std::move(found));
    std::size_t errors = 0;
    for (const finding& found : found_all) {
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

namespace {

// Writes the export to `sink`, a block at a time as its text is made.
bool export_text(const std::vector<named_catalog>& catalogs, const export_options& options,
                 const text_output::block_sink& sink) {
  text_output out(sink);
  if (options.format == "csv") {
    const csv_style style{separator_named(options.separator).value_or(','),
                          options.byte_order_mark};
    export_csv(catalogs, options.raw, style, out);
  } else {
    export_json(catalogs, options.raw, out);
  }
  return out.finish();
}

// The export into the file --output names, which takes its place only once it is whole.
bool export_to_file(const std::vector<named_catalog>& catalogs, const export_options& options,
                    std::string* error) {
  output_file file;
  if (!file.prepare(*options.output, error)) return false;
  if (options.format == "xlsx")
    return export_xlsx_file(catalogs, options.raw, file.scratch(), error) && file.commit(error);
  std::FILE* stream = file.open_stream(error);
  if (!stream) return false;
  const bool written = export_text(catalogs, options, [&](std::string_view block) {
    return std::fwrite(block.data(), 1, block.size(), stream) == block.size();
  });
  if (!written) {
    *error = *options.output + ": the data could not all be written; the file is as it was";
    return false;
  }
  return file.commit(error);
}

}  // namespace

int export_command(const export_options& options) {
  // A workbook's bytes are no text: on a terminal they would only garble the screen.
  if (options.format == "xlsx" && !options.output && standard_output_is_terminal()) {
    std::cerr << "kolmi-catalog: a workbook is no text for a terminal; give --output FILE.xlsx, "
                 "or send standard output to a file (> FILE.xlsx)\n";
    return EXIT_USAGE;
  }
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
  std::string error;
  if (options.output) {
    if (export_to_file(catalogs, options, &error)) return EXIT_OK;
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  if (options.format == "xlsx") {
    const auto workbook = export_xlsx(catalogs, options.raw, &error);
    if (!workbook) {
      std::cerr << "kolmi-catalog: " << error << "\n";
      return EXIT_USAGE;
    }
    std::cout << *workbook;
    return status_after_output(EXIT_OK);
  }
  export_text(catalogs, options, [](std::string_view block) {
    return std::cout.write(block.data(), static_cast<std::streamsize>(block.size())).good();
  });
  return status_after_output(EXIT_OK);
}
