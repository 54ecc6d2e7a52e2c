// Catalogs as JSON, written and read.
#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "editor/catalog_format.h"
#include "tools/kolmi_catalog/exchange.h"
#include "tools/kolmi_catalog/exchange_table.h"
#include "tools/kolmi_catalog/record_view.h"

// Streams catalog images as indented JSON into a text_output. The export functions open the
// document's object, catalog_json adds a catalog's header, records and trailing bytes, and
// record_json turns one record into members. They all drive one json_writer, which remembers its
// depth and whether a comma or a key precedes the next value. Calls must therefore come in
// document order: a key and then its value or bracket inside objects, and a close for every open.
const std::array<const char*, 4> typo_flag_names = {"T_Dibujo", "DOS_WINDOWS", "Install",
                                                    "Ejecutable"};
// The position is the bit number, and the import builds its member tables from these arrays too,
// so moving a name changes which bit it stands for in both directions.
const std::array<const char*, 8> alt_install_names = {
    "Usar_VGA_COPY", "Usar_ARJ",       "Usar_ZIP",          "Usar_LHA",
    "Usar_XCopy",    "Usar_Install_P", "Manual_Automatico", "bit_7"};

namespace {

// Writes JSON straight into one text, indented by two blanks a level; a whole catalog is tens of
// megabytes, which a document tree would first build and then copy.
class json_writer {
 public:
  explicit json_writer(std::string& out) : out_(out) {}

  void open(char bracket) {
    if (depth_ > 0) item();
    out_ += bracket;
    ++depth_;
    first_ = true;
  }
  void close(char bracket) {
    --depth_;
    if (!first_) new_line();
    out_ += bracket;
    first_ = false;
  }
  void key(std::string_view name) {
    item();
    text(name);
    out_ += ": ";
    keyed_ = true;
  }
  void value_text(std::string_view value) {
    item();
    text(value);
  }
  void value_number(int64_t value) {
    item();
    out_ += std::to_string(value);
  }
  void value_flag(bool value) {
    item();
    out_ += value ? "true" : "false";
  }

 private:
  void new_line() {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
  }
  // Before a value: a comma and a line of its own, unless a key stands in front of it.
  void item() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (!first_) out_ += ',';
    new_line();
    first_ = false;
  }
  void text(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    out_ += '"';
    std::size_t run = 0;  // the characters from here on need no escape
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto byte = static_cast<uint8_t>(value[i]);
      if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
      out_.append(value.substr(run, i - run));
      run = i + 1;
      if (byte >= 0x20) {
        out_ += '\\';
        out_ += value[i];
      } else {
        out_ += "\\u00";
        out_ += hex[byte >> 4];
        out_ += hex[byte & 15];
      }
    }
    out_.append(value.substr(run));
    out_ += '"';
  }

  std::string& out_;
  int depth_ = 0;
  bool first_ = true, keyed_ = false;
};

template <std::size_t Width>
void field_member(json_writer& json, std::string& scratch, const char* name,
                  const char (&field)[Width]) {
  scratch.clear();
  append_field_utf8(scratch, field, Width);
  json.key(name);
  json.value_text(scratch);
}

