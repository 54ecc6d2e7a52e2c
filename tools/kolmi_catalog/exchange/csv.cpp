// Catalogs as CSV: written with guards against spreadsheet formulas, read in any dialect.
#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <string_view>

#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/table.h"
#include "tools/kolmi_catalog/exchange/field_text.h"

namespace {

// A spreadsheet runs a text cell that starts with = + - @ (or a tab or a carriage return) as a
// formula: such a text gets an apostrophe in front, the usual guard, and so does a text that
// starts with an apostrophe itself, so that the import can take exactly one away again.
bool needs_guard(std::string_view text) {
  return starts_like_formula(text) || (!text.empty() && text.front() == '\'');
}

// Writes rows straight into the export's buffer, every value quoted (RFC 4180) and each row
// ended by CRLF; the cells of a record come from visit_record_cells.
class csv_writer {
 public:
  csv_writer(text_output& out, char separator) : out_(out), separator_(separator) {}

  // A text of the tool's own or of the command line; `guarded` gives it the formula guard.
  void value(std::string_view text, bool guarded) {
    char* to = start(2 * text.size() + 1);
    if (guarded) *to++ = '\'';
    for (const char c : text) {
      if (c == '"') *to++ = '"';
      *to++ = c;
    }
    end(to);
  }
  void end_row() {
    out_.append("\r\n");
    first_ = true;
  }

  void text(const char* field, std::size_t width) {
    char* to = start(field_text_room(width) + 1);
    if (field_needs_formula_guard(field)) *to++ = '\'';
    end(put_field_text(to, field, width, text_quoting::csv));
  }
  void name(std::string_view text) { value(text, needs_guard(text)); }
  void number(int64_t value) {
    char* to = start(24);
    end(std::to_chars(to, to + 24, value).ptr);
  }
  void none() { end(start(0)); }
  void flag(bool set) { value(set ? "true" : "false", false); }
  void bytes(const uint8_t* data, std::size_t count) {
    end(put_hex(start(2 * count), data, count));
  }

 private:
  // The separator in front of every value but a row's first, and the opening quote; room for
  // `count` bytes of the value and the closing quote behind them.
  char* start(std::size_t count) {
    char* to = out_.room(count + 3);
    if (!first_) *to++ = separator_;
    *to++ = '"';
    first_ = false;
    return to;
  }
  void end(char* to) {
    *to++ = '"';
    out_.wrote(to);
  }

  text_output& out_;
  char separator_;
  bool first_ = true;
};

// One CSV row after another: RFC 4180 quoting, with CRLF, LF or CR line ends. The values are
// views into the text, or into copies of those that double a quote; line numbers are counted only
// for a refusal.
class csv_rows {
 public:
  csv_rows(std::string_view text, char separator) : text_(text), separator_(separator) {}

  // The next row that holds anything into `cells`, valid until the next call; false at the end.
  // Throws exchange_error for a quote that is never closed or is followed by more of the value.
  bool next(std::vector<std::string_view>& cells) {
    while (at_ < text_.size()) {
      const std::size_t row_start = at_;
      cells.clear();
      std::size_t copies = 0;
      bool row_ended = false;
      while (!row_ended) {
        std::string_view cell;
        row_ended = read_value(cell, row_start, copies);
        cells.push_back(cell);
      }
      if (cells.size() > 1 || !cells[0].empty() || quoted_) return true;  // an empty line holds nothing
    }
    return false;
  }

 private:
  // Reads one value and what ends it; true when a line end or the text's end ends the row.
  bool read_value(std::string_view& cell, std::size_t row_start, std::size_t& copies) {
    quoted_ = at_ < text_.size() && text_[at_] == '"';
    if (quoted_) {
      std::string* copy = nullptr;
      std::size_t from = ++at_;
      for (;;) {
        const std::size_t quote = text_.find('"', at_);
        if (quote == std::string_view::npos)
          throw exchange_error{"not CSV: line " + std::to_string(line_at(row_start)) +
                               ": a quoted value is never closed"};
        at_ = quote + 1;
        if (at_ < text_.size() && text_[at_] == '"') {  // a doubled quote stands for one
          if (!copy) {
            if (copies == copies_.size()) copies_.emplace_back();
            copy = &copies_[copies++];
            copy->clear();
          }
          copy->append(text_.substr(from, at_ - from));
          from = ++at_;
          continue;
        }
        if (copy) {
          copy->append(text_.substr(from, quote - from));
          cell = *copy;
        } else {
          cell = text_.substr(from, quote - from);
        }
        break;
      }
      if (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\r' &&
          text_[at_] != '\n')
        throw exchange_error{"not CSV: line " + std::to_string(line_at(at_)) +
                             ": a closing quote is followed by more of the value"};
    } else {
      const std::size_t start = at_;
      while (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\r' &&
             text_[at_] != '\n')
        ++at_;
      cell = text_.substr(start, at_ - start);
    }
    if (at_ >= text_.size()) return true;
    if (text_[at_] == separator_) {
      ++at_;
      return false;
    }
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    return true;
  }

