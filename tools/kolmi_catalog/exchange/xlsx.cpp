// Workbooks for spreadsheet work: every text in a cell typed as text, so that no spreadsheet
// turns a text that looks like a number, a date, a flag or a formula into one; flags as booleans
// and numbers as numbers. Written with libxlsxwriter; read by streaming the worksheet's XML out
// of the zip container (workbook_container.h), so that a whole catalog is never held twice.
#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/table.h"
#include "tools/kolmi_catalog/exchange/workbook_container.h"

namespace {

// A workbook holds a control character as _xHHHH_, and so a text that holds such a sequence
// itself escapes its underscore as _x005F_.
bool is_escape_at(std::string_view text, std::size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
    return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

std::string escaped_underscores(const std::string& text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_escape_at(text, i)) out += "_x005F";
    out += text[i];
  }
  return out;
}

void unescape_in_place(std::string& text) {
  if (text.find("_x") == std::string::npos) return;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_escape_at(text, i)) {
      out += text[i++];
      continue;
    }
    const auto code = static_cast<char32_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {  // any other character a writer chose to escape
      char32_t c = code;
      if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
      } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      }
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    i += 7;
  }
  text = std::move(out);
}

std::filesystem::path scratch_workbook_path() {
  std::random_device random;
  return std::filesystem::temp_directory_path() /
         ("kolmi-catalog-" + std::to_string(random()) + std::to_string(random()) + ".xlsx");
}

double column_width(const table_column& column) {
  if (column.kind != cell_kind::text) return 10;
  if (column.name == "Nombre" || column.name.starts_with("Comentario_")) return 36;
  if (column.name == "Dir_P") return 42;
  if (column.name == "method_name") return 20;
  return 11;
}

}  // namespace

bool export_xlsx_file(const std::vector<named_catalog>& catalogs, bool raw, const std::string& path,
                      std::string* error) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to the file as they are written
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  if (!workbook) {
    *error = "the workbook cannot be made in " + path;
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "catalog");
  // Text-formatted columns keep what a user types into them a text too.
  lxw_format* text = workbook_add_format(workbook);
  format_set_num_format(text, "@");
  lxw_format* heading = workbook_add_format(workbook);
  format_set_bold(heading);
  const bool named = catalogs.size() > 1;
  std::vector<table_column> columns = table_columns(raw);
  if (named) columns.insert(columns.begin(), file_column);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto column = static_cast<lxw_col_t>(i);
    worksheet_set_column(sheet, column, column, column_width(columns[i]),
                         columns[i].kind == cell_kind::text ? text : nullptr);
    worksheet_write_string(sheet, 0, column, columns[i].name.c_str(), heading);
  }
  worksheet_freeze_panes(sheet, 1, 0);
  std::vector<std::string> row;
  lxw_row_t at = 0;
  for (const named_catalog& catalog : catalogs) {
    for (int64_t index = 0; index < catalog.image->complete_records(); ++index) {
      record_cells(*catalog.image, index, raw, row);
      if (named) row.insert(row.begin(), catalog.file);
      ++at;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto column = static_cast<lxw_col_t>(i);
        switch (columns[i].kind) {
          case cell_kind::text:
            worksheet_write_string(sheet, at, column, escaped_underscores(row[i]).c_str(), text);
            break;
          case cell_kind::number:
            if (!row[i].empty())
              worksheet_write_number(sheet, at, column, std::stod(row[i]), nullptr);
            break;
          case cell_kind::flag:
            worksheet_write_boolean(sheet, at, column, row[i] == "true", nullptr);
            break;
        }
      }
    }
  }
  const lxw_error closed = workbook_close(workbook);
  if (closed != LXW_NO_ERROR) {
    *error = std::string("the workbook cannot be written: ") + lxw_strerror(closed);
    return false;
  }
  return true;
}