void record_json(json_writer& json, std::string& scratch, const catalog_image& image, int64_t index,
                 bool raw) {
  const CD_FILE record = image.record(index);
  const uint8_t typo = encode_typo(record.Typo);
  const uint8_t alt = encode_alt_install(record.Alt_Install);
  json.open('{');
  json.key("number");
  json.value_number(index + 1);
  field_member(json, scratch, "Nombre", record.Nombre);
  field_member(json, scratch, "N_Install", record.N_Install);
  field_member(json, scratch, "N_Exe", record.N_Exe);
  field_member(json, scratch, "Dir_P", record.Dir_P);
  field_member(json, scratch, "N_Img", record.N_Img);
  json.key("Comentario");
  json.open('[');
  for (const auto& line : record.Comentario) {
    scratch.clear();
    append_field_utf8(scratch, line, sizeof line);
    json.value_text(scratch);
  }
  json.close(']');
  json.key("Typo");
  json.open('{');
  for (std::size_t bit = 0; bit < typo_flag_names.size(); ++bit) {
    json.key(typo_flag_names[bit]);
    json.value_flag((typo >> bit) & 1);
  }
  json.key("Tipo_de_Programa");
  json.value_number(typo >> 4);
  json.close('}');
  json.key("Alt_Install");
  json.open('{');
  for (std::size_t bit = 0; bit < alt_install_names.size(); ++bit) {
    json.key(alt_install_names[bit]);
    json.value_flag((alt >> bit) & 1);
  }
  json.close('}');
  // Digit and name both, also for no method: whichever one a user edits is told apart from the
  // bits by the other.
  const install_method* method = install_method_of(record.Alt_Install);
  json.key("method");
  json.open('{');
  json.key("digit");
  json.value_number(method ? method->digit : 0);
  json.key("name");
  json.value_text(method ? method->name : "");
  json.close('}');
  if (raw) {
    json.key("raw");
    json.value_text(hex_of(image.record_bytes(index), LSJ));
  }
  json.close('}');
}

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Only the first of two members with one name would be read, and the other dropped unseen: an
// object that names a member twice is refused, as is one with a member the import does not know
// (a misspelt name), whose value would be lost. The outermost object may hold members of the
// user's own beside the catalog's (no `known` list).
void check_members(const object& members, std::initializer_list<std::string_view> known,
                   const std::string& where) {
  std::vector<std::string_view> seen;
  for (const auto member : members) {
    if (known.size() > 0 && std::find(known.begin(), known.end(), member.key) == known.end())
      throw exchange_error{where + std::string(member.key) + ": not a member the import knows"};
    if (std::find(seen.begin(), seen.end(), member.key) != seen.end())
      throw exchange_error{where + std::string(member.key) + ": given twice"};
    seen.push_back(member.key);
  }
}

std::optional<element> member(const object& members, std::string_view name) {
  element value;
  if (members.at_key(name).get(value) != simdjson::SUCCESS) return std::nullopt;
  return value;
}

std::vector<uint8_t> raw_bytes(const element& value, const std::string& where) {
  std::string_view hex;
  std::optional<std::vector<uint8_t>> bytes;
  if (value.get_string().get(hex) == simdjson::SUCCESS) bytes = bytes_of_hex(hex);
  if (!bytes) throw exchange_error{where + "raw: must be a text of hexadecimal digits"};
  return *bytes;
}

std::optional<std::string> text_member(const object& members, const char* name,
                                       const std::string& where) {
  const auto value = member(members, name);
  if (!value) return std::nullopt;
  std::string_view text;
  if (value->get_string().get(text) != simdjson::SUCCESS)
    throw exchange_error{where + name + ": must be a text"};
  return std::string(text);
}

std::optional<bool> flag_member(const object& members, const char* name, const std::string& where) {
  const auto value = member(members, name);
  if (!value) return std::nullopt;
  bool flag = false;
  if (value->get_bool().get(flag) != simdjson::SUCCESS)
    throw exchange_error{where + name + ": must be true or false"};
  return flag;
}

std::optional<int64_t> whole_member(const object& members, const char* name,
                                    const std::string& where) {
  const auto value = member(members, name);
  if (!value || value->is_null()) return std::nullopt;
  int64_t number = 0;
  if (value->get_int64().get(number) != simdjson::SUCCESS)
    throw exchange_error{where + name + ": must be a whole number"};
  return number;
}

