// The blank record and the creation header.
#include "catalog/catalog_format.h"
#include "editor/CD_EDIT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks what Poner_a_cero_estructura_actual_C writes into the globals Kolmi1 and CD_cabecera and
// what it leaves alone. SetUp fills both with letters, then the tests call the function and encode
// the globals to their file bytes, so a surviving Z or Q marks a byte that was not touched.
std::string bytes_of(const char* bytes, std::size_t count) { return std::string(bytes, count); }

class BlankRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    // A buffer full of an earlier record, so the test sees what the blanking keeps.
    std::memset(&Kolmi1, 'Z', sizeof Kolmi1);
    std::memset(&CD_cabecera, 'Q', sizeof CD_cabecera);
    // Set after the memset, which has filled the count with Q bytes too.
    CD_cabecera.Records = 41;
  }
};

TEST_F(BlankRecord, HeaderGetsTheCreationTextsAndKeepsItsCount) {
  Poner_a_cero_estructura_actual_C();
  const header_bytes bytes = encode_header(CD_cabecera);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 21),
            std::string("\r \n \a - ZEFRAL - \r \n\0", 21));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 70), 16),
            std::string("Ardovin \r \n \a \x1A\0", 16));
  EXPECT_EQ(bytes[21], 'Q');  // behind the terminator: untouched
  EXPECT_EQ(bytes[140], 1);
  EXPECT_EQ(bytes[141], 0);
  EXPECT_EQ(bytes[142], 1);
  EXPECT_EQ(int32_t{CD_cabecera.Records}, 41);
}

TEST_F(BlankRecord, TypoCarriesThePlatformAndCategoryOfTheOpenCatalog) {
  struct Case {
    int16_t platform, category;
    uint8_t typo;
  };
  for (const Case& c : {Case{1, 1, 0x10}, Case{2, 1, 0x12}, Case{1, 15, 0xF0}, Case{2, 7, 0x72}}) {
    Items_for = c.platform;
    Item_select = c.category;
    // Starting from all ones shows that the other bits get cleared: platform 2 with category 7
    // must give 7 * 16 + 2 = 0x72.
    Kolmi1.Typo = decode_typo(0xFF);
    Poner_a_cero_estructura_actual_C();
    EXPECT_EQ(encode_record(Kolmi1)[0], c.typo) << c.platform << " " << c.category;
  }
  // SetUp does not set these globals, so a later test would inherit the last pair.
  Items_for = 1;
  Item_select = 1;
}

TEST_F(BlankRecord, TextsAreEmptiedAndCommentLinesAre34SpacesKeepingTheRest) {
  Kolmi1.Alt_Install = decode_alt_install(0xFF);
  Poner_a_cero_estructura_actual_C();
  const record_bytes bytes = encode_record(Kolmi1);
  const char* text = reinterpret_cast<const char*>(bytes.data());
  for (int offset : {1, 1180, 1189, 1241, 1250}) {
    EXPECT_EQ(text[offset], '\0') << offset;
    EXPECT_EQ(text[offset + 1], 'Z') << offset;
  }
  for (int line = 0; line < 32; ++line) {
    EXPECT_EQ(bytes_of(text + 28 + 36 * line, 35), std::string(34, ' ') + '\0') << line;
    EXPECT_EQ(text[28 + 36 * line + 35], 'Z') << line;
  }
  EXPECT_EQ(bytes[1240], 0xC0);  // bits 6 and 7 kept, the methods cleared
}

}  // namespace
