// A catalog as a table of one row a record, as CSV files and workbooks share it.
#include "tools/kolmi_catalog/exchange/table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "catalog/catalog_format.h"
#include "catalog/record_fields.h"
#include "tools/kolmi_catalog/exchange/text_encoding.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

// Where the columns behind the fields' stand in table_columns(true).
constexpr std::size_t NUMBER = 0, RAW = TABLE_COLUMNS, FILE_NAME = RAW + 1;

// The fields in the order a row's values are read, which is the order their refusals rank in: a
// row that breaks several limits is refused for the first of them, the texts and flags before
// the category and the method.
constexpr std::array<std::size_t, RECORD_FIELDS.size()> FIELDS_AS_REFUSED = [] {
  const auto read_first = [](const record_field& field) {
    return field.kind == field_kind::text || field.kind == field_kind::comment_line ||
           field.kind == field_kind::flag;
  };
  std::array<std::size_t, RECORD_FIELDS.size()> order{};
  std::size_t next = 0;
  for (const bool first : {true, false})
    for (std::size_t at = 0; at < RECORD_FIELDS.size(); ++at)
      if (read_first(RECORD_FIELDS[at]) == first) order[next++] = at;
  return order;
}();

cell_kind cell_kind_of(const record_field& field) {
  switch (field.kind) {
    case field_kind::number:
    case field_kind::method:
      return cell_kind::number;
    case field_kind::flag:
      return cell_kind::flag;
    default:
      return cell_kind::text;
  }
}

std::vector<table_column> make_columns(bool raw) {
  std::vector<table_column> columns = {{"number", cell_kind::number}};
  for (const std::size_t at : FIELDS_BY_COLUMN) {
    const record_field& field = RECORD_FIELDS[at];
    if (field.kind != field_kind::comment_line) {
      columns.push_back({std::string(field.name), cell_kind_of(field)});
      continue;
    }
    for (std::size_t line = 1; line <= COMMENT_LINES; ++line)
      columns.push_back({std::string(field.name) + "_" + std::to_string(line), cell_kind::text});
  }
  if (raw) columns.push_back({"raw", cell_kind::text});
  return columns;
}

void put_number(std::string& cell, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  cell.assign(digits, end);
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Spreadsheets write the flags back as TRUE and FALSE, or in their own language's words.
// Where a value stands, for its refusal; made only then, as every cell of every row is read.
struct cell_place {
  std::size_t index;
  std::string_view column;
  std::string text() const {
    return "record " + std::to_string(index + 1) + ": " + std::string(column);
  }
};

std::optional<bool> flag_of(std::string_view value, const cell_place& where) {
  if (value.empty()) return std::nullopt;
  if (value == "true") return true;  // as the export writes them, without a lower-case copy
  if (value == "false") return false;
  const std::string lower = lower_case(value);
  if (lower == "true" || lower == "1" || lower == "verdadero") return true;
  if (lower == "false" || lower == "0" || lower == "falso") return false;
  throw exchange_error{where.text() + ": must be true or false"};
}

// A whole number; a spreadsheet may write one as 3.0 or 3E+00.
std::optional<int64_t> number_of(std::string_view value, const cell_place& where) {
  if (value.empty()) return std::nullopt;
  int64_t whole = 0;
  const char* end = value.data() + value.size();
  const auto [stop, fault] = std::from_chars(value.data(), end, whole);
  if (fault == std::errc{} && stop == end) return whole;
  double number = 0;
  const auto [real_stop, real_fault] = std::from_chars(value.data(), end, number);
  if (real_fault == std::errc{} && real_stop == end && std::trunc(number) == number &&
      std::fabs(number) < 1e15)
    return static_cast<int64_t>(number);
  throw exchange_error{where.text() + ": must be a whole number"};
}

std::optional<int> small_number_of(std::string_view value, const cell_place& where) {
  const auto number = number_of(value, where);
  if (!number) return std::nullopt;
  if (*number < INT32_MIN || *number > INT32_MAX)
    throw exchange_error{where.text() + ": must be a small whole number"};
  return static_cast<int>(*number);
}

// A header whose first name starts with a byte order mark turned into text: the whole file went
// through a program that read it in another character set, or that added a second mark.
std::optional<std::string> byte_order_mark_refusal(const std::string& first) {
  const std::string column = "column \"" + first + "\": ";
  if (first.starts_with(BYTE_ORDER_MARK_AS_LATIN1))
    return column + "the data starts with its byte order mark read as the text \"" +
           std::string(BYTE_ORDER_MARK_AS_LATIN1) +
           "\": a program read the UTF-8 file in the Windows code page (Latin-1 or cp1252) and "
           "saved what it read, its accented letters too. Open the export as UTF-8 (in a "
           "spreadsheet's text import, the character set Unicode (UTF-8)), or import it as it was "
           "exported";
  if (first.starts_with(BYTE_ORDER_MARK))
    return column +
           "the data starts with two byte order marks, the second read as text: save "
           "the file again with one, or none";
  return std::nullopt;
}

// Every column a header may name.
const std::vector<table_column>& known_columns() {
  static const std::vector<table_column> known = [] {
    std::vector<table_column> columns = make_columns(true);
    columns.push_back(file_column);
    return columns;
  }();
  return known;
}

}  // namespace