std::optional<int> number_member(const object& members, const char* name,
                                 const std::string& where) {
  const auto number = whole_member(members, name, where);
  if (number && (*number < INT32_MIN || *number > INT32_MAX))
    throw exchange_error{where + name + ": must be a whole number"};
  return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

object object_of(const element& value, const std::string& what) {
  object members;
  if (value.get_object().get(members) != simdjson::SUCCESS)
    throw exchange_error{what + ": must be an object"};
  return members;
}

void read_method(const element& method, record_data& data, const std::string& where) {
  int64_t digit = 0;
  if (method.is_null()) {
    data.method = 0;
    data.method_name = "";
  } else if (method.get_int64().get(digit) == simdjson::SUCCESS) {
    data.method = static_cast<int>(std::clamp<int64_t>(digit, -1, 7));
  } else if (method.type() == element_type::OBJECT) {
    const object members = object_of(method, where + "method");
    check_members(members, {"digit", "name"}, where + "method.");
    data.method = number_member(members, "digit", where + "method.").value_or(0);
    data.method_name = text_member(members, "name", where + "method.");
  } else {
    throw exchange_error{where + "method: must be a digit, an object with a digit, or null"};
  }
}

record_data record_from_json(const element& value, std::size_t index) {
  const std::string where = "record " + std::to_string(index + 1) + ": ";
  const object members = object_of(value, where.substr(0, where.size() - 2));
  check_members(members,
                {"number", "Nombre", "N_Install", "N_Exe", "Dir_P", "N_Img", "Comentario", "Typo",
                 "Alt_Install", "method", "raw"},
                where);
  record_data data;
  data.number = whole_member(members, "number", where);
  data.Nombre = text_member(members, "Nombre", where);
  data.N_Install = text_member(members, "N_Install", where);
  data.N_Exe = text_member(members, "N_Exe", where);
  data.Dir_P = text_member(members, "Dir_P", where);
  data.N_Img = text_member(members, "N_Img", where);
  if (const auto lines = member(members, "Comentario")) {
    simdjson::dom::array list;
    if (lines->get_array().get(list) != simdjson::SUCCESS)
      throw exchange_error{where + "Comentario: must be a list of texts"};
    data.Comentario.emplace();
    for (const element line : list) {
      std::string_view text;
      if (line.get_string().get(text) != simdjson::SUCCESS)
        throw exchange_error{where + "Comentario: must be a list of texts"};
      data.Comentario->emplace_back(text);
    }
  }
  if (const auto typo = member(members, "Typo")) {
    const object bits = object_of(*typo, where + "Typo");
    const std::string within = where + "Typo.";
    check_members(bits,
                  {typo_flag_names[0], typo_flag_names[1], typo_flag_names[2], typo_flag_names[3],
                   "Tipo_de_Programa"},
                  within);
    for (std::size_t bit = 0; bit < typo_flag_names.size(); ++bit)
      data.typo_flags[bit] = flag_member(bits, typo_flag_names[bit], within);
    data.Tipo_de_Programa = number_member(bits, "Tipo_de_Programa", within);
  }
  if (const auto alt = member(members, "Alt_Install")) {
    const object bits = object_of(*alt, where + "Alt_Install");
    check_members(
        bits,
        {alt_install_names[0], alt_install_names[1], alt_install_names[2], alt_install_names[3],
         alt_install_names[4], alt_install_names[5], alt_install_names[6], alt_install_names[7]},
        where + "Alt_Install.");
    for (std::size_t bit = 0; bit < alt_install_names.size(); ++bit)
      data.alt_install[bit] = flag_member(bits, alt_install_names[bit], where + "Alt_Install.");
  }
  if (const auto method = member(members, "method")) read_method(*method, data, where);
  if (const auto raw = member(members, "raw")) data.raw = raw_bytes(*raw, where);
  return data;
}

// The quick parser tells only what is wrong; the thorough one also where, which is worth its
// time only for data that is refused.
std::string where_json_breaks(std::string_view text) {
  try {
    const auto parsed = nlohmann::json::parse(text);
    (void)parsed;
  } catch (const nlohmann::json::exception& failure) {
    return failure.what();
  }
  return "";
}

void catalog_json(json_writer& json, const catalog_image& image, bool raw) {
  if (image.has_header()) {
    const Cabecera header = image.header();
    json.key("header");
    json.open('{');
    json.key("Records");
    json.value_number(header.Records);
    json.key("VerHi");
    json.value_number(static_cast<int>(header.VerHi));
    json.key("VerLow");
    json.value_number(static_cast<int>(header.VerLow));
    json.key("Register");
    json.value_number(static_cast<int>(header.Register));
    if (raw) {
      json.key("raw");
      json.value_text(hex_of(image.bytes.data(), LSC));
    }
    json.close('}');
  }
  json.key("records");
  json.open('[');
  std::string scratch;
  for (int64_t index = 0; index < image.complete_records(); ++index)
    record_json(json, scratch, image, index, raw);
  json.close(']');
  if (raw && image.trailing_bytes() > 0) {
    const std::size_t start = image.bytes.size() - static_cast<std::size_t>(image.trailing_bytes());
    json.key("trailing_raw");
    json.value_text(hex_of(image.bytes.data() + start, image.bytes.size() - start));
  }
}

catalog_data catalog_from_json(const object& top, catalog_builder* builder) {
  simdjson::dom::array records;
  if (!member(top, "records") ||
      member(top, "records")->get_array().get(records) != simdjson::SUCCESS)
    throw exchange_error{"the data must be an object with a list \"records\""};
  check_members(top, {}, "");
  catalog_data data;
  if (const auto header = member(top, "header"); header && header->is_object()) {
    const object members = object_of(*header, "header");
    check_members(members, {"Records", "VerHi", "VerLow", "Register", "raw"}, "header.");
    if (const auto raw = member(members, "raw")) data.header_raw = raw_bytes(*raw, "header: ");
  }
  if (const auto trailing = member(top, "trailing_raw"))
    data.trailing_raw = raw_bytes(*trailing, "trailing_");
  record_collector collector("", builder);
  if (!builder)
    data.records.reserve(std::min(records.size(), static_cast<std::size_t>(MOST_CATALOG_RECORDS)));
  for (const element record : records)
    collector.add(record_from_json(record, collector.records(data)), data);
  return data;
}

// Of the data of several catalogs, the one named `catalog`.
object chosen_catalog(const simdjson::dom::array& catalogs, const std::string& catalog) {
  std::string names;
  for (const element one : catalogs) {
    const object members = object_of(one, "catalogs: a catalog");
    const auto file = text_member(members, "file", "catalogs: ");
    if (!file) throw exchange_error{"catalogs: a catalog without its \"file\""};
    if (catalog_key(*file) == catalog_key(catalog)) return members;
    names += (names.empty() ? "" : ", ") + *file;
  }
  throw exchange_error{"the data holds no catalog " + catalog_key(catalog) + ", only " + names};
}

}  // namespace

