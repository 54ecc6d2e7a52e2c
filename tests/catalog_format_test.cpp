// The byte layout of the catalog's header and records.
#include "catalog/catalog_format.h"
#include "catalog/catalog_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Pins the on-disk layout of the catalog by encoding structures whose fields are known and
// decoding byte patterns whose positions are known. Round trips in both directions show that no
// byte is lost, and fixed offsets show that no field has moved, which a round trip alone would
// miss. The last tests cover the file name built from platform and category and the reading of
// fixed-width text.
std::string bytes_of(const uint8_t* bytes, std::size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes), count);
}

TEST(CatalogFormat, RecordsIsSignedLittleEndianAtOffset143) {
  struct Case {
    int32_t records;
    const char* bytes;
  };
  // 0x01020304 has four different bytes, so a wrong order shows; -1 and INT32_MIN show that the
  // sign survives.
  for (const Case& c : {Case{0, "\x00\x00\x00\x00"}, Case{2, "\x02\x00\x00\x00"},
                        Case{0x01020304, "\x04\x03\x02\x01"}, Case{-1, "\xFF\xFF\xFF\xFF"},
                        Case{INT32_MIN, "\x00\x00\x00\x80"}}) {
    Cabecera header{};
    header.Records = c.records;
    const header_bytes bytes = encode_header(header);
    // The explicit length of 4 is needed because the expected bytes contain zeros, which would end
    // a plain C string.
    EXPECT_EQ(bytes_of(bytes.data() + 143, 4), std::string(c.bytes, 4)) << c.records;
    EXPECT_EQ(int32_t{decode_header(bytes).Records}, c.records);
  }
}

TEST(CatalogFormat, HeaderFieldsLieAtTheirOffsets) {
  header_bytes bytes{};
  // 7 is odd, so the values repeat only after 256 bytes and a field read from a wrong offset below
  // that gives a wrong value.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  const Cabecera header = decode_header(bytes);
  const struct {
    const char* field;
    char value;
    std::size_t offset;
  } fields[] = {
      {"Nombre_del_Programa", header.Nombre_del_Programa[0], 0},
      {"Comentario_Inicial", header.Comentario_Inicial[0], 70},
      {"VerHi", header.VerHi, 140},
      {"VerLow", header.VerLow, 141},
      {"Register", header.Register, 142},
  };
  // The cast matters where char is signed: the byte at offset 70 is 70 * 7 + 1 = 491, kept as 235,
  // which would otherwise compare as -21.
  for (const auto& f : fields) EXPECT_EQ(static_cast<uint8_t>(f.value), bytes[f.offset]) << f.field;
  EXPECT_EQ(encode_header(header), bytes);
}

TEST(CatalogFormat, BitFieldMembersCountFromBitZeroUpward) {
  const struct {
    const char* member;
    void (*set)(Typo_bits&);
    uint8_t byte;
  } typo_members[] = {
      {"T_Dibujo", [](Typo_bits& t) { t.T_Dibujo = 1; }, 0x01},
      {"DOS_WINDOWS", [](Typo_bits& t) { t.DOS_WINDOWS = 1; }, 0x02},
      {"Install", [](Typo_bits& t) { t.Install = 1; }, 0x04},
      {"Ejecutable", [](Typo_bits& t) { t.Ejecutable = 1; }, 0x08},
      {"Tipo_de_Programa", [](Typo_bits& t) { t.Tipo_de_Programa = 15; }, 0xF0},
  };
  for (const auto& m : typo_members) {
    // Starts from zero, so the encoded byte holds nothing but the member under test.
    Typo_bits typo{};
    m.set(typo);
    EXPECT_EQ(encode_typo(typo), m.byte) << m.member;
  }
  // 0x72 is 0111 0010: the upper four bits give 7 and bit 1 is set.
  EXPECT_EQ(decode_typo(0x72).Tipo_de_Programa, 7);
  EXPECT_EQ(decode_typo(0x72).DOS_WINDOWS, 1);

  for (int bit = 0; bit < 8; ++bit) {
    const auto byte = static_cast<uint8_t>(1u << bit);
    const Alt_Install_bits alt = decode_alt_install(byte);
    // Listed in bit order, so the index of a member is also its bit number; the unused bit is
    // included because it has to survive as well.
    const int members[8] = {alt.Usar_VGA_COPY, alt.Usar_ARJ,      alt.Usar_ZIP,
                            alt.Usar_LHA,      alt.Usar_XCopy,    alt.Usar_Install_P,
                            alt.Manual_Automatico, alt.unused_bit_7};
    for (int m = 0; m < 8; ++m) EXPECT_EQ(members[m], m == bit ? 1 : 0) << "bit " << bit;
    EXPECT_EQ(encode_alt_install(alt), byte);
  }
}

