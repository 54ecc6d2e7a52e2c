// kolmi-catalog's exchange of catalogs in each format, the files it writes, check and list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/catalog_format.h"
#include "catalog/catalog_file.h"
#include "machine/cp437.h"
#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/editor_session.h"
#include "tests/support/scratch_folder.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/listing.h"

namespace fs = std::filesystem;

namespace {

using kolmi_catalog_fixture::built;
using kolmi_catalog_fixture::editor_like_catalog;
using kolmi_catalog_fixture::exporting;
using kolmi_catalog_fixture::importing;

// Cuts an image to its header and the records the header counts, leaving out what lies behind
// them. The fixture's 7 records need 147 + 7 * 1259 = 8960 bytes, so its last 1259 bytes are
// dropped. The image must hold at least that many bytes: on one cut short, the end iterator would
// lie past the data.
std::vector<uint8_t> counted_part(const catalog_image& image) {
  return {image.bytes.begin(), image.bytes.begin() + bytes_needed_for(image.claimed_records())};
}

// A fresh folder holding a new catalog CD_D05.dat, installed by the tool.
struct installed_catalog {
  // Members are initialised in the order they are declared: target is made from scratch.root(),
  // and the constructor's body needs both target and bytes, so scratch has to stay first.
  test_support::scratch_folder scratch{"kolmi_catalog_files"};
  std::string target = (scratch.root() / "CD_D05.dat").string();
  // The bytes are kept so that a test can compare the file with what was first installed. Data
  // without records still builds one blank record, 1406 bytes in all.
  std::vector<uint8_t> bytes = built(catalog_data{});
  installed_catalog() {
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function they stand in
    // and do not compile in a constructor. A failed install is reported here and the test goes on.
    EXPECT_TRUE(install_catalog_file(target, bytes, false, &error)) << error;
  }
};

}  // namespace

// Exports without the raw bytes, so the record can only come back through its named fields. Both
// formats go through the same checks, and the two packed members are compared in encoded form as
// well, where a bit that the listing leaves out would still show.
TEST(KolmiCatalogExchange, ExportThenImportGivesBackEveryFieldAndBit) {
  const catalog_image original = editor_like_catalog();
  std::string error;
  for (const bool csv : {false, true}) {
    const std::string text = csv ? export_csv(original, false) : export_json(original, false);
    const auto data = csv ? data_from_csv(text, &error) : data_from_json(text, &error);
    ASSERT_TRUE(data) << error;
    catalog_image again{built(*data)};
    // The left side counts the records that are there in full, the right side what the original's
    // header claims, so a lost record or a wrong count stops the test before records are compared
    // by index.
    ASSERT_EQ(again.complete_records(), original.claimed_records());
    for (int64_t i = 0; i < again.complete_records(); ++i) {
      EXPECT_EQ(list_catalog(again), list_catalog(original));
      EXPECT_EQ(show_record(again, i + 1), show_record(original, i + 1)) << "csv " << csv;
      EXPECT_EQ(encode_typo(again.record(i).Typo), encode_typo(original.record(i).Typo));
      EXPECT_EQ(encode_alt_install(again.record(i).Alt_Install),
                encode_alt_install(original.record(i).Alt_Install));
    }
  }
}

// With raw bytes in the export the comparison is byte for byte, and the two formats differ in how
// much they carry: JSON gives back the whole file, CSV the file up to the last counted record.
TEST(KolmiCatalogExchange, RawExportThenImportGivesBackTheSameBytes) {
  const catalog_image original = editor_like_catalog();
  std::string error;
  const auto from_json = data_from_json(export_json(original, true), &error);
  ASSERT_TRUE(from_json) << error;
  EXPECT_EQ(built(*from_json), original.bytes);  // header, records and the bytes behind them

  const auto from_csv = data_from_csv(export_csv(original, true), &error);
  ASSERT_TRUE(from_csv) << error;
  // The counted part begins with the header, so this also requires the header built for CSV data
  // to equal the fixture's own.
  EXPECT_EQ(built(*from_csv), counted_part(original));  // CSV holds the records, not the rest
}