namespace {

// --- reading ---

// No cell of a catalog's table holds more: its longest is a record's raw bytes, 2518 digits. A
// cell beyond it is refused as soon as it passes it, whatever the part still holds.
constexpr std::size_t MOST_CELL_BYTES = std::size_t{64} << 10;
// A workbook has at most 16384 columns, XFD.
constexpr std::size_t MOST_COLUMNS = 16384;

const std::string WORKBOOK_PART = "xl/workbook.xml";
const std::string RELATIONS_PART = "xl/_rels/workbook.xml.rels";
const std::string SHARED_TEXTS_PART = "xl/sharedStrings.xml";

// The worksheet the workbook lists first, and where its container keeps it.
struct first_sheet_finder final : part_reader {
  std::string id;
  void start(std::string_view element, const char* const* attributes) override {
    if (element == "sheet" && id.empty())
      if (const char* rid = attribute_of(attributes, "id")) id = rid;
  }
  void end(std::string_view) override {}
  void characters(std::string_view) override {}
};

struct relation_finder final : part_reader {
  explicit relation_finder(std::string wanted) : id(std::move(wanted)) {}
  std::string id, target;
  void start(std::string_view element, const char* const* attributes) override {
    const char* which = attribute_of(attributes, "Id");
    if (element == "Relationship" && which && id == which)
      if (const char* where = attribute_of(attributes, "Target")) target = where;
  }
  void end(std::string_view) override {}
  void characters(std::string_view) override {}
};

// The texts the cells name by number; phonetic readings (rPh) are no part of them.
class shared_texts_reader final : public part_reader {
 public:
  // More texts, or more text, than the cells of the largest catalog's table hold is no catalog's,
  // however small the packed file: unpacking them would only fill the memory.
  static constexpr std::size_t MOST_TEXTS = (MOST_CATALOG_RECORDS + 1) * 64;
  static constexpr std::size_t MOST_BYTES = std::size_t{256} << 20;

  std::vector<std::string> texts;

  void start(std::string_view element, const char* const*) override {
    if (element == "si") {
      if (texts.size() == MOST_TEXTS)
        throw exchange_error{"not a catalog's workbook: " + SHARED_TEXTS_PART +
                             " holds more than " + std::to_string(MOST_TEXTS) +
                             " texts, more than a catalog's cells"};
      texts.emplace_back();
    }
    if (element == "rPh") ++phonetic_depth_;
    if (element == "t" && !phonetic_depth_ && !texts.empty()) in_text_ = true;
  }
  void end(std::string_view element) override {
    if (element == "t") in_text_ = false;
    if (element == "rPh") --phonetic_depth_;
    if (element == "si") unescape_in_place(texts.back());
  }
  void characters(std::string_view text) override {
    if (!in_text_) return;
    if (texts.back().size() + text.size() > MOST_CELL_BYTES)
      throw exchange_error{"not a catalog's workbook: " + SHARED_TEXTS_PART + ": text " +
                           std::to_string(texts.size() - 1) + " holds more than " +
                           std::to_string(MOST_CELL_BYTES) + " bytes, more than any cell of a " +
                           "catalog"};
    bytes_ += text.size();
    if (bytes_ > MOST_BYTES)
      throw exchange_error{"not a catalog's workbook: its texts are too long"};
    texts.back().append(text);
  }

 private:
  std::size_t bytes_ = 0;
  bool in_text_ = false;
  int phonetic_depth_ = 0;
};

std::size_t column_of_reference(const char* reference, std::size_t next) {
  if (!reference) return next;
  std::size_t column = 0;
  bool any = false;
  for (const char* c = reference; *c >= 'A' && *c <= 'Z' && column <= MOST_COLUMNS; ++c, any = true)
    column = column * 26 + static_cast<std::size_t>(*c - 'A' + 1);
  return any ? column - 1 : next;
}

// The name a spreadsheet shows for a cell: its column's letters and its row's number.
std::string cell_name(std::size_t column, std::size_t row) {
  std::string letters;
  for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
  return letters + std::to_string(row);
}

// Whole numbers a spreadsheet stored as 3 or 3.0 both read as 3; any other number as written
// (one too large for a whole number of the catalog's, such as 1e300, included).
void put_number_text(std::string& cell, const std::string& value) {
  double number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, fault] = std::from_chars(value.data(), end, number);
  if (fault == std::errc{} && stop == end && std::fabs(number) < 1e15 &&
      std::trunc(number) == number) {
    char digits[24];
    cell.assign(digits,
                std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(number)).ptr);
  } else {
    cell.assign(value);
  }
}