  // The line `at` lies on: one more than the line ends in front of it, a CR LF pair counting once.
  std::size_t line_at(std::size_t at) const {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
      if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
        ++line;
    return line;
  }

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  bool quoted_ = false;
  std::deque<std::string> copies_;  // a deque, so that the views into earlier ones stay valid
};

constexpr std::array<char, 3> SEPARATORS = {',', ';', '\t'};

std::vector<std::string> header_names(std::string_view text, char separator) {
  csv_rows rows(text, separator);
  std::vector<std::string_view> cells;
  if (!rows.next(cells)) return {};
  return {cells.begin(), cells.end()};
}

// The separator of the header line: the one that splits it into names the import knows, as the
// export's and a spreadsheet's comma, semicolon or tab styles do; else the one it holds most of.
char found_separator(std::string_view text) {
  const std::size_t line_end = std::min(text.find_first_of("\r\n"), text.size());
  const std::string_view first_line = text.substr(0, line_end);
  std::string ignored;
  for (const char separator : SEPARATORS) {
    try {
      const std::vector<std::string> names = header_names(first_line, separator);
      if (names.size() > 1 && table_reader::from_header(names, &ignored)) return separator;
    } catch (const exchange_error&) {  // quoted names that this separator does not split
    }
  }
  char most = ',';
  std::size_t most_count = 0;
  for (const char separator : SEPARATORS) {
    const auto count =
        static_cast<std::size_t>(std::count(first_line.begin(), first_line.end(), separator));
    if (count > most_count) most = separator, most_count = count;
  }
  return most;
}

}  // namespace

void export_csv(const std::vector<named_catalog>& catalogs, bool raw, const csv_style& style,
                text_output& out) {
  const bool named = catalogs.size() > 1;
  if (style.byte_order_mark) out.append("\xEF\xBB\xBF");
  csv_writer csv(out, style.separator);
  if (named) csv.value(file_column.name, false);
  for (const table_column& column : table_columns(raw)) csv.value(column.name, false);
  csv.end_row();
  for (const named_catalog& catalog : catalogs) {
    const bool file_guarded = needs_guard(catalog.file);
    for (int64_t index = 0; index < catalog.image->complete_records(); ++index) {
      if (named) csv.value(catalog.file, file_guarded);
      visit_record_cells(*catalog.image, index, raw, csv);
      csv.end_row();
    }
  }
}

// Spreadsheets save UTF-8 with a byte order mark in front; it is no part of the first column's
// name.
static std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  return text.substr(0, mark.size()) == mark ? text.substr(mark.size()) : text;
}

std::optional<catalog_data> data_from_csv(std::string_view text, std::string* error,
                                          const read_options& options) {
  text = without_byte_order_mark(text);
  try {
    csv_rows rows(text, options.separator.value_or(found_separator(text)));
    std::vector<std::string_view> cells;
    if (!rows.next(cells))
      throw exchange_error{"the CSV data has no header row naming its columns"};
    const auto reader = table_reader::from_header({cells.begin(), cells.end()}, error);
    if (!reader) return std::nullopt;
    catalog_data data;
    // Room for a record a line, at most the most records there can be: the records are not
    // moved as they come.
    if (!options.builder) {
      const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
      data.records.reserve(std::min(lines, static_cast<std::size_t>(MOST_CATALOG_RECORDS)));
    }
    record_collector collector(options.catalog, options.builder);
    record_data record;
    for (std::size_t row = 0; rows.next(cells); ++row) {
      reader->read(cells, row, true, record);
      collector.add(record, data);
    }
    collector.finish(data);
    return data;
  } catch (const exchange_error& failure) {
    *error = failure.text;
    return std::nullopt;
  }
}
