#include "tools/kolmi_catalog/catalog_commands.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/exchange.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/listing.h"

namespace {

std::optional<catalog_image> open_catalog(const std::string& file) {
  std::string error;
  auto image = read_catalog_image(file, &error);
  if (!image) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return std::nullopt;
  }
  if (!image->has_header()) {
    std::cerr << "kolmi-catalog: " << file << ": not a catalog: shorter than its header\n";
    return std::nullopt;
  }
  if (image->unread_bytes > 0)
    std::cerr << "kolmi-catalog: " << file << ": warning: only the first " << MOST_CATALOG_BYTES
              << " bytes are read, the most a catalog holds; " << image->unread_bytes
              << " bytes behind them are not\n";
  // A negative count claims no record at all; saying nothing would show a damaged catalog as
  // an empty one.
  if (image->claimed_records() < 1)
    std::cerr << "kolmi-catalog: " << file << ": warning: the header's record count is negative ("
              << image->claimed_records() - 1
              << "), so no record is read (see kolmi-catalog check)\n";
  else if (image->complete_records() < image->claimed_records())
    std::cerr << "kolmi-catalog: " << file << ": warning: the file holds "
              << image->complete_records() << " of the " << image->claimed_records()
              << " records its header counts (see kolmi-catalog check)\n";
  return image;
}

bool read_text_file(const std::string& path, std::string& text) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

// DATA.CSV from a DOS or Windows folder is CSV too.
bool is_csv_name(const std::string& path) {
  const std::string end = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  std::string lower;
  for (const char c : end) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == ".csv";
}

}  // namespace

// What a command printed must all have reached its reader: an export cut short by a full disk,
// taken for whole, would be imported back as a catalog with records missing.
int status_after_output(int status) {
  if (std::cout.flush().good()) return status;
  std::cerr << "kolmi-catalog: standard output: the results could not all be written\n";
  return EXIT_USAGE;
}

int list_command(const std::string& file) {
  const auto image = open_catalog(file);
  if (!image) return EXIT_USAGE;
  std::cout << list_catalog(*image);
  return status_after_output(EXIT_OK);
}

int show_command(const std::string& file, int64_t number) {
  const auto image = open_catalog(file);
  if (!image) return EXIT_USAGE;
  if (number < 1 || number > image->complete_records()) {
    std::cerr << "kolmi-catalog: " << file << ": no record " << number << " (records 1 to "
              << image->complete_records() << ")\n";
    return EXIT_USAGE;
  }
  std::cout << show_record(*image, number);
  return status_after_output(EXIT_OK);
}

int check_command(const std::vector<std::string>& files) {
  int status = EXIT_OK;
  for (const std::string& file : files) {
    std::string error;
    const auto image = read_catalog_image(file, &error);
    if (!image) {
      std::cerr << "kolmi-catalog: " << error << "\n";
      status = EXIT_USAGE;
      continue;
    }
    for (const finding& found : check_catalog(*image, file)) {
      std::cout << file << ": " << (found.is_error ? "error: " : "note: ") << found.text << "\n";
      if (found.is_error && status == EXIT_OK) status = EXIT_FOUND_PROBLEMS;
    }
  }
  return status_after_output(status);
}

int export_command(const std::string& file, const std::string& format, bool raw) {
  const auto image = open_catalog(file);
  if (!image) return EXIT_USAGE;
  std::cout << (format == "json" ? export_json(*image, raw) : export_csv(*image, raw));
  return status_after_output(EXIT_OK);
}

int import_command(const import_options& options) {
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
              << ": the name does not tell the platform and category (CD_D01.dat to CD_W15.dat);"
                 " give --platform and --category\n";
    return EXIT_USAGE;
  }
  std::string text;
  if (!read_text_file(options.from, text)) {
    std::cerr << "kolmi-catalog: " << options.from << ": cannot be read\n";
    return EXIT_USAGE;
  }
  std::string error;
  const bool is_csv = is_csv_name(options.from);
  const auto data = is_csv ? data_from_csv(text, &error) : data_from_json(text, &error);
  const auto bytes = data ? build_catalog(*data, *identity, &error) : std::nullopt;
  if (!bytes) {
    std::cerr << "kolmi-catalog: " << options.from << ": " << error << "\n";
    return EXIT_FOUND_PROBLEMS;
  }
  if (!install_catalog_file(options.file, *bytes, options.force, &error)) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  // The data may carry what the editor never writes: records of another category or platform
  // (moved from another catalog), or several method bits. They are kept, as given, and named.
  for (const finding& found : check_catalog(catalog_image{*bytes}, options.file))
    if (found.is_error)
      std::cerr << "kolmi-catalog: " << options.file << ": warning: " << found.text << "\n";
  return EXIT_OK;
}
