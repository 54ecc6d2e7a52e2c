// Code page 437, the character set of every text on screen and on disk, and UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437_literal {

// The Unicode characters of the bytes 128 to 255.
inline constexpr char32_t UPPER_HALF[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The glyphs the screen shows for the bytes 1 to 31 and 127.
inline constexpr char32_t CONTROL_GLYPHS[32] = {
    U'\0', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};
inline constexpr char32_t HOUSE_GLYPH = U'⌂';

constexpr std::optional<uint8_t> byte_of(char32_t c) {
  if (c < 128) return static_cast<uint8_t>(c);
  for (int i = 0; i < 128; ++i)
    if (UPPER_HALF[i] == c) return static_cast<uint8_t>(128 + i);
  return std::nullopt;
}

// Decodes one UTF-8 character at text[i], moving i past it; 0xFFFD for a malformed sequence.
constexpr char32_t next_utf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<uint8_t>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
  }
  return c;
}

template <std::size_t N>
struct fixed_utf8 {
  char bytes[N]{};
  consteval fixed_utf8(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

template <fixed_utf8 Text>
consteval std::size_t converted_length() {
  std::size_t count = 0;
  for (std::size_t i = 0; i < Text.view().size(); ++count) next_utf8(Text.view(), i);
  return count;
}

template <fixed_utf8 Text>
consteval auto convert() {
  std::array<char, converted_length<Text>() + 1> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < Text.view().size();) {
    const auto byte = byte_of(next_utf8(Text.view(), i));
    if (!byte) throw "character outside code page 437";  // stops the compilation
    out[n++] = static_cast<char>(*byte);
  }
  return out;
}

template <fixed_utf8 Text>
inline constexpr auto CONVERTED = convert<Text>();

}  // namespace cp437_literal

// A text written in the source in UTF-8, as the code page 437 bytes the program uses, made at
// compile time: CP437("A Ñ A D I R") holds the byte 0xA5 for Ñ.
#define CP437(text) (::cp437_literal::CONVERTED<text>.data())

// The Unicode character of a code page 437 byte; bytes below 32 stay control characters.
char32_t cp437_to_unicode(uint8_t byte);
// The byte of a Unicode character, when code page 437 has it.
std::optional<uint8_t> unicode_to_cp437(char32_t character);
// The byte of a Unicode character, or of its base letter when code page 437 has only that (ő
// becomes o).
std::optional<uint8_t> cp437_or_base_letter(char32_t character);
// Whole texts. Bytes below 32 are kept as they are, so line ends stay line ends.
std::string cp437_to_utf8(std::string_view cp437);
// Characters code page 437 lacks are dropped.
std::string utf8_to_cp437(std::string_view utf8);
// The character as UTF-8.
std::string utf8_of(char32_t character);