// The rows of the worksheet: the first names the columns, every later one that holds a value is
// a record.
class sheet_reader final : public part_reader {
 public:
  sheet_reader(const std::vector<std::string>& shared, const read_options& options)
      : shared_(shared), collector_(options.catalog, options.builder) {}

  void start(std::string_view element, const char* const* attributes) override {
    if (element == "row") {
      for (std::string& cell : cells_) cell.clear();
      row_width_ = 0;
      column_ = 0;
      row_has_value_ = false;
      const char* number = attribute_of(attributes, "r");
      row_number_ = number ? std::strtoul(number, nullptr, 10) : row_number_ + 1;
    } else if (element == "c") {
      column_ = column_of_reference(attribute_of(attributes, "r"), column_);
      if (column_ >= MOST_COLUMNS)
        throw exchange_error{"not a workbook: a cell beyond its last column"};
      const char* kind = attribute_of(attributes, "t");
      type_ = kind ? kind : "n";
      value_.clear();
      formula_.reset();
    } else if (element == "rPh") {
      ++phonetic_depth_;
    } else if ((element == "v" || element == "t") && !phonetic_depth_) {
      collecting_ = &value_;
    } else if (element == "f") {
      formula_.emplace();
      collecting_ = &*formula_;
    }
  }

  void end(std::string_view element) override {
    if (element == "v" || element == "t" || element == "f") {
      collecting_ = nullptr;
    } else if (element == "rPh") {
      --phonetic_depth_;
    } else if (element == "c") {
      end_cell();
    } else if (element == "row" && row_has_value_) {
      end_row();
    }
  }

  void characters(std::string_view text) override {
    if (!collecting_) return;
    if (collecting_->size() + text.size() > MOST_CELL_BYTES)
      throw exchange_error{"not a catalog's workbook: " + cell_text() + " holds more than " +
                           std::to_string(MOST_CELL_BYTES) + " bytes, more than any cell of a " +
                           "catalog"};
    collecting_->append(text);
  }

  // The data of the rows read; throws for a worksheet without the header row.
  catalog_data finish() {
    if (!reader_) throw exchange_error{"the worksheet has no header row naming its columns"};
    collector_.finish(data_);
    return std::move(data_);
  }

 private:
  // The cell for a refusal: its record and column where it is past the header row.
  std::string cell_text() const {
    const table_column* column = reader_ ? reader_->column_of_cell(column_) : nullptr;
    return (column ? "record " + std::to_string(records_ + 1) + ": " + column->name + ": " : "") +
           "cell " + cell_name(column_, row_number_);
  }

  void end_cell() {
    if (column_ >= cells_.size()) cells_.resize(column_ + 1);
    std::string& cell = cells_[column_];
    const table_column* column = reader_ ? reader_->column_of_cell(column_) : nullptr;
    const cell_kind kind = column ? column->kind : cell_kind::text;
    if (formula_ && kind == cell_kind::text) {
      put_formula_text(cell);
    } else if (formula_ && value_.empty()) {
      throw exchange_error{cell_text() + " holds a formula without a computed value, where its " +
                           "column needs a value: save the workbook with the values computed, or "
                           "type the value in"};
    } else if (type_ == "e") {
      throw exchange_error{cell_text() + " holds the spreadsheet's error " + value_ +
                           " in place of a value"};
    } else if (type_ == "s") {
      cell.assign(shared_text());
    } else if (type_ == "b") {
      // A flag in a text column is the text the spreadsheet shows for it.
      const bool text = kind == cell_kind::text;
      cell.assign(value_ == "1"   ? (text ? "TRUE" : "true")
                  : value_ == "0" ? (text ? "FALSE" : "false")
                                  : value_);
    } else if (type_ == "inlineStr" || type_ == "str") {
      cell.assign(value_);
      unescape_in_place(cell);
    } else if (type_ == "n") {
      put_number_text(cell, value_);
    } else {
      cell.assign(value_);
    }
    row_has_value_ = row_has_value_ || !cell.empty();
    row_width_ = std::max(row_width_, column_ + 1);
    ++column_;
  }

