// Workbooks for spreadsheet work: every text in a cell typed as text, so that no spreadsheet
// turns a text that looks like a number, a date, a flag or a formula into one; flags as booleans
// and numbers as numbers. Written with libxlsxwriter; read by streaming the worksheet's XML out
// of the zip container, so that a whole catalog is never held twice.
#include <expat.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/table.h"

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

bool write_workbook(const std::vector<named_catalog>& catalogs, bool raw, const std::string& path,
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

// --- reading ---

std::string local_name(const XML_Char* name) {
  const std::string_view whole(name);
  const std::size_t colon = whole.rfind(':');
  return std::string(colon == std::string_view::npos ? whole : whole.substr(colon + 1));
}

const XML_Char* attribute(const XML_Char** attributes, std::string_view name) {
  for (std::size_t i = 0; attributes[i]; i += 2)
    if (local_name(attributes[i]) == name) return attributes[i + 1];
  return nullptr;
}

// The handler of a parser whose handlers are handed the parser itself.
template <typename Handler>
Handler& handler_of(void* parser) {
  return *static_cast<Handler*>(XML_GetUserData(static_cast<XML_Parser>(parser)));
}

// Feeds one member of the zip container to an XML handler in pieces. A workbook's parts never
// declare a document type; one that does could define entities that grow or reach outside the
// file, so the part is refused at its declaration, whatever the XML library was built to allow.
template <typename Handler>
void parse_member(zip_t* archive, const std::string& name, Handler& handler) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(archive, name.c_str(), 0),
                                                         zip_fclose);
  if (!file) throw exchange_error{"not a workbook: it holds no " + name};
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
      XML_ParserCreate("UTF-8"), XML_ParserFree);
  XML_SetUserData(parser.get(), &handler);
  XML_UseParserAsHandlerArg(parser.get());
  XML_SetStartDoctypeDeclHandler(
      parser.get(), [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        XML_StopParser(static_cast<XML_Parser>(self), XML_FALSE);
      });
  XML_SetElementHandler(
      parser.get(),
      [](void* self, const XML_Char* element, const XML_Char** attributes) {
        handler_of<Handler>(self).start(local_name(element), attributes);
      },
      [](void* self, const XML_Char* element) {
        handler_of<Handler>(self).end(local_name(element));
      });
  XML_SetCharacterDataHandler(parser.get(), [](void* self, const XML_Char* text, int length) {
    handler_of<Handler>(self).characters(
        std::string_view(text, static_cast<std::size_t>(length)));
  });
  char block[1 << 16];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), block, sizeof block);
    if (got < 0) throw exchange_error{"not a workbook: " + name + " cannot be unpacked"};
    const XML_Status status = XML_Parse(parser.get(), block, static_cast<int>(got), got == 0);
    if (XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED)
      throw exchange_error{"not a workbook: " + name + " declares a document type (DOCTYPE), " +
                           "which no workbook part has"};
    if (status == XML_STATUS_ERROR)
      throw exchange_error{"not a workbook: " + name + ": line " +
                           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                           XML_ErrorString(XML_GetErrorCode(parser.get()))};
    if (got == 0) return;
  }
}

// The worksheet the workbook lists first, and where its container keeps it.
struct first_sheet_finder {
  std::string id;
  void start(const std::string& element, const XML_Char** attributes) {
    if (element == "sheet" && id.empty())
      if (const XML_Char* rid = attribute(attributes, "id")) id = rid;
  }
  void end(const std::string&) {}
  void characters(std::string_view) {}
};

struct relation_finder {
  std::string id, target;
  void start(const std::string& element, const XML_Char** attributes) {
    const XML_Char* which = attribute(attributes, "Id");
    if (element == "Relationship" && which && id == which)
      if (const XML_Char* where = attribute(attributes, "Target")) target = where;
  }
  void end(const std::string&) {}
  void characters(std::string_view) {}
};

// The texts the cells name by number; phonetic readings (rPh) are no part of them.
struct shared_strings_reader {
  // More text than the cells of the most records the editor addresses could hold is no
  // catalog's, however small the packed file: unpacking it would only fill the memory.
  static constexpr std::size_t MOST_BYTES = std::size_t{256} << 20;
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  bool in_text = false;
  int phonetic_depth = 0;
  void start(const std::string& element, const XML_Char**) {
    if (element == "si") texts.emplace_back();
    if (element == "rPh") ++phonetic_depth;
    if (element == "t" && !phonetic_depth && !texts.empty()) in_text = true;
  }
  void end(const std::string& element) {
    if (element == "t") in_text = false;
    if (element == "rPh") --phonetic_depth;
    if (element == "si") unescape_in_place(texts.back());
  }
  void characters(std::string_view text) {
    if (!in_text) return;
    bytes += text.size();
    if (bytes > MOST_BYTES)
      throw exchange_error{"not a catalog's workbook: its texts are too long"};
    texts.back().append(text);
  }
};

// A workbook has at most 16384 columns, XFD.
constexpr std::size_t MOST_COLUMNS = 16384;

std::size_t column_of_reference(const XML_Char* reference, std::size_t next) {
  if (!reference) return next;
  std::size_t column = 0;
  bool any = false;
  for (const XML_Char* c = reference; *c >= 'A' && *c <= 'Z' && column <= MOST_COLUMNS;
       ++c, any = true)
    column = column * 26 + static_cast<std::size_t>(*c - 'A' + 1);
  return any ? column - 1 : next;
}

