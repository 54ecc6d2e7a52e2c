// Catalog bytes built from exchanged data, each value checked against its field.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>

#include "catalog/blank_record.h"
#include "catalog/catalog_format.h"
#include "catalog/install_methods.h"
#include "catalog/record_fields.h"
#include "machine/cp437.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/field_text.h"
#include "tools/kolmi_catalog/exchange/spreadsheet_reformat.h"
#include "tools/kolmi_catalog/exchange/text_encoding.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

// A text refused, kept with its field for a look at what the field held before.
struct refused_text {
  const record_field* field;
  std::size_t line;  // of the comment, from 0
  std::string value;
  std::string reason;  // the refusal without the record and field in front
};

struct build_error {
  std::string text;
  std::optional<refused_text> text_refused = std::nullopt;
};

std::string label(std::size_t record, std::string_view field) {
  return "record " + std::to_string(record + 1) + ": " + std::string(field) + ": ";
}

// A text field's name for its refusal, spelled out only then: every text of every record is
// checked against its field.
struct text_field {
  std::string_view name;
  std::size_t line = 0;  // of Comentario, from 1
  const record_field* field = nullptr;
  std::string label(std::size_t record) const {
    return ::label(record, line == 0 ? std::string(name)
                                     : std::string(name) + " line " + std::to_string(line));
  }
};

// The code page 437 byte of each character of the Basic Multilingual Plane, 0 where it has none;
// an import looks up every character of every text.
const std::array<uint8_t, 0x10000>& cp437_of_character() {
  static const std::array<uint8_t, 0x10000> table = [] {
    std::array<uint8_t, 0x10000> out{};
    for (int byte = 1; byte < 256; ++byte)
      out[cp437_to_unicode(static_cast<uint8_t>(byte))] = static_cast<uint8_t>(byte);
    return out;
  }();
  return table;
}

// A text as code page 437 bytes: as many as a field holds, and the count of all its characters.
// Every text of every record passes through here, so it needs no memory of its own.
struct cp437_conversion {
  static constexpr std::size_t ROOM = 64;  // more than the widest field
  char bytes[ROOM];
  std::size_t characters = 0;
  char32_t missing = 0;  // the first character without a byte, or 0
  // The first byte held that the editor's line input cannot type: below 32, or 255.
  std::optional<uint8_t> untypable;
  std::string_view text() const { return {bytes, std::min(characters, ROOM)}; }
};

// How many of eight bytes, from the first, are printable ASCII (0x20 to 0x7F), which code page
// 437 holds as it is: a byte above 0x7F or below 0x20 sets its top bit in the mask, and a false
// mark from the subtraction's borrow can only follow a true one.
static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
std::size_t printable_ascii(uint64_t eight) {
  constexpr uint64_t ones = 0x0101010101010101u, highs = ones * 0x80;
  const uint64_t refused = (eight | ((eight - ones * 0x20) & ~eight)) & highs;
  return static_cast<std::size_t>(std::countr_zero(refused) / 8);
}

cp437_conversion cp437_of(const std::string& utf8) {
  const auto& table = cp437_of_character();
  cp437_conversion out;
  for (std::size_t i = 0; i < utf8.size();) {
    // Most of any text: up to eight bytes at a time.
    if (i + 8 <= utf8.size() && out.characters + 8 <= cp437_conversion::ROOM) {
      uint64_t eight = 0;
      std::memcpy(&eight, utf8.data() + i, 8);
      std::memcpy(out.bytes + out.characters, &eight, 8);
      const std::size_t printable = printable_ascii(eight);
      i += printable;
      out.characters += printable;
      if (printable == 8) continue;
    }
    auto byte = static_cast<uint8_t>(utf8[i]);
    if (byte < 0x80) {
      ++i;  // ASCII, which code page 437 holds as it is
    } else {
      const char32_t c = cp437_literal::next_utf8(utf8, i);
      byte = c < table.size() ? table[c] : 0;
      if (byte == 0 && out.missing == 0) out.missing = c;
    }
    if (out.characters < cp437_conversion::ROOM) {
      out.bytes[out.characters] = static_cast<char>(byte);
      if ((byte < 32 || byte == 255) && !out.untypable) out.untypable = byte;
    }
    ++out.characters;
  }
  return out;
}