std::string export_json(const std::vector<named_catalog>& catalogs, bool raw) {
  int64_t records = 0;
  for (const named_catalog& catalog : catalogs) records += catalog.image->complete_records();
  std::string out;
  out.reserve(static_cast<std::size_t>(records) * (raw ? 5000 : 2500) + 1024);
  json_writer json(out);
  json.open('{');
  if (catalogs.size() == 1) {
    json.key("format");
    json.value_text("kolmi catalog");
    catalog_json(json, *catalogs[0].image, raw);
  } else {
    json.key("format");
    json.value_text("kolmi catalogs");
    json.key("catalogs");
    json.open('[');
    for (const named_catalog& catalog : catalogs) {
      json.open('{');
      json.key("file");
      json.value_text(catalog.file);
      catalog_json(json, *catalog.image, raw);
      json.close('}');
    }
    json.close(']');
  }
  json.close('}');
  out += '\n';
  return out;
}

std::string export_json(const catalog_image& image, bool raw) {
  // The empty name never reaches the text, as a list of one takes the single-catalog form.
  return export_json({{"", &image}}, raw);
}

std::optional<catalog_data> data_from_json(const std::string& data, std::string* error,
                                           const read_options& options) {
  std::string_view text = data;
  // Editors on Windows save UTF-8 with a byte order mark in front.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  simdjson::dom::parser parser;
  element document;
  if (const auto fault = parser.parse(text.data(), text.size()).get(document);
      fault != simdjson::SUCCESS) {
    const std::string where = where_json_breaks(text);
    *error = "not JSON: " + (where.empty() ? simdjson::error_message(fault) : where);
    return std::nullopt;
  }
  try {
    object top;
    if (document.get_object().get(top) != simdjson::SUCCESS)
      throw exchange_error{"the data must be an object with a list \"records\""};
    simdjson::dom::array catalogs;
    if (const auto several = member(top, "catalogs")) {
      if (several->get_array().get(catalogs) != simdjson::SUCCESS)
        throw exchange_error{"catalogs: must be a list of catalogs"};
      check_members(top, {}, "");
      if (options.catalog.empty())
        throw exchange_error{"the data holds several catalogs; name the one to read"};
      return catalog_from_json(chosen_catalog(catalogs, options.catalog), options.builder);
    }
    return catalog_from_json(top, options.builder);
  } catch (const exchange_error& failure) {
    *error = failure.text;
  }
  return std::nullopt;
}
