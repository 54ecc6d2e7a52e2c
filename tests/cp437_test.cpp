// Code page 437 literals and conversions.
#include "machine/cp437.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Cp437, LiteralsBecomeTheProgramsBytesAtCompileTime) {
  EXPECT_STREQ(CP437("A Ñ A D I R"), "A \xA5 A D I R");
  EXPECT_STREQ(CP437("2º PASADA"), "2\xA7 PASADA");
  EXPECT_STREQ(CP437("■▄"), "\xFE\xDC");
  EXPECT_EQ(std::strlen(CP437("Música")), 6u);
}

TEST(Cp437, TextsConvertBothWays) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), one) << byte;
  }
  EXPECT_EQ(utf8_to_cp437("ñandú ¿qué? ¡olé!"), "\xA4" "and\xA3 \xA8qu\x82? \xADol\x82!");
}

TEST(Cp437, CharactersTheCodePageLacksLoseTheirAccentOrVanish) {
  EXPECT_EQ(utf8_to_cp437("ÁÃõŁ"), "AAoL");
  EXPECT_EQ(utf8_to_cp437("a€b✓c"), "abc");
  EXPECT_EQ(utf8_to_cp437("ÁÃ", false), "");
}