  // A text that starts with "=" is what pandas and openpyxl save as a formula, without its value:
  // in a text column, a formula is read as its own text. A formula shared from another cell
  // leaves its text to that cell, where the import cannot rebuild it.
  void put_formula_text(std::string& cell) {
    if (formula_->empty())
      throw exchange_error{cell_text() + " holds a formula whose text is another cell's (a " +
                           "shared formula); the import reads a formula in a text column as its "
                           "text: type the text in, or save the workbook with one formula a cell"};
    cell.assign("=").append(*formula_);
    ++data_.formula_texts;
  }

  const std::string& shared_text() const {
    std::size_t index = 0;
    const char* end = value_.data() + value_.size();
    const auto [stop, fault] = std::from_chars(value_.data(), end, index);
    const std::string cell = cell_text();
    if (value_.empty() || fault != std::errc{} || stop != end)
      throw exchange_error{"not a workbook: " + cell + " names its text by \"" + value_ +
                           "\", which is no number"};
    if (index >= shared_.size())
      throw exchange_error{"not a workbook: " + cell + " names text " + value_ + ", which " +
                           SHARED_TEXTS_PART + " does not hold"};
    return shared_[index];
  }

  void end_row() {
    if (!reader_) {
      cells_.resize(row_width_);
      std::string error;
      reader_ = table_reader::from_header(cells_, &error);
      if (!reader_) throw exchange_error{error};
      return;
    }
    // An empty cell is an empty text, as a spreadsheet leaves it.
    const std::size_t count = std::max(row_width_, reader_->column_count());
    if (cells_.size() < count) cells_.resize(count);
    views_.assign(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(count));
    reader_->read(views_, records_++, false, record_);
    collector_.add(record_, data_);
  }

  const std::vector<std::string>& shared_;
  record_collector collector_;
  std::optional<table_reader> reader_;  // once the header row is read
  catalog_data data_;
  std::size_t records_ = 0;              // the rows read after the header
  std::vector<std::string> cells_;       // of the row, by column; they keep their room
  std::vector<std::string_view> views_;  // of cells_, as the table reader takes them
  record_data record_;
  std::size_t row_number_ = 0;  // as the spreadsheet shows it, from 1
  std::size_t row_width_ = 0;   // the columns up to the row's last cell
  std::size_t column_ = 0;      // of the cell being read, from 0
  bool row_has_value_ = false;
  std::string* collecting_ = nullptr;  // the value, the inline text or the formula being read
  int phonetic_depth_ = 0;
  std::string type_;  // of the cell being read: its t attribute, n (a number) by default
  std::string value_;
  std::optional<std::string> formula_;  // of the cell being read, without its "="
};

std::string sheet_part(workbook_container& workbook) {
  first_sheet_finder sheet;
  workbook.read(WORKBOOK_PART, sheet);
  relation_finder relation(sheet.id);
  workbook.read(RELATIONS_PART, relation);
  if (relation.target.empty()) throw exchange_error{"not a workbook: it lists no worksheet"};
  // Targets are relative to xl/, or absolute within the container.
  return relation.target.front() == '/' ? relation.target.substr(1) : "xl/" + relation.target;
}

}  // namespace

std::optional<std::string> export_xlsx(const std::vector<named_catalog>& catalogs, bool raw,
                                       std::string* error) {
  const std::filesystem::path path = scratch_workbook_path();
  const bool written = export_xlsx_file(catalogs, raw, utf8_of(path), error);
  std::string bytes;
  if (written) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (!written) return std::nullopt;
  return bytes;
}

std::optional<catalog_data> data_from_xlsx(std::string_view bytes, std::string* error,
                                           const read_options& options) {
  try {
    workbook_container workbook(bytes);
    shared_texts_reader shared;
    if (workbook.holds(SHARED_TEXTS_PART)) workbook.read(SHARED_TEXTS_PART, shared);
    sheet_reader sheet(shared.texts, options);
    workbook.read(sheet_part(workbook), sheet);
    return sheet.finish();
  } catch (const exchange_error& failure) {
    *error = failure.text;
    return std::nullopt;
  }
}
