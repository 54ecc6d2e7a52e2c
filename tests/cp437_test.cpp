// Code page 437 literals and conversions.
#include "machine/cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

TEST(Cp437, LiteralsBecomeTheProgramsBytesAtCompileTime) {
  // The Spanish capital Ñ is one byte here, 0xA5.
  EXPECT_STREQ(CP437("A Ñ A D I R"), "A \xA5 A D I R");
  EXPECT_STREQ(CP437("2º PASADA"), "2\xA7 PASADA");
  EXPECT_STREQ(CP437("■▄"), "\xFE\xDC");
  // ú takes two bytes in UTF-8 but one here, so strlen counts six.
  EXPECT_EQ(std::strlen(CP437("Música")), 6u);
}

TEST(Cp437, TextsConvertBothWays) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), one) << byte;
  }
  // The literal is split after \xA4 because the a that follows is a hex digit and would join the
  // escape.
  EXPECT_EQ(utf8_to_cp437("ñandú ¿qué? ¡olé!"), "\xA4" "and\xA3 \xA8qu\x82? \xADol\x82!");
}

// Typed text keeps a letter the code page lacks as its base letter; a converted text drops it.
TEST(Cp437, CharactersTheCodePageLacksLoseTheirAccentOrVanish) {
  const struct {
    char32_t character;
    std::optional<uint8_t> typed;
  } cases[] = {{U'ñ', 0xA4}, {U'Á', 'A'},          {U'Ã', 'A'},         {U'õ', 'o'},
               {U'Ł', 'L'},  {U'€', std::nullopt}, {U'✓', std::nullopt}};
  for (const auto& one : cases)
    EXPECT_EQ(cp437_or_base_letter(one.character), one.typed)
        << static_cast<uint32_t>(one.character);
  EXPECT_EQ(utf8_to_cp437("a€b✓cÁÃ"), "abc");
}