const table_column file_column = {"file", cell_kind::text};

const std::vector<table_column>& table_columns(bool raw) {
  static const std::vector<table_column> with_raw = make_columns(true);
  static const std::vector<table_column> without_raw = make_columns(false);
  return raw ? with_raw : without_raw;
}

namespace {

// The cells of a record as texts, one string a cell.
class cell_texts {
 public:
  explicit cell_texts(std::vector<std::string>& row) : row_(row) {}
  void text(const char* field, std::size_t width) {
    std::string& cell = next();
    cell.clear();
    append_field_utf8(cell, field, width);
  }
  void name(std::string_view text) { next().assign(text); }
  void number(int64_t value) { put_number(next(), value); }
  void none() { next().clear(); }
  void flag(bool set) { next() = set ? "true" : "false"; }
  void bytes(const uint8_t* data, std::size_t count) { next() = hex_of(data, count); }

 private:
  std::string& next() { return row_[cell_++]; }
  std::vector<std::string>& row_;
  std::size_t cell_ = 0;
};

}  // namespace

void record_cells(const catalog_image& image, int64_t index, bool raw,
                  std::vector<std::string>& row) {
  row.resize(table_columns(raw).size());
  cell_texts cells(row);
  visit_record_cells(image, index, raw, cells);
}

std::optional<table_reader> table_reader::from_header(const std::vector<std::string>& names,
                                                      std::string* error) {
  const std::vector<table_column>& known = known_columns();
  table_reader reader;
  reader.cell_of_column_.resize(known.size());
  if (!names.empty())
    if (const auto refusal = byte_order_mark_refusal(names.front())) {
      *error = *refusal;
      return std::nullopt;
    }
  for (std::size_t cell = 0; cell < names.size(); ++cell) {
    const auto column = std::find_if(known.begin(), known.end(), [&](const table_column& one) {
      return one.name == names[cell];
    });
    if (column == known.end()) {
      *error = "column \"" + names[cell] + "\": not a column the import knows";
      return std::nullopt;
    }
    const auto position = static_cast<std::size_t>(column - known.begin());
    if (reader.cell_of_column_[position]) {
      *error = "column \"" + names[cell] + "\": named twice";
      return std::nullopt;
    }
    reader.cell_of_column_[position] = cell;
    reader.column_of_cell_.push_back(position);
  }
  return reader;
}

const table_column* table_reader::column_of_cell(std::size_t cell) const {
  return cell < column_of_cell_.size() ? &known_columns()[column_of_cell_[cell]] : nullptr;
}

