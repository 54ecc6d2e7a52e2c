#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "editor/catalog_format.h"
#include "tools/kolmi_catalog/exchange.h"
#include "tools/kolmi_catalog/json_duplicates.h"
#include "tools/kolmi_catalog/record_view.h"

using json = nlohmann::ordered_json;

const std::array<const char*, 4> typo_flag_names = {"T_Dibujo", "DOS_WINDOWS", "Install",
                                                    "Ejecutable"};
const std::array<const char*, 8> alt_install_names = {
    "Usar_VGA_COPY", "Usar_ARJ",       "Usar_ZIP",          "Usar_LHA",
    "Usar_XCopy",    "Usar_Install_P", "Manual_Automatico", "bit_7"};

namespace {

json record_json(const catalog_image& image, int64_t index, bool raw) {
  const CD_FILE record = image.record(index);
  const record_view view = view_of(record);
  const uint8_t typo = encode_typo(record.Typo);
  const uint8_t alt = encode_alt_install(record.Alt_Install);
  json out;
  out["number"] = index + 1;
  out["Nombre"] = view.name;
  out["N_Install"] = view.installer;
  out["N_Exe"] = view.executable;
  out["Dir_P"] = view.directory;
  out["N_Img"] = view.picture;
  out["Comentario"] = view.comment;
  json& typo_json = out["Typo"];
  for (std::size_t bit = 0; bit < typo_flag_names.size(); ++bit)
    typo_json[typo_flag_names[bit]] = ((typo >> bit) & 1) != 0;
  typo_json["Tipo_de_Programa"] = typo >> 4;
  json& alt_json = out["Alt_Install"];
  for (std::size_t bit = 0; bit < alt_install_names.size(); ++bit)
    alt_json[alt_install_names[bit]] = ((alt >> bit) & 1) != 0;
  const auto method = install_method_of(record.Alt_Install);
  out["method"] = method ? json{{"digit", method->digit}, {"name", method->name}} : json(nullptr);
  if (raw) out["raw"] = hex_of(image.record_bytes(index), LSJ);
  return out;
}

struct json_error {
  std::string text;
};

std::vector<uint8_t> raw_bytes(const json& value, const std::string& where) {
  if (!value.is_string()) throw json_error{where + "raw: must be a text of hexadecimal digits"};
  auto bytes = bytes_of_hex(value.get<std::string>());
  if (!bytes) throw json_error{where + "raw: must be a text of hexadecimal digits"};
  return *bytes;
}

std::optional<std::string> text_member(const json& object, const char* name,
                                       const std::string& where) {
  if (!object.contains(name)) return std::nullopt;
  if (!object[name].is_string()) throw json_error{where + name + ": must be a text"};
  return object[name].get<std::string>();
}

std::optional<bool> flag_member(const json& object, const char* name, const std::string& where) {
  if (!object.contains(name)) return std::nullopt;
  if (!object[name].is_boolean()) throw json_error{where + name + ": must be true or false"};
  return object[name].get<bool>();
}

std::optional<int> number_member(const json& object, const char* name, const std::string& where) {
  if (!object.contains(name) || object[name].is_null()) return std::nullopt;
  const json& value = object[name];
  const bool whole = value.is_number_integer() &&
                     (value.is_number_unsigned()
                          ? value.get<uint64_t>() <= INT32_MAX
                          : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX);
  if (!whole) throw json_error{where + name + ": must be a whole number"};
  return static_cast<int>(value.get<int64_t>());
}

// A member the import does not know would be dropped without a word, and its value lost:
// a misspelt name is refused instead.
void refuse_unknown_members(const json& object, std::initializer_list<std::string_view> known,
                            const std::string& where) {
  for (const auto& member : object.items())
    if (std::find(known.begin(), known.end(), member.key()) == known.end())
      throw json_error{where + member.key() + ": not a member the import knows"};
}

record_data record_from_json(const json& object, std::size_t index) {
  const std::string where = "record " + std::to_string(index + 1) + ": ";
  if (!object.is_object()) throw json_error{where + "must be an object"};
  refuse_unknown_members(object,
                         {"number", "Nombre", "N_Install", "N_Exe", "Dir_P", "N_Img", "Comentario",
                          "Typo", "Alt_Install", "method", "raw"},
                         where);
  record_data data;
  data.Nombre = text_member(object, "Nombre", where);
  data.N_Install = text_member(object, "N_Install", where);
  data.N_Exe = text_member(object, "N_Exe", where);
  data.Dir_P = text_member(object, "Dir_P", where);
  data.N_Img = text_member(object, "N_Img", where);
  if (object.contains("Comentario")) {
    const json& lines = object["Comentario"];
    if (!lines.is_array()) throw json_error{where + "Comentario: must be a list of texts"};
    data.Comentario.emplace();
    for (const json& line : lines) {
      if (!line.is_string()) throw json_error{where + "Comentario: must be a list of texts"};
      data.Comentario->push_back(line.get<std::string>());
    }
  }
  if (object.contains("Typo")) {
    const json& typo = object["Typo"];
    if (!typo.is_object()) throw json_error{where + "Typo: must be an object"};
    refuse_unknown_members(typo,
                           {typo_flag_names[0], typo_flag_names[1], typo_flag_names[2],
                            typo_flag_names[3], "Tipo_de_Programa"},
                           where + "Typo.");
    for (std::size_t bit = 0; bit < typo_flag_names.size(); ++bit)
      data.typo_flags[bit] = flag_member(typo, typo_flag_names[bit], where + "Typo.");
    data.Tipo_de_Programa = number_member(typo, "Tipo_de_Programa", where + "Typo.");
  }
  if (object.contains("Alt_Install")) {
    const json& alt = object["Alt_Install"];
    if (!alt.is_object()) throw json_error{where + "Alt_Install: must be an object"};
    refuse_unknown_members(
        alt,
        {alt_install_names[0], alt_install_names[1], alt_install_names[2], alt_install_names[3],
         alt_install_names[4], alt_install_names[5], alt_install_names[6], alt_install_names[7]},
        where + "Alt_Install.");
    for (std::size_t bit = 0; bit < alt_install_names.size(); ++bit)
      data.alt_install[bit] = flag_member(alt, alt_install_names[bit], where + "Alt_Install.");
  }
  if (object.contains("method")) {
    const json& method = object["method"];
    if (method.is_null()) {
      data.method = 0;
    } else if (method.is_number_integer()) {
      data.method = method.get<int>();
    } else if (method.is_object()) {
      refuse_unknown_members(method, {"digit", "name"}, where + "method.");
      data.method = number_member(method, "digit", where + "method.").value_or(0);
    } else {
      throw json_error{where + "method: must be a digit, an object with a digit, or null"};
    }
  }
  if (object.contains("raw")) data.raw = raw_bytes(object["raw"], where);
  return data;
}

}  // namespace

