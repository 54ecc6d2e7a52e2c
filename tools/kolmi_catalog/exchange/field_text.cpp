// Fields as UTF-8 text of each exchange format, by a table a format.
#include "tools/kolmi_catalog/exchange/field_text.h"

#include <array>
#include <cstring>
#include <string>

#include "machine/cp437.h"
#include "tools/kolmi_catalog/exchange/table.h"

namespace {

// What one byte becomes; copied as a whole, so that a byte costs one store whatever its length.
struct byte_text {
  char bytes[7];
  uint8_t length;
};
using byte_table = std::array<byte_text, 256>;

std::string quoted(const std::string& utf8, text_quoting quoting) {
  if (quoting == text_quoting::none) return utf8;
  std::string out;
  for (const char c : utf8) {
    const auto byte = static_cast<uint8_t>(c);
    if (quoting == text_quoting::csv && c == '"') {
      out += "\"\"";
    } else if (quoting == text_quoting::json && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
    } else if (quoting == text_quoting::json && byte < 0x20) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

byte_table make_table(text_quoting quoting) {
  byte_table table{};
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text =
        quoted(utf8_of(cp437_to_unicode(static_cast<uint8_t>(byte))), quoting);
    std::memcpy(table[byte].bytes, text.data(), text.size());
    table[byte].length = static_cast<uint8_t>(text.size());
  }
  return table;
}

const byte_table& table_of(text_quoting quoting) {
  static const std::array<byte_table, 3> tables = {
      make_table(text_quoting::none), make_table(text_quoting::json),
      make_table(text_quoting::csv)};
  return tables[static_cast<std::size_t>(quoting)];
}

// Whether each of eight bytes stands for itself in every quoting: printable ASCII other than the
// quote and the backslash. Texts are mostly such bytes, copied eight at a time.
bool all_plain(uint64_t eight) {
  constexpr uint64_t ones = 0x0101010101010101, high = 0x8080808080808080;
  const auto has_zero = [](uint64_t x) { return (x - ones) & ~x & high; };
  const uint64_t below_blank = (eight - 0x20 * ones) & ~eight & high;
  return !((eight & high) | below_blank | has_zero(eight ^ ('"' * ones)) |
           has_zero(eight ^ ('\\' * ones)) | has_zero(eight ^ (0x7F * ones)));
}

}  // namespace

char* put_field_text(char* to, const char* field, std::size_t width, text_quoting quoting) {
  const byte_table& table = table_of(quoting);
  const auto put = [&](char byte) {
    const byte_text& text = table[static_cast<uint8_t>(byte)];
    std::memcpy(to, &text, sizeof text);
    to += text.length;
  };
  // The terminator is no plain byte: a run of eight ends before it, the bytes one at a time end
  // at it.
  std::size_t i = 0;
  for (; i + 8 <= width; i += 8) {
    uint64_t eight = 0;
    std::memcpy(&eight, field + i, 8);
    if (all_plain(eight)) {
      std::memcpy(to, &eight, 8);
      to += 8;
      continue;
    }
    for (std::size_t j = i; j < i + 8; ++j) {
      if (field[j] == 0) return to;
      put(field[j]);
    }
  }
  for (; i < width && field[i] != 0; ++i) put(field[i]);
  return to;
}

bool field_needs_formula_guard(const char* field) {
  static const std::array<bool, 256> guarded = [] {
    std::array<bool, 256> out{};
    for (int byte = 1; byte < 256; ++byte) {
      const std::string text = utf8_of(cp437_to_unicode(static_cast<uint8_t>(byte)));
      out[static_cast<std::size_t>(byte)] = starts_like_formula(text) || text.front() == '\'';
    }
    return out;
  }();
  return guarded[static_cast<uint8_t>(field[0])];
}

char* put_hex(char* to, const uint8_t* bytes, std::size_t count) {
  static constexpr char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    *to++ = digits[bytes[i] >> 4];
    *to++ = digits[bytes[i] & 15];
  }
  return to;
}
