// Catalogs as JSON, written (json_import.cpp reads them).
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalog/catalog_format.h"
#include "catalog/install_methods.h"
#include "catalog/record_fields.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/field_text.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

// Writes JSON straight into the export's buffer, indented by two blanks a level; a whole catalog
// is tens of megabytes, which a document tree would first build and then copy.
class json_writer {
 public:
  explicit json_writer(text_output& out) : out_(out) {}

  void open(char bracket) {
    if (depth_ > 0) item();
    out_.append({&bracket, 1});
    ++depth_;
    first_ = true;
  }
  void close(char bracket) {
    --depth_;
    if (!first_) new_line();
    out_.append({&bracket, 1});
    first_ = false;
  }
  // A member's name, one of the tool's own, which need no escape.
  void key(std::string_view name) {
    item();
    char* to = out_.room(name.size() + 4);
    *to++ = '"';
    std::memcpy(to, name.data(), name.size());
    to += name.size();
    std::memcpy(to, "\": ", 3);
    out_.wrote(to + 3);
    keyed_ = true;
  }
  void value_text(std::string_view value) {
    item();
    text(value);
  }
  // A field of a record, by the table of what each of its bytes becomes.
  void value_field(const char* field, std::size_t width) {
    item();
    char* to = out_.room(field_text_room(width) + 2);
    *to++ = '"';
    to = put_field_text(to, field, width, text_quoting::json);
    *to++ = '"';
    out_.wrote(to);
  }
  void value_hex(const uint8_t* bytes, std::size_t count) {
    item();
    char* to = out_.room(2 * count + 2);
    *to++ = '"';
    to = put_hex(to, bytes, count);
    *to++ = '"';
    out_.wrote(to);
  }
  void value_number(int64_t value) {
    item();
    char* to = out_.room(24);
    out_.wrote(std::to_chars(to, to + 24, value).ptr);
  }
  void value_flag(bool value) {
    item();
    out_.append(value ? "true" : "false");
  }

 private:
  void new_line() {
    const auto indent = static_cast<std::size_t>(depth_) * 2;
    char* to = out_.room(indent + 1);
    *to++ = '\n';
    std::memset(to, ' ', indent);
    out_.wrote(to + indent);
  }
  // Before a value: a comma and a line of its own, unless a key stands in front of it.
  void item() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (!first_) out_.append(",");
    new_line();
    first_ = false;
  }
  // A text of the tool's own or of the command line, escaped in runs.
  void text(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    out_.append("\"");
    std::size_t run = 0;  // the characters from here on need no escape
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto byte = static_cast<uint8_t>(value[i]);
      if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
      out_.append(value.substr(run, i - run));
      run = i + 1;
      if (byte >= 0x20) {
        const char escaped[] = {'\\', value[i]};
        out_.append({escaped, 2});
      } else {
        const char escaped[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
        out_.append({escaped, 6});
      }
    }
    out_.append(value.substr(run));
    out_.append("\"");
  }

  text_output& out_;
  int depth_ = 0;
  bool first_ = true, keyed_ = false;
};

// A record's fields in the order of RECORD_FIELDS, those of each group in an object of its own.
// The method goes as digit and name both, also for no method: whichever one a user edits is
// told apart from the bits by the other.
void record_json(json_writer& json, const catalog_image& image, int64_t index, bool raw) {
  const uint8_t* record = image.record_bytes(index);
  const install_method* method =
      install_method_of(decode_alt_install(record[offsetof(CD_FILE, Alt_Install)]));
  json.open('{');
  json.key("number");
  json.value_number(index + 1);
  field_group open = field_group::record;
  for (const record_field& field : RECORD_FIELDS) {
    if (field.group != open) {
      if (open != field_group::record) json.close('}');
      open = field.group;
      json.key(FIELD_GROUP_NAMES[static_cast<std::size_t>(open)]);
      json.open('{');
    }
    json.key(field.member);
    switch (field.kind) {
      case field_kind::text:
        json.value_field(text_in(record, field), field.width);
        break;
      case field_kind::comment_line:
        json.open('[');
        for (std::size_t line = 0; line < COMMENT_LINES; ++line)
          json.value_field(text_in(record, field, line), field.width);
        json.close(']');
        break;
      case field_kind::number:
        json.value_number(bits_in(record, field));
        break;
      case field_kind::flag:
        json.value_flag(bits_in(record, field) != 0);
        break;
      case field_kind::method:
        json.value_number(method ? method->digit : 0);
        break;
      case field_kind::method_name:
        json.value_text(method ? method->name : "");
        break;
    }
  }
  if (open != field_group::record) json.close('}');
  if (raw) {
    json.key("raw");
    json.value_hex(record, LSJ);
  }
  json.close('}');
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
      json.value_hex(image.bytes.data(), LSC);
    }
    json.close('}');
  }
  json.key("records");
  json.open('[');
  for (int64_t index = 0; index < image.complete_records(); ++index)
    record_json(json, image, index, raw);
  json.close(']');
  if (raw && image.trailing_bytes() > 0) {
    const std::size_t start = image.bytes.size() - static_cast<std::size_t>(image.trailing_bytes());
    json.key("trailing_raw");
    json.value_hex(image.bytes.data() + start, image.bytes.size() - start);
  }
}

}  // namespace

void export_json(const std::vector<named_catalog>& catalogs, bool raw, text_output& out) {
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
  out.append("\n");
}
