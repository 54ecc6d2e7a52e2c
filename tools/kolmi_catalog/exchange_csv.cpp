#include <csv.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "editor/catalog_format.h"
#include "tools/kolmi_catalog/exchange.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

// One row a record; the columns are named after the record's fields and bits.
std::vector<std::string> csv_columns(bool raw) {
  std::vector<std::string> columns = {"number", "Nombre", "N_Install",
                                      "N_Exe",  "method", "method_name",
                                      "Dir_P",  "N_Img",  "Tipo_de_Programa"};
  for (const char* name : typo_flag_names) columns.push_back(name);
  for (const char* name : alt_install_names) columns.push_back(name);
  for (int line = 1; line <= COMMENT_LINES; ++line)
    columns.push_back("Comentario_" + std::to_string(line));
  if (raw) columns.push_back("raw");
  return columns;
}

std::string quoted(const std::string& field) {
  std::string out(field.size() * 2 + 2, '\0');
  out.resize(csv_write(out.data(), out.size(), field.data(), field.size()));
  return out;
}

void put_row(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + quoted(fields[i]);
  out += "\r\n";
}

std::string flag(unsigned value) {
  return value ? "true" : "false";
}

std::vector<std::string> record_row(const catalog_image& image, int64_t index, bool raw) {
  const CD_FILE record = image.record(index);
  const record_view view = view_of(record);
  const auto method = install_method_of(record.Alt_Install);
  std::vector<std::string> row = {std::to_string(index + 1),
                                  view.name,
                                  view.installer,
                                  view.executable,
                                  method ? std::to_string(method->digit) : "",
                                  method ? method->name : "",
                                  view.directory,
                                  view.picture,
                                  std::to_string(record.Typo.Tipo_de_Programa)};
  const uint8_t typo = encode_typo(record.Typo);
  for (std::size_t bit = 0; bit < typo_flag_names.size(); ++bit)
    row.push_back(flag((typo >> bit) & 1));
  const uint8_t alt = encode_alt_install(record.Alt_Install);
  for (std::size_t bit = 0; bit < alt_install_names.size(); ++bit)
    row.push_back(flag((alt >> bit) & 1));
  for (const std::string& line : view.comment) row.push_back(line);
  if (raw) row.push_back(hex_of(image.record_bytes(index), LSJ));
  return row;
}

struct csv_rows {
  std::vector<std::vector<std::string>> rows{1};
};

void on_field(void* text, std::size_t length, void* data) {
  static_cast<csv_rows*>(data)->rows.back().emplace_back(static_cast<const char*>(text), length);
}
void on_row_end(int, void* data) {
  static_cast<csv_rows*>(data)->rows.emplace_back();
}
// Blanks around a field are part of it: comment lines begin with them.
int never_blank(unsigned char) {
  return 0;
}

struct csv_error_text {
  std::string text;
};

// Spreadsheets write the flags back as TRUE and FALSE.
std::optional<bool> flag_of(const std::string& value, const std::string& where) {
  if (value.empty()) return std::nullopt;
  std::string lower = value;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true" || lower == "1") return true;
  if (lower == "false" || lower == "0") return false;
  throw csv_error_text{where + ": must be true or false"};
}