void table_reader::read(std::span<const std::string_view> cells, std::size_t index,
                        bool formula_guarded, record_data& data) const {
  // A separator left unquoted in a text splits it and moves every later value into the wrong
  // column.
  if (cells.size() > column_of_cell_.size())
    throw exchange_error{"record " + std::to_string(index + 1) + ": " +
                         std::to_string(cells.size()) + " values, but the header names " +
                         std::to_string(column_of_cell_.size()) +
                         " columns (a text with a separator must be quoted)"};
  const auto cell = [&](std::size_t column) -> const std::string_view* {
    const auto& at = cell_of_column_[column];
    return at && *at < cells.size() ? &cells[*at] : nullptr;
  };
  const auto text = [&](std::size_t column) -> std::optional<std::string_view> {
    const std::string_view* value = cell(column);
    if (!value) return std::nullopt;
    if (formula_guarded && value->starts_with('\'')) return value->substr(1);
    return *value;
  };
  const auto put = [](std::optional<std::string>& field, std::optional<std::string_view> value) {
    if (!value)
      field.reset();
    else if (field)
      field->assign(*value);
    else
      field.emplace(*value);
  };
  for (const std::size_t at : FIELDS_AS_REFUSED) {
    const record_field& field = RECORD_FIELDS[at];
    const std::string_view* value = cell(field.column);
    switch (field.kind) {
      case field_kind::text:
        put(data.text(static_cast<field_id>(at)), text(field.column));
        break;
      case field_kind::comment_line: {
        // The comment's lines up to the first column the header leaves out.
        std::size_t lines = 0;
        while (lines < COMMENT_LINES && cell(field.column + lines)) ++lines;
        if (lines == 0) {
          data.Comentario.reset();
          break;
        }
        if (!data.Comentario) data.Comentario.emplace();
        data.Comentario->resize(lines);
        for (std::size_t line = 0; line < lines; ++line)
          (*data.Comentario)[line].assign(*text(field.column + line));
        break;
      }
      case field_kind::flag:
        data.flag(field) = value ? flag_of(*value, {index, field.name}) : std::nullopt;
        break;
      case field_kind::number:
        data.Tipo_de_Programa =
            value ? small_number_of(*value, {index, field.name}) : std::optional<int>{};
        break;
      case field_kind::method:
        // An empty method cell is a record without a method, as the editor's "NO I".
        data.method = value ? small_number_of(*value, {index, field.name}).value_or(0)
                            : std::optional<int>{};
        break;
      case field_kind::method_name:
        put(data.method_name, text(field.column));
        break;
    }
  }
  const std::string_view* number = cell(NUMBER);
  data.number = number ? number_of(*number, {index, "number"}) : std::nullopt;
  const std::string_view* file = cell(FILE_NAME);
  put(data.file, file ? std::optional<std::string_view>(*file) : std::nullopt);
  if (const std::string_view* raw = cell(RAW)) {
    if (!data.raw) data.raw.emplace();
    if (!bytes_of_hex(*raw, *data.raw))
      throw exchange_error{cell_place{index, "raw"}.text() + ": must be hexadecimal digits"};
  } else {
    data.raw.reset();
  }
}

bool starts_like_formula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string catalog_key(std::string_view file) {
  const std::size_t slash = file.find_last_of("/\\");
  return lower_case(slash == std::string_view::npos ? file : file.substr(slash + 1));
}

void record_collector::add(const record_data& record, catalog_data& data) {
  if (record.file && !key_.empty() && catalog_key(*record.file) != key_) {
    if (std::find(others_.begin(), others_.end(), *record.file) == others_.end())
      others_.push_back(*record.file);
    return;
  }
  if (records(data) == static_cast<std::size_t>(MOST_CATALOG_RECORDS))
    throw exchange_error{"the editor addresses at most 32767 records; the data has more"};
  if (builder_)
    builder_->add(record);
  else
    data.records.push_back(record);
}

void record_collector::finish(const catalog_data& data) const {
  if (records(data) != 0 || others_.empty()) return;
  std::string list;
  for (const std::string& file : others_) list += (list.empty() ? "" : ", ") + file;
  throw exchange_error{"the data holds no records of " + key_ + ", only of " + list};
}
