// Conversions between code page 437 and Unicode.
#include "machine/cp437.h"

namespace {

// Base letters of U+00C0 to U+017F, for the accented letters code page 437 lacks; '\0' where
// the character is no letter with an accent.
constexpr char LATIN_BASE_LETTERS[] =
    "AAAAAAACEEEEIIII"  // U+00C0
    "DNOOOOO\0OUUUUYTs"  // U+00D0
    "aaaaaaaceeeeiiii"  // U+00E0
    "dnooooo\0ouuuuyty"  // U+00F0
    "AaAaAaCcCcCcCcDd"  // U+0100
    "DdEeEeEeEeEeGgGg"  // U+0110
    "GgGgHhHhIiIiIiIi"  // U+0120
    "IiJjJjKkkLlLlLlL"  // U+0130
    "lLlNnNnNnnNnOoOo"  // U+0140
    "OoOoRrRrRrSsSsSs"  // U+0150
    "SsTtTtTtUuUuUuUu"  // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170

char base_letter(char32_t c) {
  // The table has 192 entries, so this range check keeps the index inside it; ő, U+0151, reads
  // entry 0x91, an 'o'.
  if (c < 0xC0 || c > 0x17F) return '\0';
  return LATIN_BASE_LETTERS[c - 0xC0];
}

}  // namespace

char32_t cp437_to_unicode(uint8_t byte) {
  if (byte >= 128) return cp437_literal::UPPER_HALF[byte - 128];
  return byte;
}

std::optional<uint8_t> unicode_to_cp437(char32_t character) {
  return cp437_literal::byte_of(character);
}

// The thresholds are the largest values that fit 7, 11 and 16 payload bits, so each character gets
// its shortest form: é, U+00E9, becomes C3 A9 and ░, U+2591, becomes E2 96 91.
std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  // This is a lower bound: bytes from 128 up grow to two or three bytes each.
  out.reserve(cp437.size());
  for (char byte : cp437) out += utf8_of(cp437_to_unicode(static_cast<uint8_t>(byte)));
  return out;
}

std::optional<uint8_t> cp437_or_base_letter(char32_t character) {
  // The exact byte goes first so that é keeps its own 130 and is not flattened to 'e'.
  if (const auto byte = unicode_to_cp437(character)) return byte;
  // Base letters are ASCII, which code page 437 shares, so they need no further conversion.
  if (const char base = base_letter(character); base != '\0') return static_cast<uint8_t>(base);
  return std::nullopt;
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // This call advances i by at least one byte, which is what ends the loop. A malformed sequence
    // yields U+FFFD, which has no byte and is dropped; decoding resumes at the byte that broke it.
    const char32_t c = cp437_literal::next_utf8(utf8, i);
    const auto byte = unicode_to_cp437(c);
    // Tests for presence, not value, so a NUL character is kept as byte 0.
    if (byte) out += static_cast<char>(*byte);
  }
  return out;
}