// The text as the editor's line input could have typed it: code page 437 characters 32 to 254.
std::string_view editor_text(std::size_t record, const text_field& field, const std::string& value,
                             const cp437_conversion& converted, std::size_t limit) {
  // U+0000 too: the field would end at it, and what follows would be lost.
  std::optional<char32_t> refused;
  if (converted.missing != 0)
    refused = converted.missing;
  else if (converted.untypable)
    refused = cp437_to_unicode(*converted.untypable);
  // UTF-8 read as the Windows code page gives characters such as Ã, which no catalog holds; the
  // refusal says what happened rather than which character it met first.
  if (refused)
    if (const auto meant = utf8_read_as_latin1(value))
      throw build_error{field.label(record) + "\"" + value + "\" is UTF-8 read as Latin-1 or " +
                        "cp1252 (it was \"" + *meant + "\"): the data was opened in another " +
                        "character set than its own. Open it as UTF-8 (in a spreadsheet's text " +
                        "import, the character set Unicode (UTF-8)) and save it again, or import " +
                        "the file as it was exported, without --encoding"};
  const auto refuse = [&](std::string reason) {
    return build_error{field.label(record) + reason,
                       refused_text{field.field, field.line ? field.line - 1 : 0, value, reason}};
  };
  if (refused) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*refused));
    throw refuse(std::string("the character ") + code +
                 " cannot be typed into the editor (code page 437, no control characters)");
  }
  if (converted.characters > limit)
    throw refuse(std::to_string(converted.characters) + " characters; the editor accepts " +
                 std::to_string(limit));
  return converted.text();
}

// Writes the text and its terminator into the field's `width` bytes, leaving the bytes behind the
// terminator as the record held them; a field that already says the same is not touched at all,
// so raw bytes survive, even a damaged record's text that the editor could not have typed.
void put_text(char* field, std::size_t width, std::size_t record, const text_field& name,
              const std::string& value, std::size_t limit) {
  const std::string_view held(field, strnlen(field, width));
  const cp437_conversion converted = cp437_of(value);
  const bool same = converted.missing == 0
                        ? converted.characters <= cp437_conversion::ROOM && converted.text() == held
                        : field_utf8(field, width) == value;
  if (same) return;
  const std::string_view text = editor_text(record, name, value, converted, limit);
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
}

int digit_shown(uint8_t alt) {
  const install_method* shown = install_method_of(decode_alt_install(alt));
  return shown ? shown->digit : 0;
}

int digit_named(const std::string& name, std::size_t record) {
  if (name.empty()) return 0;
  for (const install_method& method : INSTALL_METHODS)  // as the export writes them
    if (name == method.name) return method.digit;
  std::string known;
  for (const install_method& method : INSTALL_METHODS) {
    std::string lower = name, listed = method.name;
    for (std::string* text : {&lower, &listed})
      for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == listed) return method.digit;
    known += std::string(known.empty() ? "" : ", ") + method.name;
  }
  throw build_error{label(record, "method_name") + "\"" + name + "\" is none of " + known +
                    " (or empty for none)"};
}

// The method a record gets, when its data chooses one over the Alt_Install bits. An export
// writes the choice three times, as the method bits, as `method` and as `method_name`, and a
// user edits one of them: the one that disagrees with the other two is the edit and wins. So
// `method` or `method_name` edited alone sets its bit as the editor does, and a method bit
// edited alone is kept as it is, with the other two left to follow it.
std::optional<int> chosen_method(const record_data& data, std::size_t record, bool bits_given,
                                 uint8_t alt) {
  constexpr int methods = static_cast<int>(INSTALL_METHODS.size());
  if (data.method && (*data.method < 0 || *data.method > methods))
    throw build_error{label(record, "method") + "must be 1 to " + std::to_string(methods) +
                      " (or 0 for none)"};
  const std::optional<int> named =
      data.method_name ? std::optional<int>(digit_named(*data.method_name, record)) : std::nullopt;
  if (!bits_given) {
    if (data.method && named && *data.method != *named)
      throw build_error{label(record, "method") + std::to_string(*data.method) +
                        " and method_name \"" + *data.method_name + "\" name different methods"};
    return data.method ? data.method : named;
  }
  const int shown = digit_shown(alt);
  const bool digit_differs = data.method && *data.method != shown;
  const bool name_differs = named && *named != shown;
  if (digit_differs && named && !name_differs) return data.method;
  if (name_differs && data.method && !digit_differs) return named;
  if (digit_differs && name_differs && *data.method == *named) return std::nullopt;
  if (digit_differs || name_differs) {
    const bool by_digit = digit_differs;
    throw build_error{label(record, by_digit ? "method" : "method_name") +
                      (by_digit ? std::to_string(*data.method) : "\"" + *data.method_name + "\"") +
                      " disagrees with the Alt_Install bits, which give " + std::to_string(shown)};
  }
  return std::nullopt;
}