// Pins the layout of a new file by fixed offsets: the texts at 0 and 70, the version bytes at 140
// to 142, the record count at 143 to 146 and the first record at 147. The numbers are written out
// instead of taken from the format header, so a changed layout there fails here.
TEST(KolmiCatalogExchange, ImportedCatalogsFollowTheEditorsCreationRules) {
  // The arguments after the data are the platform and the category, 2 and 7, which come back in
  // the first record's Typo byte below.
  const std::vector<uint8_t> empty = built(catalog_data{}, 2, 7);
  // An empty catalog is not a bare header: 147 bytes of header and one blank record of 1259 make
  // 1406.
  ASSERT_EQ(empty.size(), 1406u);
  const std::string signature = "\r \n \a - ZEFRAL - \r \n";
  EXPECT_EQ(std::string(empty.begin(), empty.begin() + 20), signature);
  EXPECT_EQ(empty[20], 0);
  EXPECT_EQ(std::string(empty.begin() + 70, empty.begin() + 85), "Ardovin \r \n \a \x1A");
  EXPECT_EQ(empty[140], 1);
  EXPECT_EQ(empty[141], 0);
  EXPECT_EQ(empty[142], 1);
  // The count is stored as the number of records less one, in four bytes with the lowest first.
  // The one blank record therefore gives 0, and the three records further down give 2, 0, 0, 0.
  EXPECT_EQ(std::vector<uint8_t>(empty.begin() + 143, empty.begin() + 147),
            (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(empty[147], 7 * 16 + 2);  // Typo: category 7, Windows
  for (int line = 0; line < COMMENT_LINES; ++line)
    EXPECT_EQ(std::string(empty.begin() + 147 + 28 + 36 * line,
                          empty.begin() + 147 + 28 + 36 * line + 35),
              std::string(34, ' ') + '\0');

  record_data record;
  record.Nombre = "Hoja de cálculo";
  record.method = 6;
  catalog_data data;
  data.records = {record, record, record};
  const std::vector<uint8_t> three = built(data);
  EXPECT_EQ(three.size(), 147u + 3 * 1259);
  EXPECT_EQ(std::vector<uint8_t>(three.begin() + 143, three.begin() + 147),
            (std::vector<uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(three[147 + 1240], 0x08);  // choice 6 is the bit named Usar_LHA
  // Called without platform and category, built() makes a DOS catalog of category 5: the category
  // goes in the high four bits, 5 * 16 = 80, and DOS adds nothing to the low ones.
  EXPECT_EQ(three[147], 5 * 16);
}

// Each row gives one faulty input and the message it must bring. Faults in JSON may be found while
// reading or only while building, so the loop accepts either place; faults in CSV have to be found
// by the reader.
TEST(KolmiCatalogExchange, RefusesDataOutsideTheEditorsLimitsNamingRecordAndField) {
  // A JSON row's message is part of the error; a CSV row's is the whole of it, except where it
  // names the kind of fault alone.
  struct refused {
    const char* json;
    const char* message;
    // When this is set it is the input and json is left null; rows that leave it out are read as
    // JSON.
    const char* csv = nullptr;  // CSV data in place of the JSON
    // Set where the error must equal the message exactly. Otherwise it is enough that the message
    // occurs in it, as with \"not CSV\", where the reader may add details.
    bool whole_message = false;
  } cases[] = {
      {R"({"records":[{},{"Nombre":"123456789012345678901234567"}]})",
       "record 2: Nombre: 27 characters; the editor accepts 26"},
      {R"({"records":[{"Dir_P":"12345678901234567890123456789012345678901"}]})",
       "record 1: Dir_P: 41 characters; the editor accepts 40"},
      {R"({"records":[{"N_Exe":"caf€"}]})", "record 1: N_Exe: the character U+20AC"},
      {R"({"records":[{"N_Img":"a\tb"}]})", "record 1: N_Img: the character U+0009"},
      {R"({"records":[{"Nombre":"a\u0000b\u0001"}]})", "record 1: Nombre: the character U+0000"},
      {R"({"records":[{"method":7}]})", "record 1: method: must be 1 to 6"},
      {R"({"records":[{"method":2,"Alt_Install":{"Usar_ZIP":true}}]})",
       "record 1: method: 2 disagrees with the Alt_Install bits, which give 3"},
      {R"({"records":[{"Comentario":["123456789012345678901234567890123456"]}]})",
       "record 1: Comentario line 1: 36 characters; the editor accepts 35"},
      {R"({"records":[{"Typo":{"Ejecutable":"yes"}}]})",
       "record 1: Typo.Ejecutable: must be true or false"},
      {R"({"records":[{"raw":"00ff"}]})", "record 1: raw: must hold 1259 bytes"},
      {R"({"records":[)", "not JSON"},
      {R"({"items":[]})", "a list \"records\""},
      // A misspelt name would otherwise lose its value without a word.
      {R"({"records":[{"Nombr":"Editor"}]})", "record 1: Nombr: not a member the import knows"},
      {R"({"records":[{"Typo":{"Ejecutabel":true}}]})",
       "record 1: Typo.Ejecutabel: not a member the import knows"},
      {R"({"records":[{"Alt_Install":{"Usar_RAR":true}}]})",
       "record 1: Alt_Install.Usar_RAR: not a member the import knows"},
      {R"({"records":[{"method":{"digito":3}}]})", "record 1: method.digito: not a member"},
      {nullptr, "record 1: Ejecutable: must be true or false", "Nombre,Ejecutable\r\nx,maybe\r\n",
       true},
      {nullptr, "not CSV", "Nombre\r\n\"open"},
      {nullptr, "column \"Nombr\": not a column the import knows", "Nombr,method\r\nEditor,3\r\n",
       true},
      {nullptr, "column \"Nombre\": named twice", "Nombre,N_Exe,Nombre\r\nEditor,ED,Otro\r\n",
       true},
      {nullptr,
       "record 2: 4 values, but the header names 3 columns (a text with a separator must be "
       "quoted)",
       "Nombre,N_Exe,method\r\nEditor,ED,3\r\nJuego, el,JUEGO,2\r\n", true},
  };
  for (const refused& one : cases) {
    std::string error;
    const char* input = one.csv != nullptr ? one.csv : one.json;
    auto data = one.csv != nullptr ? data_from_csv(input, &error) : data_from_json(input, &error);
    // Data that was read is not yet accepted: limits such as the 26 characters of a name can still
    // be refused by the build. A CSV row that gets this far has already failed, as its reader
    // should have given no data.
    if (data) {
      EXPECT_EQ(one.csv, nullptr) << "the CSV reader took " << input;
      EXPECT_FALSE(build_catalog(*data, {1, 5}, &error)) << input;
    }
    if (one.whole_message)
      EXPECT_EQ(error, one.message) << input;
    else
      EXPECT_NE(error.find(one.message), std::string::npos) << input << " gave: " << error;
  }
}

// Spreadsheets save UTF-8 CSV with a byte order mark in front of the first column name.
TEST(KolmiCatalogExchange, CsvSavedByASpreadsheetImportsWhole) {
  const catalog_image made = editor_like_catalog();
  std::string error;
  // The mark is put in front of a whole export. If it were taken as part of the first column's
  // name, that column would be unknown and the import refused.
  const auto quoted = data_from_csv("\xEF\xBB\xBF" + export_csv(made, false), &error);
  ASSERT_TRUE(quoted) << error;
  EXPECT_EQ(list_catalog(catalog_image{built(*quoted)}), list_catalog(made));

  // Unquoted, with the flags in capitals, as a spreadsheet writes them back.
  const auto resaved = data_from_csv(
      "\xEF\xBB\xBFNombre,method,Ejecutable,T_Dibujo\r\nEditor,3,TRUE,False\r\n", &error);
  ASSERT_TRUE(resaved) << error;
  ASSERT_EQ(resaved->records.size(), 1u);
  EXPECT_EQ(resaved->records[0].Nombre, "Editor");
  // Flags are held by position, not by name: Ejecutable is index 3 and T_Dibujo index 0. TRUE and
  // False show that capitals make no difference to the value.
  EXPECT_EQ(resaved->records[0].typo_flags[3], true);
  EXPECT_EQ(resaved->records[0].typo_flags[0], false);
}

// Each row damages a copy of the fixture in one way and names the finding that must follow, with
// whether it counts as an error or only as a remark. The fixture has 7 counted records, stored as
// 6, and one surplus record behind them; the offsets and numbers in the rows rest on that.
TEST(KolmiCatalogCheck, ReportsWhatAReaderWouldTripOn) {
  struct damage {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. The one for the
    // bytes behind the last record changes nothing, as the fixture has such bytes already.
    void (*apply)(std::vector<uint8_t>&);
    // Compared as the start of the finding's text, so further words after it do not matter.
    const char* finding;
    bool is_error;
  } cases[] = {
      {"short header", [](std::vector<uint8_t>& b) { b.resize(100); },
       "the file has 100 bytes, fewer than its 147-byte header", true},
      {"short file", [](std::vector<uint8_t>& b) { b.resize(147 + 1259 * 3); },
       "the header counts 7 records (8960 bytes) but the file has 3924 bytes", true},
      {"negative count", [](std::vector<uint8_t>& b) { b[146] = 0x80; },
       "the header's record count is negative", true},
      {"huge count", [](std::vector<uint8_t>& b) { b[144] = 0x80; },
       "the header counts 32775 records; the editor reaches only the first 32767", true},
      {"no terminator", [](std::vector<uint8_t>& b) { std::memset(&b[147 + 1189], 'd', 51); },
       "record 1: Dir_P has no terminator in its 51 bytes", true},
      {"long directory",
       [](std::vector<uint8_t>& b) {
         // 45 characters and a zero fit in the field's 51 bytes, so the field is terminated, and
         // what is reported is its length over the editor's 40 and not a missing terminator.
         std::memset(&b[147 + 1189], 'd', 45);
         b[147 + 1189 + 45] = 0;
       },
       "record 1: Dir_P is 45 characters long; the editor accepts 40", true},
      {"full comment line", [](std::vector<uint8_t>& b) { b[147 + 28 + 36 + 35] = 'z'; },
       "record 1: comment line 2 has no terminator in its 36 bytes", true},
      {"two methods", [](std::vector<uint8_t>& b) { b[147 + 1259 + 1240] = 0x12; },
       "record 2: more than one installation method bit is set (Descompresor ARJ, XCopy); the "
       "editor shows Arj",
       true},
      {"wrong category", [](std::vector<uint8_t>& b) { b[147] = 4 * 16; },
       "record 1: Typo says category 4, the file name says 5", true},
      {"wrong platform", [](std::vector<uint8_t>& b) { b[147] |= 2; },
       "record 1: Typo says Windows, the file name says DOS", true},
      {"bytes behind", [](std::vector<uint8_t>&) {},
       "1259 bytes lie behind the last counted record (left by deletions)", false},
      {"other header text", [](std::vector<uint8_t>& b) { b[5] = 'X'; },
       "the header's texts are not the ones the editor writes", false},
      {"other version", [](std::vector<uint8_t>& b) { b[140] = 2; },
       "the header's version bytes are 2.0 and register 1, not 1.0 and 1", false},
  };
  for (const damage& one : cases) {
    // Built anew for every row, so that one damage cannot hide or cause the finding of the next.
    catalog_image image = editor_like_catalog();
    one.apply(image.bytes);
    bool seen = false;
    // The path gives the check the platform and category to compare with Typo: D for DOS and 05
    // for category 5. Other findings may appear beside the expected one, since a single damage can
    // have several effects.
    for (const finding& found : check_catalog(image, "some/folder/CD_D05.dat"))
      if (found.text.starts_with(one.finding)) seen = found.is_error == one.is_error;
    EXPECT_TRUE(seen) << one.what;
  }

  // The opposite case: a newly built catalog under a matching name gives no finding at all, not
  // even a remark.
  const catalog_image clean{built(catalog_data{})};
  EXPECT_TRUE(check_catalog(clean, "CD_D05.dat").empty());
}

// Follows one target file through a refused install, two refused imports and a forced install.
// After each refusal the file is read again and must still hold its first bytes.
TEST(KolmiCatalogFiles, ImportNeverDamagesWhatIsThere) {
  const installed_catalog installed;
  const fs::path& folder = installed.scratch.root();
  const std::string& target = installed.target;
  const std::vector<uint8_t>& first = installed.bytes;
  std::string error;

  // Two default records instead of one blank one, so the second catalog differs from the first in
  // size as well as in its count, and a replacement cannot go unnoticed.
  catalog_data other;
  other.records.resize(2);
  const std::vector<uint8_t> second = built(other);
  EXPECT_FALSE(install_catalog_file(target, second, false, &error));
  EXPECT_NE(error.find("exists already"), std::string::npos);
  ASSERT_TRUE(read_catalog_image(target, &error)->bytes == first);
  const fs::path good = folder / "good.json";
  // The stream is a temporary, closed at the end of the statement, so the data is on disk before
  // the import reads it.
  std::ofstream(good) << R"({"records":[{"Nombre":"Otro"}]})";
  testing::internal::CaptureStderr();
  EXPECT_EQ(import_command(importing(target, good.string())), EXIT_USAGE);
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("exists already (use --force to replace it)"),
      std::string::npos);
  EXPECT_TRUE(read_catalog_image(target, &error)->bytes == first);

  const fs::path bad = folder / "bad.json";
  std::ofstream(bad) << R"({"records":[{"method":9}]})";
  // Force is on here, so the refusal can only come from the data: method 9 lies outside 1 to 6.
  // The data has to be checked before the target is touched, or the good catalog would be lost.
  EXPECT_EQ(import_command(importing(target, bad.string(), true)), EXIT_FOUND_PROBLEMS);
  EXPECT_TRUE(read_catalog_image(target, &error)->bytes == first);

  ASSERT_TRUE(install_catalog_file(target, second, true, &error)) << error;
  EXPECT_TRUE(read_catalog_image(target, &error)->bytes == second);
  for (const auto& entry : fs::directory_iterator(folder))  // no temporary left behind
    EXPECT_TRUE(entry.path().filename() == "CD_D05.dat" || entry.path().filename() == "bad.json" ||
                entry.path().filename() == "good.json")
        << entry.path();
}

// The platform and category written into the records come from a name such as CD_W12.dat; a name
// that tells neither needs the option.
TEST(KolmiCatalogFiles, ImportTakesPlatformAndCategoryFromTheNameOrTheOptions) {
  const test_support::scratch_folder scratch("kolmi_catalog_names");
  const fs::path& folder = scratch.root();
  const fs::path data = folder / "data.csv";
  std::ofstream(data) << "Nombre,method\r\nEditor,3\r\n";
  std::string error;
  ASSERT_EQ(import_command(importing((folder / "CD_W12.dat").string(), data.string())), EXIT_OK);
  // W is Windows, 2 in the low bits, and 12 is the category: 12 * 16 + 2 = 194 in the first
  // record's Typo byte.
  EXPECT_EQ(read_catalog_image((folder / "CD_W12.dat").string(), &error)->bytes[147], 12 * 16 + 2);
  EXPECT_EQ(import_command(importing((folder / "mine.dat").string(), data.string())), EXIT_USAGE);
  // The refusal must come before anything is written, or a catalog with a guessed category would
  // be left behind.
  EXPECT_FALSE(fs::exists(folder / "mine.dat"));
  // The same name works once category 3 is given. The byte checked below is then 3 * 16 = 48,
  // whose low bits say DOS.
  ASSERT_EQ(import_command(importing((folder / "mine.dat").string(), data.string(), false, 3)),
            EXIT_OK);
  EXPECT_EQ(read_catalog_image((folder / "mine.dat").string(), &error)->bytes[147], 3 * 16);
}

// Catalogs typed into the editor itself, through its keys, come back whole from an export.
TEST(KolmiCatalogExchange, CatalogsMadeByTheEditorComeBackWhole) {
  test_support::scratch_folder folder(editor_test::editor_folder);
  editor_test::start_editor_screen();
  std::string keys;
  // One record for each installation method, with the number repeated in the texts so that a
  // mixed-up record shows. The first record is there from the start, so only the later ones are
  // added with alt+a.
  for (int method = 1; method <= 6; ++method) {
    const std::string n = std::to_string(method);
    if (method > 1) keys += "key alt+a\nkey home\n";
    keys += "text Programa año " + n + "\nkey enter right\n";  // name
    keys += "text INS" + n + "\nkey enter right\n";            // installer
    keys += "text P" + n + ".EXE\nkey enter right\n";          // executable
    keys += "text " + n + "\nkey enter right\n";               // installation method
    // The flags hold a digit already: Enter opens the cell, Backspace makes room for the new one.
    keys += "key enter backspace\ntext " + std::to_string(method % 2) + "\nkey enter right\n";
    // This flag is 1 in every record, while the one before it follows method % 2. Record 6
    // therefore lists as NO and SI, which would show the two flags swapped.
    keys += "key enter backspace\ntext 1\nkey enter right\n";
    keys += "text \\JUEGOS\\ÑANDÚ" + n + "\nkey enter right\n";  // Ú arrives as U
    keys += "text img" + n + "\nkey enter\n";                    // picture name
    keys += "key alt+e\ntext Comentario: ¿qué tal?\nkey down\ntext línea dos\nkey escape\n";
  }
  editor_test::run_editor(keys + "key alt+s\n");

  std::string error;
  // The name is relative, so this relies on the working directory being the one the editor saved
  // in.
  const auto made = read_catalog_image("CD_D01.dat", &error);
  ASSERT_TRUE(made) << error;
  ASSERT_EQ(made->claimed_records(), 6);
  EXPECT_TRUE(check_catalog(*made, "CD_D01.dat").empty());
  // The expected row is that of record 6. Its literal is broken before ANDU because A is a hex
  // digit and would otherwise be read as part of the escape \\x91.
  EXPECT_NE(list_catalog(*made).find(
                "6\tPrograma a\xC3\xB1o 6\tINS6\tP6.EXE\tNO I\tNO\tSI\t\\JUEGOS\\\xC3\x91"
                "ANDU6\timg6"),
            std::string::npos)
      << list_catalog(*made);

  for (const bool csv : {false, true}) {
    const auto data = csv ? data_from_csv(export_csv(*made, true), &error)
                          : data_from_json(export_json(*made, true), &error);
    ASSERT_TRUE(data) << error;
    // Platform 1 and category 1 match the name CD_D01. The comparison stops at the last counted
    // record, as CSV carries nothing behind it.
    EXPECT_EQ(built(*data, 1, 1), counted_part(*made)) << "csv " << csv;
    auto fields_only = *data;
    // With the raw bytes of records and header removed, the second build has to encode everything
    // from the fields. Left in, they could hide a field that was exported wrongly.
    for (record_data& record : fields_only.records) record.raw.reset();
    fields_only.header_raw.reset();
    const catalog_image again{built(fields_only, 1, 1)};
    EXPECT_EQ(list_catalog(again), list_catalog(*made));
    for (int64_t n = 1; n <= again.complete_records(); ++n)
      EXPECT_EQ(show_record(again, n), show_record(*made, n));
  }
}

// A file the editor could never have written, a text taken for a catalog, is refused, not listed
// as rows of garbage; a catalog cut short lists what it holds and says so on standard error.
TEST(KolmiCatalogFiles, ListingRefusesWhatIsNoCatalogAndWarnsOfACutShortOne) {
  const test_support::scratch_folder scratch("kolmi_catalog_damaged_count");
  const std::string file = (scratch.root() / "CD_D05.dat").string();
  const std::vector<uint8_t> catalog = editor_like_catalog().bytes;
  // The text is 3053 bytes long, more than the 1406 of a header and one record, so its size alone
  // does not give it away. Bytes 143 to 146, where the count is read, are all x, which makes a
  // number in the thousands of millions.
  const std::string text =
      "# kolmi\n\nA 640 x 480, 256-colour full-screen editor.\n" + std::string(3000, 'x');
  struct damage {
    std::vector<uint8_t> bytes;
    int status;
    const char* said;
  } cases[] = {
      {{text.begin(), text.end()}, EXIT_NOT_A_CATALOG, "not a catalog: its header counts"},
      {{catalog.begin(), catalog.begin() + 100},
       EXIT_NOT_A_CATALOG,
       "not a catalog: shorter than its header"},
      {{catalog.begin(), catalog.begin() + 1000},
       EXIT_NOT_A_CATALOG,
       "not a catalog: shorter than its header and first record"},
      {catalog, EXIT_NOT_A_CATALOG, "not a catalog: its header's record count is negative"},
      {{catalog.begin(), catalog.begin() + 147 + 3 * 1259},
       EXIT_OK,
       "warning: the file holds 3 of the 7 records its header counts"},
  };
  // Byte 146 is the highest of the count's four, so 0x80 sets its sign. The index refers to the
  // row that holds the whole catalog and has to follow if rows are moved.
  cases[3].bytes[146] = 0x80;
  for (const damage& one : cases) {
    std::string error;
    // The install writes whatever bytes it is given, which lets the test put down damaged files;
    // force is needed because every row reuses the same name.
    ASSERT_TRUE(install_catalog_file(file, one.bytes, true, &error)) << error;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(list_command({file}), one.status) << one.said;
    const std::string listed = testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(one.said), std::string::npos) << said;
    // Standard output is empty exactly when the command fails, so a script reading it never takes
    // part of a refused file for a listing. The warning for the short catalog goes to standard
    // error only.
    EXPECT_EQ(listed.empty(), one.status != EXIT_OK) << listed;
  }
}

// Control bytes of a damaged record come out as the glyphs the screen shows for them: a tab or a
// line feed would split the listing's columns and lines, an escape would drive the terminal.
TEST(KolmiCatalogListing, ControlBytesShowAsTheirGlyphs) {
  catalog_image image = editor_like_catalog();
  const char damaged_name[] = "a\tb\nc\x1b[2Jd\x7f";
  // Nombre starts at byte 1 of the record. sizeof counts the closing zero, so the name ends here
  // and nothing of the old one shows after it; the 4 bytes copied for the comment include a zero
  // for the same reason.
  std::memcpy(&image.bytes[147 + 1], damaged_name, sizeof damaged_name);
  std::memcpy(&image.bytes[147 + 28], "x\ry", 4);  // comment line 1

  const std::string listing = list_catalog(image);
  const std::string first_line = listing.substr(0, listing.find('\n'));
  // A row has nine columns and so eight tabs; the tab inside the name would make a ninth if it
  // came out as it is.
  EXPECT_EQ(std::count(first_line.begin(), first_line.end(), '\t'), 8) << first_line;
  EXPECT_NE(first_line.find("1\ta○b◙c←[2Jd⌂\t"), std::string::npos) << first_line;
  // One line feed a record: the one inside the damaged name must not add another.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), image.complete_records());

  const std::string shown = show_record(image, 1);
  EXPECT_NE(shown.find("Nombre:        a○b◙c←[2Jd⌂\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  |x♪y|\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
}

// Edits an editor makes to a catalog that was replaced underneath it would go into the old,
// unlinked file and be lost: the import refuses a catalog an editor has open.
TEST(KolmiCatalogFiles, ImportLeavesACatalogTheEditorHasOpen) {
  const installed_catalog installed;
  const std::string& target = installed.target;
  const std::vector<uint8_t>& first = installed.bytes;
  std::string error;
  catalog_data other;
  other.records.emplace_back().Nombre = "Otro";
  const std::vector<uint8_t> second = built(other);

  // Opens the catalog the way the editor does and keeps it open across the install below.
  const catalog_open_result editor_side = catalog_file_open(target);
  ASSERT_NE(editor_side.file, nullptr);
  // Force allows replacing a file that exists, not one that is open.
  EXPECT_FALSE(install_catalog_file(target, second, true, &error));
  EXPECT_NE(error.find(target + ": is open in "), std::string::npos) << error;
  // The process named is this test itself, because it holds the file.
  EXPECT_NE(error.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << error;
  EXPECT_TRUE(read_catalog_image(target, &error)->bytes == first);  // looking is still allowed
  // Has to come before the next install, which succeeds with the same arguments and so shows that
  // the open file was the only obstacle.
  catalog_file_close(editor_side.file);

  ASSERT_TRUE(install_catalog_file(target, second, true, &error)) << error;
  EXPECT_TRUE(read_catalog_image(target, &error)->bytes == second);
}

// An export cut short by a full disk must not pass for a whole one: imported back, it would give
// a catalog with records missing.
TEST(KolmiCatalogFiles, OutputThatCannotBeWrittenIsAnError) {
  const test_support::scratch_folder scratch("kolmi_catalog_full_output");
  const std::string file = (scratch.root() / "CD_D05.dat").string();
  std::string error;
  ASSERT_TRUE(install_catalog_file(file, editor_like_catalog().bytes, false, &error)) << error;

  struct full_disk : std::streambuf {
    // No buffer is ever set, so each character written ends up here, and returning eof makes the
    // stream fail as a full disk would.
    int_type overflow(int_type) override { return traits_type::eof(); }
  } refusing;
  // refusing lives on this function's stack, so std::cout must get its own buffer back before the
  // test ends. The results are kept in an array and checked only after that.
  std::streambuf* const terminal = std::cout.rdbuf(&refusing);
  testing::internal::CaptureStderr();
  const int statuses[] = {export_command(exporting(file, "json")),
                          export_command(exporting(file, "csv", true)), list_command({file}),
                          show_command({file}, 1)};
  const std::string said = testing::internal::GetCapturedStderr();
  std::cout.rdbuf(terminal);
  std::cout.clear();
  for (const int status : statuses) EXPECT_EQ(status, EXIT_USAGE);
  // The message has to appear at least once among the four commands; that each of them failed is
  // shown by the statuses.
  EXPECT_NE(said.find("standard output: the results could not all be written"), std::string::npos);
}

// The data is no JSON, so the import can only succeed if the capital extension is recognised as
// CSV.
TEST(KolmiCatalogFiles, ImportTakesCsvByItsExtensionInAnyCaseAndRefusesAFolder) {
  const test_support::scratch_folder scratch("kolmi_catalog_data_names");
  const fs::path& folder = scratch.root();
  const fs::path data = folder / "JUEGOS.CSV";
  std::ofstream(data) << "Nombre,method\r\nEditor,3\r\n";
  const std::string target = (folder / "CD_D01.dat").string();
  ASSERT_EQ(import_command(importing(target, data.string())), EXIT_OK);
  std::string error;
  EXPECT_NE(list_catalog(*read_catalog_image(target, &error)).find("1\tEditor\t"),
            std::string::npos);

  testing::internal::CaptureStderr();
  // The target exists from the import above, so force is given to leave the folder, passed as the
  // data, as the only reason to refuse.
  EXPECT_EQ(import_command(importing(target, folder.string(), true)), EXIT_USAGE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
}
