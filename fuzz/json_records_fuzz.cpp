// JSON records built from the fuzzer's bytes, read as the import reads them: the bytes choose the
// shape (one catalog's records, or a list of catalogs, one of them the target), each record's
// members (now and then one unknown, misspelt or given twice), and each value, of its own kind or
// of another, texts with escapes and characters of every plane, raw bytes of the right length or
// not (the rare choices take the high values, as bytes that run out give lows). What the reader
// takes must be JSON to a full parser too; built into a catalog, its raw export must read back to
// the same bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_format.h"
#include "catalog/record_fields.h"
#include "fuzz/catalog_round_trip.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace {

// The members of a group's JSON object, from the table of a record's fields.
std::vector<std::string> members_of(field_group group) {
  std::vector<std::string> names;
  for (const record_field& field : RECORD_FIELDS)
    if (field.group == group) names.emplace_back(field.member);
  return names;
}

const std::vector<std::string> RECORD_MEMBERS = [] {
  std::vector<std::string> names = members_of(field_group::record);
  for (const char* name : {"number", "Typo", "Alt_Install", "method", "raw"}) names.push_back(name);
  return names;
}();
const char* const ESCAPES[] = {"\\\"",    "\\\\",           "\\/",     "\\n",     "\\t", "\\u00f1",
                               "\\u0000", "\\ud83d\\ude00", "\\ud800", "\\u20ac", "\\x"};
const char* const NUMBERS[] = {"0",
                               "1",
                               "3",
                               "6",
                               "7",
                               "-1",
                               "15",
                               "16",
                               "3.0",
                               "1e300",
                               "-0",
                               "32767",
                               "99999999999999999999",
                               "2.5",
                               "1E2"};

class json_maker {
 public:
  explicit json_maker(FuzzedDataProvider& bytes) : bytes_(bytes) {}

  // The data of one catalog, or of several with the target CD_D03.dat among them.
  std::string data() {
    if (bytes_.ConsumeIntegralInRange(0, 5) < 5) return catalog("");
    std::string out = "{\"format\":\"kolmi catalogs\",\"catalogs\":[";
    const auto count = bytes_.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < count; ++i)
      out += std::string(i ? "," : "") +
             catalog(bytes_.PickValueInArray({"CD_D03.dat", "cd_d03.DAT", "CD_W03.dat", "x"}));
    return out + "]}";
  }

 private:
  std::string catalog(const std::string& file) {
    std::string out = "{";
    if (!file.empty()) out += "\"file\":\"" + file + "\",";
    if (bytes_.ConsumeIntegralInRange(0, 7) == 7)
      out += "\"header\":{\"raw\":" + hex(LSC) + ",\"Records\":4},";
    if (bytes_.ConsumeIntegralInRange(0, 7) == 7) out += "\"trailing_raw\":" + hex(0) + ",";
    out += "\"records\":[";
    const auto count = bytes_.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) out += std::string(i ? "," : "") + record();
    return out + "]}";
  }

  std::string text() {
    std::string out = "\"";
    const auto pieces = bytes_.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < pieces; ++i) {
      if (bytes_.ConsumeBool()) {
        out += bytes_.PickValueInArray(ESCAPES);
      } else {
        for (const char c : bytes_.ConsumeRandomLengthString(12))
          if (c != '"' && c != '\\') out += c;
      }
    }
    return out + "\"";
  }

  std::string flag() { return bytes_.PickValueInArray({"true", "false", "null", "1", "\"true\""}); }

  // Raw bytes of the record's length or of another, or digits that are not hexadecimal.
  std::string hex(std::size_t usual) {
    std::size_t bytes = usual;
    if (usual == 0 || bytes_.ConsumeIntegralInRange(0, 7) == 7)
      bytes = bytes_.ConsumeIntegralInRange<std::size_t>(0, 8);
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes; ++i) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02x", bytes_.ConsumeIntegral<uint8_t>());
      out += digits;
    }
    if (bytes_.ConsumeIntegralInRange(0, 15) == 15) out += "zz";
    return out + "\"";
  }

  std::string members(const std::vector<std::string>& names,
                      std::string (json_maker::*value)(const std::string&)) {
    std::string out = "{";
    const auto count = bytes_.ConsumeIntegralInRange<std::size_t>(0, names.size() + 1);
    for (std::size_t i = 0; i < count; ++i) {
      const auto pick = bytes_.ConsumeIntegralInRange<std::size_t>(0, names.size());
      const std::string name = pick < names.size() ? names[pick] : "Nombree";
      out += std::string(i ? "," : "") + "\"" + name + "\":" + (this->*value)(name);
    }
    return out + "}";
  }

  std::string bit_value(const std::string& name) {
    return name == "Tipo_de_Programa" ? bytes_.PickValueInArray(NUMBERS) : flag();
  }

  std::string method_value(const std::string& name) {
    return name == "digit" ? bytes_.PickValueInArray(NUMBERS) : text();
  }

  std::string value_of(const std::string& member) {
    if (bytes_.ConsumeIntegralInRange(0, 15) == 15)  // a value of another kind
      return bytes_.PickValueInArray({"null", "[]", "{}", "3", "\"x\"", "[[[[1]]]]"});
    if (member == "number") return bytes_.PickValueInArray(NUMBERS);
    if (member == "Comentario") {
      std::string out = "[";
      const auto lines = bytes_.ConsumeIntegralInRange(0, 34);
      for (int i = 0; i < lines; ++i) out += std::string(i ? "," : "") + text();
      return out + "]";
    }
    if (member == "Typo") return members(members_of(field_group::Typo), &json_maker::bit_value);
    if (member == "Alt_Install")
      return members(members_of(field_group::Alt_Install), &json_maker::bit_value);
    if (member == "method") {
      switch (bytes_.ConsumeIntegralInRange(0, 2)) {
        case 0:
          return bytes_.PickValueInArray(NUMBERS);
        case 1:
          return "null";
        default:
          return members(members_of(field_group::method), &json_maker::method_value);
      }
    }
    if (member == "raw") return hex(LSJ);
    return text();
  }

  // The record's members in an order the bytes choose, each now and then misspelt or twice.
  std::string record() {
    std::string out = "{";
    const auto first = bytes_.ConsumeIntegralInRange<std::size_t>(0, RECORD_MEMBERS.size() - 1);
    for (std::size_t i = 0; i < RECORD_MEMBERS.size(); ++i) {
      if (!bytes_.ConsumeBool()) continue;
      std::string name = RECORD_MEMBERS[(first + i) % RECORD_MEMBERS.size()];
      const int rare = bytes_.ConsumeIntegralInRange(0, 31);
      if (rare == 31) name += "e";
      const std::string member = "\"" + name + "\":" + value_of(name);
      out += (out.size() > 1 ? "," : "") + member;
      if (rare == 30) out += "," + member;
    }
    return out + "}";
  }

  FuzzedDataProvider& bytes_;
};

std::optional<catalog_data> read(std::string text, std::string* error) {
  read_options options;
  options.catalog = "CD_D03.dat";
  text.reserve(text.size() + DATA_SPARE_ROOM);
  return data_from_json(text, error, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider bytes(data, size);
  const std::string json = json_maker(bytes).data();
  std::string error;
  const auto records = read(json, &error);
  if (!records) return 0;
  simdjson::dom::parser full;
  simdjson::dom::element document;
  if (full.parse(json.data(), json.size()).get(document) != simdjson::SUCCESS) std::abort();
  const auto catalog = built(*records, &error);
  if (!catalog) return 0;
  if (!comes_back_through_raw_json(*catalog)) std::abort();
  return 0;
}