// The record's two bytes of bits, as the file holds them, while the data's flags, category and
// method are written into them.
struct record_bits {
  uint8_t typo, alt;
  uint8_t& byte_of(const record_field& field) {
    return field.offset == offsetof(CD_FILE, Typo) ? typo : alt;
  }
  void set(const record_field& field, unsigned value) {
    uint8_t& byte = byte_of(field);
    byte = with_bits(byte, field, value);
  }
};

void put_method(record_bits& bits, const record_data& data, std::size_t record, bool bits_given) {
  if (const auto chosen = chosen_method(data, record, bits_given, bits.alt)) {
    bits.alt &= static_cast<uint8_t>(~INSTALL_METHOD_BITS);
    for (const install_method& method : INSTALL_METHODS)
      if (method.digit == *chosen) bits.alt = static_cast<uint8_t>(bits.alt | (1u << method.bit));
  }
}

// The data's value of each field written over the record, checked in the order of the fields.
CD_FILE build_record(const record_data& data, std::size_t record, const CD_FILE& blank) {
  CD_FILE out = blank;
  if (data.raw) {
    if (data.raw->size() != static_cast<std::size_t>(LSJ))
      throw build_error{label(record, "raw") + "must hold " + std::to_string(LSJ) + " bytes"};
    out = decode_record(data.raw->data());
  }
  const record_field& method = record_field_of(field_id::method);
  bool method_bits_given = false;
  record_bits bits{encode_typo(out.Typo), encode_alt_install(out.Alt_Install)};
  for (std::size_t at = 0; at < RECORD_FIELDS.size(); ++at) {
    const record_field& field = RECORD_FIELDS[at];
    switch (field.kind) {
      case field_kind::text:
        if (const auto& value = data.text(static_cast<field_id>(at)))
          put_text(text_in(out, field), field.width, record, {field.name, 0, &field}, *value,
                   field.most);
        break;
      case field_kind::comment_line:
        if (!data.Comentario) break;
        if (data.Comentario->size() > COMMENT_LINES)
          throw build_error{label(record, field.name) + "more than " +
                            std::to_string(COMMENT_LINES) + " lines"};
        for (std::size_t line = 0; line < data.Comentario->size(); ++line)
          put_text(text_in(out, field, line), field.width, record, {field.name, line + 1, &field},
                   (*data.Comentario)[line], field.most);
        break;
      case field_kind::flag:
        if (const auto& value = data.flag(field)) {
          bits.set(field, *value ? 1 : 0);
          method_bits_given = method_bits_given ||
                              (field.offset == method.offset && field.bit < method.bits);
        }
        break;
      case field_kind::number:
        if (!data.Tipo_de_Programa) break;
        if (*data.Tipo_de_Programa < 0 ||
            *data.Tipo_de_Programa > static_cast<int>(largest_value(field)))
          throw build_error{label(record, field.name) + "must be 0 to " +
                            std::to_string(largest_value(field))};
        bits.set(field, static_cast<unsigned>(*data.Tipo_de_Programa));
        break;
      case field_kind::method:
        put_method(bits, data, record, method_bits_given);
        break;
      case field_kind::method_name:
        break;  // chosen with the digit
    }
  }
  out.Typo = decode_typo(bits.typo);
  out.Alt_Install = decode_alt_install(bits.alt);
  return out;
}

// A text that a spreadsheet made of the one the record held, and that the editor cannot take
// (12:30 made 12:30:00 PM, too long for its field), is refused naming what the spreadsheet did.
std::string explained_refusal(const build_error& failure, const record_data& record,
                              const catalog_image* before) {
  if (!failure.text_refused || !before || !record.number || *record.number < 1 ||
      *record.number > before->complete_records())
    return failure.text;
  const refused_text& refused = *failure.text_refused;
  const CD_FILE old = before->record(*record.number - 1);
  const std::string held =
      field_utf8(text_in(old, *refused.field, refused.line), refused.field->width);
  const auto cause = spreadsheet_reformat(held, refused.value);
  if (!cause) return failure.text;
  return failure.text.substr(0, failure.text.size() - refused.reason.size()) + "\"" + held +
         "\" came back as \"" + refused.value + "\" (" + refused.reason + "): a spreadsheet " +
         std::string(*cause) + "; open the data with its columns as text (see the guide, " +
         "\"Spreadsheets\")";
}

}  // namespace

catalog_builder::catalog_builder(const catalog_identity& identity, other_catalog_records others)
    : others_(others) {
  blank_ = new_blank_record(identity.platform, identity.category);
  header_ = new_catalog_header();
  // Room for the most records there can be, so that no record is moved as others come; memory
  // that no record reaches is never touched.
  bytes_.reserve(static_cast<std::size_t>(bytes_needed_for(MOST_CATALOG_RECORDS)));
  bytes_.resize(LSC);
}

