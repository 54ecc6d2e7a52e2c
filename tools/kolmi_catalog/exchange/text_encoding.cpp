// The character sets import data comes in, converted to UTF-8.
#include "tools/kolmi_catalog/exchange/text_encoding.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "machine/cp437.h"

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where it defines none. The other bytes
// are those of ISO 8859-1, the first 256 characters of Unicode.
constexpr char32_t CP1252_UPPER_CONTROLS[32] = {
    U'€', 0,    U'‚', U'ƒ', U'„', U'…', U'†', U'‡', U'ˆ', U'‰', U'Š', U'‹', U'Œ', 0, U'Ž', 0,
    0,    U'‘', U'’', U'“', U'”', U'•', U'–', U'—', U'˜', U'™', U'š', U'›', U'œ', 0, U'ž', U'Ÿ',
};

// Counts the line feeds before `at`, so lines start from 1 and a line feed at `at` itself still
// belongs to the line it ends: for "a\nb\xFF" with `at` 3, one line feed precedes the byte and the
// answer is 2.
std::size_t line_at(std::string_view bytes, std::size_t at) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < at; ++i) line += bytes[i] == '\n';
  return line;
}

std::string not_utf8(std::string_view bytes, std::size_t at) {
  char byte[8];
  // The cast through uint8_t keeps a byte above 0x7F from being sign-extended where char is
  // signed: 0xF1 prints as 0xF1, not 0xFFFFFFF1, which would not fit the buffer.
  std::snprintf(byte, sizeof byte, "0x%02X",
                static_cast<unsigned>(static_cast<uint8_t>(bytes[at])));
  return "not UTF-8: line " + std::to_string(line_at(bytes, at)) + " has the byte " + byte +
         ", which starts no UTF-8 character; if the data is in another code page, say which "
         "with --encoding cp1252 or --encoding cp437";
}

// The length of the well-formed UTF-8 character at `at` (no overlong forms, no surrogates,
// nothing beyond U+10FFFF), or 0.
std::size_t utf8_length(std::string_view bytes, std::size_t at) {
  // Past the end this gives 0, which no continuation range accepts, so a character cut off by the
  // end of the text fails like a malformed one.
  const auto byte = [&](std::size_t i) {
    return at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : uint8_t{0};
  };
  const uint8_t lead = byte(0);
  const auto follows = [&](std::size_t i, uint8_t low = 0x80, uint8_t high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out, as they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  // A narrowed second byte shuts out what the lead alone would let through: E0 9F BF would be
  // U+07FF, which fits two bytes, and ED A0 80 below would be the surrogate U+D800.
  if (lead == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  if (lead == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return follows(1) && follows(2) ? 3 : 0;
  // F0 needs 0x90 or more to reach U+10000; F4 may go no higher than 0x8F, as F4 90 80 80 would be
  // U+110000.
  if (lead == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  if (lead == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

}  // namespace

// Hyphens and underscores are dropped before comparing, so "UTF-8", "utf_8" and "utf8" all name
// the same encoding.
std::optional<text_encoding> encoding_named(std::string_view name) {
  std::string lower;
  for (const char c : name)
    if (c != '-' && c != '_')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf8") return text_encoding::utf8;
  if (lower == "cp1252") return text_encoding::cp1252;
  if (lower == "cp437") return text_encoding::cp437;
  return std::nullopt;
}

std::optional<std::string> text_as_utf8(std::string bytes, text_encoding encoding,
                                        std::string* error) {
  if (encoding == text_encoding::utf8) {
    // The quick check tells only whether all of it is UTF-8; where it is not, the scan below.
    if (simdjson::validate_utf8(bytes)) return bytes;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t length = utf8_length(bytes, at);
      if (length == 0) {
        *error = not_utf8(bytes, at);
        return std::nullopt;
      }
      at += length;
    }
    return bytes;
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    // Outside 0x80 to 0x9F a cp1252 byte is its own code point: 0xF1 stays U+00F1 and is written
    // as C3 B1.
    char32_t c = byte;
    if (encoding == text_encoding::cp437) {
      c = cp437_to_unicode(byte);
    } else if (byte >= 0x80 && byte < 0xA0) {
      c = CP1252_UPPER_CONTROLS[byte - 0x80];
      // The byte 0x00 never gets here, so 0 can only mean an undefined entry.
      if (c == 0) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(byte));
        *error = "not cp1252: line " + std::to_string(line_at(bytes, at)) + " has the byte " +
                 code + ", which cp1252 leaves undefined";
        return std::nullopt;
      }
    }
    if (c < 0x80)
      out += static_cast<char>(c);
    else
      out += utf8_of(c);
  }
  return out;
}

// Turns each character back into the byte it was read from, then asks whether those bytes are
// UTF-8: "Ã±" gives C3 B1, which is "ñ".
std::optional<std::string> utf8_read_as_latin1(std::string_view text) {
  std::string bytes;
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = cp437_literal::next_utf8(text, at);
    uint8_t byte = 0;
    if (c < 0x100) {
      byte = static_cast<uint8_t>(c);  // Latin-1 reads each byte as the character of its number
    } else {
      // The table's zeros cannot match, since `c` is at least 0x100 here; "€" is found at position
      // 0 and becomes 0x80.
      const auto* control =
          std::find(std::begin(CP1252_UPPER_CONTROLS), std::end(CP1252_UPPER_CONTROLS), c);
      if (control == std::end(CP1252_UPPER_CONTROLS)) return std::nullopt;
      byte = static_cast<uint8_t>(0x80 + (control - std::begin(CP1252_UPPER_CONTROLS)));
    }
    beyond_ascii = beyond_ascii || byte >= 0x80;
    bytes += static_cast<char>(byte);
  }
  // ASCII reads the same either way, so it is no evidence of a misreading; an empty text ends here
  // too.
  if (!beyond_ascii) return std::nullopt;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8_length(bytes, at);
    // A correctly read "ñ" gives the lone byte F1, which fails here, so such a text is not
    // converted.
    if (length == 0) return std::nullopt;
    at += length;
  }
  return bytes;
}
