// kolmi-catalog import: a catalog built from exchanged data, with a word for every change it makes
// to the catalog it replaces.
#include <cctype>
#include <filesystem>
#include <iostream>

#include "catalog/catalog_names.h"
#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/data_file.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/text_encoding.h"
#include "tools/kolmi_catalog/import_changes.h"
#include "tools/kolmi_catalog/install_file.h"

namespace {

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
  if (data.starts_with(BYTE_ORDER_MARK)) data.remove_prefix(BYTE_ORDER_MARK.size());
  const std::size_t first = data.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && data[first] == '{' ? "json" : "csv";
}

// The catalog the options name, of its platform and category; nullopt after saying why not.
std::optional<catalog_identity> identity_of(const import_options& options) {
  auto identity = identity_from_file_name(options.file);
  if (options.platform || options.category) {
    if (!options.platform || !options.category) {
      std::cerr << "kolmi-catalog: --platform and --category go together\n";
      return std::nullopt;
    }
    identity = catalog_identity{static_cast<int16_t>(*options.platform == "dos" ? 1 : 2),
                                static_cast<int16_t>(*options.category)};
  }
  if (!identity)
    std::cerr << "kolmi-catalog: " << options.file
              << ": the name does not tell the platform and category (CD_D01.dat to CD_W15.dat,"
                 " in any letter case); give --platform and --category\n";
  return identity;
}

struct read_result {
  std::optional<std::vector<uint8_t>> catalog;  // its bytes
  std::size_t formula_texts = 0;
};

// The data read and built into the catalog's bytes; nullopt catalog and *error when refused.
read_result catalog_of(const import_options& options, text_encoding encoding,
                       catalog_builder& builder, std::string bytes, std::string* error) {
  const std::string format = format_of(options, bytes);
  read_options reading{std::nullopt, options.file, &builder};
  if (options.separator) reading.separator = separator_named(*options.separator);
  std::optional<catalog_data> data;
  if (format == "xlsx") {
    data = data_from_xlsx(bytes, error, reading);
  } else if (const auto text = text_as_utf8(std::move(bytes), encoding, error)) {
    data = format == "csv" ? data_from_csv(*text, error, reading)
                           : data_from_json(*text, error, reading);
  }
  if (!data) return {};
  return {builder.finish(*data, error), data->formula_texts};
}

// A change a spreadsheet makes by itself is no edit of the user's: the import is refused unless
// the user takes such changes, each named with what the spreadsheet did.
bool refused_for_reformats(const import_changes& changes, const import_options& options,
                           const std::string& source) {
  const std::size_t count = changes.reformats();
  if (count == 0 || options.accept_spreadsheet_changes) return false;
  for (const record_change& record : changes.changed)
    for (const field_change& field : record.fields)
      if (field.reformat)
        std::cerr << "kolmi-catalog: " << source << ": record " << record.record << ": "
                  << field.field << ": \"" << field.before << "\" would become \"" << field.after
                  << "\": a spreadsheet " << *field.reformat << "\n";
  std::cerr << "kolmi-catalog: " << source << ": " << count
            << (count == 1 ? " value looks" : " values look")
            << " changed by a spreadsheet, not by you; nothing was written. Open the data with "
               "its columns as text (see the guide, \"Spreadsheets\"), or give "
               "--accept-spreadsheet-changes to take the new values as they are\n";
  return true;
}

}  // namespace

int import_command(const import_options& given) {
  // An existing catalog of another spelling is the one replaced: a second file beside it, in the
  // system's spelling, would be the one the editor opens.
  import_options options = given;
  options.file = catalog_file_in_any_case(given.file);
  const auto identity = identity_of(options);
  if (!identity) return EXIT_USAGE;
  const auto encoding = encoding_named(options.encoding);
  if (!encoding) {
    std::cerr << "kolmi-catalog: --encoding: " << options.encoding
              << " is none of utf-8, cp1252, cp437\n";
    return EXIT_USAGE;
  }
  std::error_code failed;
  const bool exists = std::filesystem::exists(path_of(options.file), failed);
  if (exists && !options.force && !options.dry_run) {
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
  // The catalog replaced, as it lies before: what the import changes is told against it.
  std::optional<catalog_image> before;
  if (exists && !(before = read_catalog_image(options.file, &error))) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  catalog_builder builder(*identity, options.retarget ? other_catalog_records::retarget
                                                      : other_catalog_records::refuse);
  builder.compare_with(before ? &*before : nullptr);
  read_result read = catalog_of(options, *encoding, builder, std::move(bytes), &error);
  if (!read.catalog) {
    std::cerr << "kolmi-catalog: " << source << ": " << error << "\n";
    return EXIT_FOUND_PROBLEMS;
  }
  const catalog_image after{std::move(*read.catalog)};
  const import_changes changes =
      changes_of(before ? &*before : nullptr, after, builder.numbers_in_order());
  if (options.dry_run)
    for (const std::string& line : change_lines(changes, options.file)) std::cout << line << "\n";
  if (refused_for_reformats(changes, options, source))
    return status_after_output(EXIT_FOUND_PROBLEMS);
  if (!options.dry_run && !install_catalog_file(options.file, after.bytes, options.force, &error,
                                                options.store, "import")) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  // The data may carry what the editor never writes, such as several method bits, or a text
  // longer than the editor takes in raw bytes: kept, as given, and named.
  for (const finding& found : check_catalog(after, options.file))
    if (found.is_error)
      std::cerr << "kolmi-catalog: " << options.file << ": warning: " << found.text << "\n";
  std::cout << summary_line(changes, options.file, read.formula_texts, options.dry_run) << "\n";
  return status_after_output(EXIT_OK);
}
