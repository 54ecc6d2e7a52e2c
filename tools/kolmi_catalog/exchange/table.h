// A catalog as a table of one row a record, the shape CSV files and spreadsheet workbooks share:
// the columns, the cells of a record, and a record from the cells of a row.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_format.h"
#include "catalog/install_methods.h"
#include "catalog/record_fields.h"
#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

// A refusal of the data, carried out of a reader to its caller's error text.
struct exchange_error {
  std::string text;
};

// What a cell holds: a workbook types its cells by it, CSV guards its texts by it.
enum class cell_kind { text, number, flag };

struct table_column {
  std::string name;
  cell_kind kind;
};

// Every column, in the order export writes them: `number`, the fields of RECORD_FIELDS by their
// columns, and `raw` only when asked for. Data of several catalogs has a column `file` in front
// of them.
const std::vector<table_column>& table_columns(bool raw);
extern const table_column file_column;

// Hands the cells of record `index`, in table_columns(raw)'s order, to `cells` as what they are,
// so that each format writes them its own way with no text made in between:
//   text(field, width)   a field's code page 437 bytes, up to its terminator
//   name(text)           a text of the tool's own, in UTF-8 (the method's name)
//   number(value)        a whole number; none() for a record without a method
//   flag(set)            a bit
//   bytes(data, count)   the record's raw bytes, only with `raw`
template <typename Cells>
void visit_record_cells(const catalog_image& image, int64_t index, bool raw, Cells& cells) {
  const uint8_t* record = image.record_bytes(index);
  const install_method* method =
      install_method_of(decode_alt_install(record[offsetof(CD_FILE, Alt_Install)]));
  cells.number(index + 1);
  for (const std::size_t at : FIELDS_BY_COLUMN) {
    const record_field& field = RECORD_FIELDS[at];
    switch (field.kind) {
      case field_kind::text:
        cells.text(text_in(record, field), field.width);
        break;
      case field_kind::comment_line:
        for (std::size_t line = 0; line < COMMENT_LINES; ++line)
          cells.text(text_in(record, field, line), field.width);
        break;
      case field_kind::number:
        cells.number(bits_in(record, field));
        break;
      case field_kind::flag:
        cells.flag(bits_in(record, field) != 0);
        break;
      case field_kind::method:
        if (method)
          cells.number(method->digit);
        else
          cells.none();
        break;
      case field_kind::method_name:
        cells.name(method ? method->name : "");
        break;
    }
  }
  if (raw) cells.bytes(record, LSJ);
}

// The cells of record `index` as texts: UTF-8, numbers in decimal digits (empty for a record
// without a method), flags as "true" or "false". The row's strings keep their room from one
// record to the next.
void record_cells(const catalog_image& image, int64_t index, bool raw,
                  std::vector<std::string>& row);

// The columns a header row names, checked: a column the import does not know, or one named twice,
// would be dropped without a word and its values lost, so such a header is refused.
class table_reader {
 public:
  static std::optional<table_reader> from_header(const std::vector<std::string>& names,
                                                 std::string* error);
  // Reads the record of a row, the `index`th (from 0), into `record`, whose texts keep their
  // room from one row to the next; cells past the row's end are not given. With
  // `formula_guarded`, a text that starts with an apostrophe loses it, as the CSV export put it
  // there. Throws exchange_error.
  void read(std::span<const std::string_view> cells, std::size_t index, bool formula_guarded,
            record_data& record) const;
  std::size_t column_count() const { return column_of_cell_.size(); }
  // The column of a row's `cell`th cell; null for a cell beyond the named columns.
  const table_column* column_of_cell(std::size_t cell) const;

 private:
  std::vector<std::size_t> column_of_cell_;  // index into table_columns(true)
  std::vector<std::optional<std::size_t>> cell_of_column_;
};

// The file name without its folder, in lower case, as catalogs are matched by.
std::string catalog_key(std::string_view file);

// Gathers the records a reader reads into its catalog_data, or into `builder` when there is one
// (see read_options): from data that names the catalog of each record, only those of `catalog`.
// It stops the reading at the first record beyond the editor's limit, and refuses data that
// names other catalogs only.
class record_collector {
 public:
  record_collector(const std::string& catalog, catalog_builder* builder)
      : key_(catalog_key(catalog)), builder_(builder) {}
  void add(const record_data& record, catalog_data& data);  // throws exchange_error
  void finish(const catalog_data& data) const;              // throws exchange_error
  std::size_t records(const catalog_data& data) const {
    return builder_ ? builder_->records() : data.records.size();
  }

 private:
  std::string key_;
  catalog_builder* builder_;
  std::vector<std::string> others_;
};

// A spreadsheet would run a text that starts with one of these as a formula.
bool starts_like_formula(std::string_view text);