// Records go in the order of their numbers, so that renumbering a record moves it; records with
// the same number, or without one (which take the number of the record before), keep the order
// the data gives them.
void catalog_builder::add(const record_data& record) {
  const std::size_t index = keys_.size();
  const int64_t key = record.number.value_or(keys_.empty() ? 0 : keys_.back());
  keys_.push_back(key);
  numbers_.push_back(record.number.value_or(0));
  const std::size_t at = bytes_.size();
  bytes_.resize(at + LSJ);
  try {
    CD_FILE built = build_record(record, index, blank_);
    take_as_own(built, index);
    encode_record(built, bytes_.data() + at);
  } catch (const build_error& failure) {
    if (!refused_ || key < refused_->key)
      refused_ = refusal{key, index, explained_refusal(failure, record, before_)};
  }
}

// The menu program would show a record of another platform or category under that one, and the
// catalog would fail its check: such a record is refused, or made this catalog's when asked.
void catalog_builder::take_as_own(CD_FILE& record, std::size_t index) const {
  const Typo_bits own = blank_.Typo;
  if (record.Typo.DOS_WINDOWS == own.DOS_WINDOWS &&
      record.Typo.Tipo_de_Programa == own.Tipo_de_Programa)
    return;
  if (others_ == other_catalog_records::retarget) {
    record.Typo.DOS_WINDOWS = own.DOS_WINDOWS;
    record.Typo.Tipo_de_Programa = own.Tipo_de_Programa;
    return;
  }
  const auto identity = [](const Typo_bits& typo) {
    return std::string(typo.DOS_WINDOWS ? "Windows" : "DOS") + ", category " +
           std::to_string(typo.Tipo_de_Programa);
  };
  throw build_error{label(index, "Typo") + identity(record.Typo) + ", where this catalog is " +
                    identity(own) +
                    " (a record of another catalog); give --retarget to make such records this "
                    "catalog's"};
}

void catalog_builder::clear() {
  bytes_.resize(LSC);
  keys_.clear();
  numbers_.clear();
  refused_.reset();
}

std::optional<std::vector<uint8_t>> catalog_builder::finish(const catalog_data& data,
                                                            std::string* error) {
  try {
    Cabecera header = header_;
    if (data.header_raw) {
      if (data.header_raw->size() != static_cast<std::size_t>(LSC))
        throw build_error{"header: raw: must hold " + std::to_string(LSC) + " bytes"};
      header_bytes raw{};
      std::memcpy(raw.data(), data.header_raw->data(), raw.size());
      header = decode_header(raw);
    }
    if (refused_) throw build_error{refused_->text};
    // A catalog always holds a record: data without any gives the new catalog's blank record.
    if (keys_.empty()) {
      bytes_.resize(LSC + LSJ);
      encode_record(blank_, bytes_.data() + LSC);
    }
    const std::size_t count = std::max<std::size_t>(keys_.size(), 1);
    header.Records = static_cast<int32_t>(count - 1);
    const header_bytes encoded = encode_header(header);
    std::copy(encoded.begin(), encoded.end(), bytes_.begin());
    if (!std::is_sorted(keys_.begin(), keys_.end())) {
      std::vector<std::size_t> order(keys_.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
      std::vector<uint8_t> sorted;
      sorted.reserve(bytes_.size() + (data.trailing_raw ? data.trailing_raw->size() : 0));
      sorted.insert(sorted.end(), bytes_.begin(), bytes_.begin() + LSC);
      std::vector<int64_t> numbers;
      numbers.reserve(order.size());
      for (const std::size_t record : order) {
        const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(LSC + record * LSJ);
        sorted.insert(sorted.end(), from, from + LSJ);
        numbers.push_back(numbers_[record]);
      }
      bytes_ = std::move(sorted);
      numbers_ = std::move(numbers);
    }
    if (data.trailing_raw)
      bytes_.insert(bytes_.end(), data.trailing_raw->begin(), data.trailing_raw->end());
    return std::move(bytes_);
  } catch (const build_error& failure) {
    *error = failure.text;
    return std::nullopt;
  }
}

std::string hex_of(const uint8_t* bytes, std::size_t count) {
  std::string out(count * 2, '0');
  put_hex(out.data(), bytes, count);
  return out;
}

bool bytes_of_hex(std::string_view hex, std::vector<uint8_t>& bytes) {
  if (hex.size() % 2 != 0) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bytes.resize(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = nibble(hex[2 * i]), low = nibble(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}