TEST(CatalogFormat, EveryRecordByteSurvivesDecodeAndEncode) {
  for (int seed : {1, 0xA5, 0xFF}) {
    record_bytes bytes{};
    // The seeds are odd, so each run of 256 bytes takes every value. Zeros therefore fall inside
    // text fields, and a decoder that stopped copying at a terminator would lose the bytes behind
    // it.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * seed + 3);
    EXPECT_EQ(encode_record(decode_record(bytes.data())), bytes) << seed;
  }
}

TEST(CatalogFormat, RecordFieldsLieAtTheirOffsets) {
  CD_FILE record{};
  std::strcpy(record.Nombre, "NAME");
  // The last of the 32 comment lines; its offset, 28 + 31 * 36 = 1144, checks both the start of
  // the block and its 36-byte stride.
  std::strcpy(record.Comentario[31], "LAST");
  std::strcpy(record.N_Img, "IMG");
  std::strcpy(record.Dir_P, "DIR");
  std::strcpy(record.N_Install, "INST");
  std::strcpy(record.N_Exe, "EXE");
  record.Typo.Ejecutable = 1;
  record.Alt_Install.Usar_XCopy = 1;
  const record_bytes bytes = encode_record(record);
  // Ejecutable is bit 3, giving 0x08, and Usar_XCopy is bit 4, giving 0x10 in the byte at 1240.
  EXPECT_EQ(bytes[0], 0x08);
  EXPECT_EQ(bytes[1240], 0x10);
  struct placed_text {
    std::size_t offset;
    std::string text;  // with its terminator
  };
  for (const placed_text& t :
       {placed_text{1, std::string("NAME", 5)}, placed_text{28 + 31 * 36, std::string("LAST", 5)},
        placed_text{1180, std::string("IMG", 4)}, placed_text{1189, std::string("DIR", 4)},
        placed_text{1241, std::string("INST", 5)}, placed_text{1250, std::string("EXE", 4)}})
    EXPECT_EQ(bytes_of(&bytes[t.offset], t.text.size()), t.text) << "at " << t.offset;
}

TEST(CatalogFormat, FileNamesFollowPlatformAndCategory) {
  struct Case {
    int16_t platform, category;
    const char* name;
  };
  // Platform 1 gives D, while 2 and 3 both give W, and a category below ten is padded to two
  // digits. The oversized category 12345 shows the limit: the name is cut to ten characters, the
  // length of a normal one, and loses its extension.
  for (const Case& c : {Case{1, 1, "CD_D01.dat"}, Case{1, 15, "CD_D15.dat"},
                        Case{2, 1, "CD_W01.dat"}, Case{2, 9, "CD_W09.dat"},
                        Case{3, 12, "CD_W12.dat"}, Case{1, 12345, "CD_D12345."}}) {
    char name[CATALOG_NAME_BYTES];
    catalog_file_name(c.platform, c.category, name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(CatalogFormat, FieldTextEndsAtTheTerminatorOrAtTheFieldsWidth) {
  // The letters behind the zero stand for leftovers of an earlier, longer text, which must not be
  // returned.
  char terminated[9] = "AB\0CDEFG";
  EXPECT_STREQ(field_text(terminated).c_str(), "AB");
  char full[9];
  // All nine bytes are filled and no terminator follows, so the field's width alone has to end the
  // text.
  std::memset(full, 'X', sizeof full);
  EXPECT_STREQ(field_text(full).c_str(), "XXXXXXXXX");
}

}  // namespace