std::string number_text(const std::string& value) {
  // Whole numbers a spreadsheet stored as 3 or 3.0 both read as 3.
  std::istringstream in(value);
  double number = 0;
  if (!(in >> number)) return value;
  const auto whole = static_cast<long long>(number);
  return static_cast<double>(whole) == number ? std::to_string(whole) : value;
}

struct sheet_reader {
  const std::vector<std::string>& shared;
  record_collector collector;
  std::optional<table_reader> reader;
  catalog_data data;
  std::size_t rows = 0;
  std::vector<std::string> cells;
  std::vector<std::string_view> views;  // of cells, as the table reader takes them
  record_data record;
  std::size_t cell_count = 0, column = 0;
  bool row_has_value = false, collecting = false;
  std::string type, value;
  std::string* error;

  void start(const std::string& element, const XML_Char** attributes) {
    if (element == "row") {
      for (std::string& cell : cells) cell.clear();
      cell_count = 0;
      column = 0;
      row_has_value = false;
    } else if (element == "c") {
      column = column_of_reference(attribute(attributes, "r"), column);
      const XML_Char* kind = attribute(attributes, "t");
      type = kind ? kind : "n";
      value.clear();
    } else if (element == "v" || element == "t") {
      collecting = true;
    }
  }

  void end(const std::string& element) {
    if (element == "v" || element == "t") {
      collecting = false;
    } else if (element == "c") {
      end_cell();
    } else if (element == "row" && row_has_value) {
      end_row();
    }
  }

  void characters(std::string_view text) {
    if (collecting) value.append(text);
  }

  void end_cell() {
    std::string text;
    if (type == "s") {
      const std::size_t index = std::strtoul(value.c_str(), nullptr, 10);
      if (value.empty() || index >= shared.size())
        throw exchange_error{"not a workbook: a cell names a text it does not hold"};
      text = shared[index];
    } else if (type == "b") {
      text = value == "1" ? "true" : value == "0" ? "false" : value;
    } else if (type == "inlineStr" || type == "str") {
      text = value;
      unescape_in_place(text);
    } else {
      text = type == "n" ? number_text(value) : value;
    }
    if (column >= MOST_COLUMNS)
      throw exchange_error{"not a workbook: a cell beyond its last column"};
    if (column >= cells.size()) cells.resize(column + 1);
    cells[column] = std::move(text);
    row_has_value = row_has_value || !cells[column].empty();
    cell_count = std::max(cell_count, column + 1);
    ++column;
  }

  void end_row() {
    if (!reader) {
      cells.resize(cell_count);
      reader = table_reader::from_header(cells, error);
      if (!reader) throw exchange_error{*error};
      return;
    }
    // An empty cell is an empty text, as a spreadsheet leaves it.
    const std::size_t count = std::max(cell_count, reader->column_count());
    if (cells.size() < count) cells.resize(count);
    views.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count));
    reader->read(views, rows++, false, record);
    collector.add(record, data);
  }
};

std::string sheet_member(zip_t* archive) {
  first_sheet_finder sheet;
  parse_member(archive, "xl/workbook.xml", sheet);
  relation_finder relation{sheet.id, ""};
  parse_member(archive, "xl/_rels/workbook.xml.rels", relation);
  if (relation.target.empty()) throw exchange_error{"not a workbook: it lists no worksheet"};
  // Targets are relative to xl/, or absolute within the container.
  return relation.target.front() == '/' ? relation.target.substr(1) : "xl/" + relation.target;
}

}  // namespace

std::optional<std::string> export_xlsx(const std::vector<named_catalog>& catalogs, bool raw,
                                       std::string* error) {
  const std::filesystem::path path = scratch_workbook_path();
  const bool written = write_workbook(catalogs, raw, utf8_of(path), error);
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
  zip_error_t zip_fault;
  zip_error_init(&zip_fault);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zip_fault);
  zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY, &zip_fault) : nullptr;
  if (!opened) {
    *error = std::string("not a workbook (xlsx): ") + zip_error_strerror(&zip_fault);
    zip_error_fini(&zip_fault);
    if (source) zip_source_free(source);
    return std::nullopt;
  }
  zip_error_fini(&zip_fault);
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(opened, zip_discard);
  try {
    shared_strings_reader shared;
    if (zip_name_locate(archive.get(), "xl/sharedStrings.xml", 0) >= 0)
      parse_member(archive.get(), "xl/sharedStrings.xml", shared);
    sheet_reader sheet{shared.texts,
                       record_collector(options.catalog, options.builder),
                       std::nullopt,
                       {},
                       0,
                       {},
                       {},
                       {},
                       0,
                       0,
                       false,
                       false,
                       "",
                       "",
                       error};
    parse_member(archive.get(), sheet_member(archive.get()), sheet);
    if (!sheet.reader) throw exchange_error{"the worksheet has no header row naming its columns"};
    sheet.collector.finish(sheet.data);
    return std::move(sheet.data);
  } catch (const exchange_error& failure) {
    *error = failure.text;
    return std::nullopt;
  }
}