std::string export_json(const catalog_image& image, bool raw) {
  json out;
  out["format"] = "kolmi catalog";
  if (image.has_header()) {
    const Cabecera header = image.header();
    const int32_t records = header.Records;  // a copy: the packed field takes no reference
    out["header"] = {{"Records", records},
                     {"VerHi", static_cast<int>(header.VerHi)},
                     {"VerLow", static_cast<int>(header.VerLow)},
                     {"Register", static_cast<int>(header.Register)}};
    if (raw) out["header"]["raw"] = hex_of(image.bytes.data(), LSC);
  }
  out["records"] = json::array();
  for (int64_t index = 0; index < image.complete_records(); ++index)
    out["records"].push_back(record_json(image, index, raw));
  if (raw && image.trailing_bytes() > 0) {
    const std::size_t start = image.bytes.size() - static_cast<std::size_t>(image.trailing_bytes());
    out["trailing_raw"] = hex_of(image.bytes.data() + start, image.bytes.size() - start);
  }
  return out.dump(2) + "\n";
}

std::optional<catalog_data> data_from_json(std::string_view text, std::string* error) {
  try {
    if (const auto twice = json_member_given_twice(text)) throw json_error{*twice};
    const json document = json::parse(text);
    if (!document.is_object() || !document.contains("records") || !document["records"].is_array())
      throw json_error{"the data must be an object with a list \"records\""};
    catalog_data data;
    if (document.contains("header") && document["header"].is_object() &&
        document["header"].contains("raw"))
      data.header_raw = raw_bytes(document["header"]["raw"], "header: ");
    if (document.contains("trailing_raw"))
      data.trailing_raw = raw_bytes(document["trailing_raw"], "trailing_");
    std::size_t index = 0;
    for (const json& record : document["records"])
      data.records.push_back(record_from_json(record, index++));
    return data;
  } catch (const json::exception& failure) {
    *error = std::string("not JSON: ") + failure.what();
  } catch (const json_error& failure) {
    *error = failure.text;
  }
  return std::nullopt;
}