std::optional<int> number_of(const std::string& value, const std::string& where) {
  if (value.empty()) return std::nullopt;
  if (value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
    throw csv_error_text{where + ": must be a small whole number"};
  return std::stoi(value);
}

record_data record_from_row(const std::map<std::string, std::size_t>& columns,
                            const std::vector<std::string>& row, std::size_t index) {
  const std::string where = "record " + std::to_string(index + 1) + ": ";
  // A comma left unquoted in a text splits it and moves every later value into the wrong column.
  if (row.size() > columns.size())
    throw csv_error_text{where + std::to_string(row.size()) + " values, but the header names " +
                         std::to_string(columns.size()) +
                         " columns (a text with a comma must be quoted)"};
  auto cell = [&](const std::string& name) -> const std::string* {
    const auto column = columns.find(name);
    if (column == columns.end() || column->second >= row.size()) return nullptr;
    return &row[column->second];
  };
  record_data data;
  const auto text = [&](const char* name, std::optional<std::string>& into) {
    if (const std::string* value = cell(name)) into = *value;
  };
  text("Nombre", data.Nombre);
  text("N_Install", data.N_Install);
  text("N_Exe", data.N_Exe);
  text("Dir_P", data.Dir_P);
  text("N_Img", data.N_Img);
  for (int line = 1; line <= COMMENT_LINES; ++line) {
    const std::string* value = cell("Comentario_" + std::to_string(line));
    if (!value) break;
    if (!data.Comentario) data.Comentario.emplace();
    data.Comentario->push_back(*value);
  }
  for (std::size_t bit = 0; bit < typo_flag_names.size(); ++bit)
    if (const std::string* value = cell(typo_flag_names[bit]))
      data.typo_flags[bit] = flag_of(*value, where + typo_flag_names[bit]);
  for (std::size_t bit = 0; bit < alt_install_names.size(); ++bit)
    if (const std::string* value = cell(alt_install_names[bit]))
      data.alt_install[bit] = flag_of(*value, where + alt_install_names[bit]);
  if (const std::string* value = cell("Tipo_de_Programa"))
    data.Tipo_de_Programa = number_of(*value, where + "Tipo_de_Programa");
  // An empty method cell is a record without a method, as the editor's "NO I".
  if (const std::string* value = cell("method"))
    data.method = number_of(*value, where + "method").value_or(0);
  if (const std::string* value = cell("raw")) {
    data.raw = bytes_of_hex(*value);
    if (!data.raw) throw csv_error_text{where + "raw: must be hexadecimal digits"};
  }
  return data;
}

}  // namespace

std::string export_csv(const catalog_image& image, bool raw) {
  std::string out;
  put_row(out, csv_columns(raw));
  for (int64_t index = 0; index < image.complete_records(); ++index)
    put_row(out, record_row(image, index, raw));
  return out;
}

// Spreadsheets save UTF-8 with a byte order mark in front; it is no part of the first column's
// name.
std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  return text.substr(0, mark.size()) == mark ? text.substr(mark.size()) : text;
}

// A column the import does not know, or one named twice, would be dropped without a word and
// its values lost: such a header is refused instead.
std::optional<std::string> header_fault(const std::vector<std::string>& names) {
  const std::vector<std::string> known = csv_columns(true);
  std::map<std::string, std::size_t> seen;
  for (const std::string& name : names) {
    if (std::find(known.begin(), known.end(), name) == known.end())
      return "column \"" + name + "\": not a column the import knows";
    if (++seen[name] == 2) return "column \"" + name + "\": named twice";
  }
  return std::nullopt;
}

std::optional<catalog_data> data_from_csv(std::string_view text, std::string* error) {
  text = without_byte_order_mark(text);
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    *error = "out of memory";
    return std::nullopt;
  }
  csv_set_space_func(&parser, never_blank);
  csv_rows parsed;
  const bool read_all =
      csv_parse(&parser, text.data(), text.size(), on_field, on_row_end, &parsed) == text.size() &&
      csv_fini(&parser, on_field, on_row_end, &parsed) == 0;
  const std::string parse_error = read_all ? "" : csv_strerror(csv_error(&parser));
  csv_free(&parser);
  if (!read_all) {
    *error = "not CSV: " + parse_error;
    return std::nullopt;
  }
  std::erase_if(parsed.rows, [](const std::vector<std::string>& row) { return row.empty(); });
  if (parsed.rows.empty()) {
    *error = "the CSV data has no header row naming its columns";
    return std::nullopt;
  }
  if (const auto fault = header_fault(parsed.rows[0])) {
    *error = *fault;
    return std::nullopt;
  }
  std::map<std::string, std::size_t> columns;
  for (std::size_t i = 0; i < parsed.rows[0].size(); ++i) columns.emplace(parsed.rows[0][i], i);
  try {
    catalog_data data;
    for (std::size_t row = 1; row < parsed.rows.size(); ++row)
      data.records.push_back(record_from_row(columns, parsed.rows[row], row - 1));
    return data;
  } catch (const csv_error_text& failure) {
    *error = failure.text;
    return std::nullopt;
  }
}
