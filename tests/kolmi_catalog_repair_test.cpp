// Damaged catalogs: check names each damage, repair mends what can be mended without losing a
// byte of what the file holds, keeps the original and names what it left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalog/catalog_format.h"
#include "tests/support/catalog_exchange.h"
#include "tests/support/scratch_folder.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/repair.h"

namespace fs = std::filesystem;

namespace {

// Builds small catalogs in memory, damages chosen bytes, and compares what check and repair report
// and produce. The first three tests call repair_catalog on an image; the last three write the
// bytes to a scratch folder and run repair_command, which adds the kept copy, the printed lines
// and the exit status. The layout is fixed: a 147-byte header, then slots of 1259 bytes, so three
// records take 3924. The header's last four bytes, 143 to 146, store the record count less one, so
// a stored 2 means three records. The constants here are byte offsets inside one record.
constexpr std::size_t NOMBRE = 1, COMMENT = 28, ALT_INSTALL = 1240, DIR_P = 1189;

// Three records named A, B and C, as the tool builds them for CD_D05.dat.
std::vector<uint8_t> three_records() {
  catalog_data data;
  for (const char* name : {"A", "B", "C"}) data.records.emplace_back().Nombre = name;
  std::string error;
  // value() throws if the build fails, so a test stops here instead of going on with an empty
  // catalog.
  return build_catalog(data, {1, 5}, &error).value();
}

// Writes the raw stored number, which is one less than the records it claims: passing 6 makes the
// header claim 7. The vector must already hold the whole 147-byte header.
void set_count(std::vector<uint8_t>& bytes, int32_t records) {
  std::memcpy(&bytes[143], &records, 4);  // the hosts we build for are little-endian
}

// The index counts from 0 while the messages count from 1, so index 1 is "record 2". The pointer
// goes into the vector's own buffer and must not be used after a resize.
uint8_t* record_at(std::vector<uint8_t>& bytes, int64_t index) {
  return bytes.data() + slot_offset(index);
}

// Matches only the start of a finding's text, so a case may leave out the tail of a long message.
// Findings that are not errors are skipped even when their text fits.
bool any_finding_starts(const std::vector<finding>& found, const std::string& text) {
  for (const finding& one : found)
    if (one.is_error && one.text.starts_with(text)) return true;
  return false;
}

// A file that cannot be opened reads as an empty vector, not as an error, so a comparison with
// non-empty bytes still fails.
std::vector<uint8_t> file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a command reads it. An existing file is truncated first.
void write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Each case starts from the same three records, applies one damage, then goes through check,
// repair and check again. The second check must find nothing, so a repair that only swaps one
// damage for another fails.
TEST(KolmiCatalogRepair, ChecksNamesAndRepairMendsEachDamage) {
  struct damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&);
    std::vector<const char*> findings;  // what check says, each an error
    std::vector<const char*> changes;   // what repair says it changed
    int64_t records_after;
  } cases[] = {
      {"count beyond the file",
       [](std::vector<uint8_t>& b) { set_count(b, 6); },
       {"the header counts 7 records (8960 bytes) but the file has 3924 bytes; the file holds 3 "
        "whole records"},
       {"the header counted 7 records; it now counts the 3 the file holds"},
       3},
      {"negative count",
       [](std::vector<uint8_t>& b) { set_count(b, -5); },
       {"the header's record count is negative (-5); the file holds 3 whole records"},
       {"the header's record count was negative (-5); it now counts the 3 the file holds"},
       3},
      {"cut last record",
       [](std::vector<uint8_t>& b) { b.resize(147 + 2 * 1259 + 300); },
       {"record 3: cut short: the file ends 300 bytes into its 1259"},
       {"record 3: was cut short after 300 of its 1259 bytes; a blank record's bytes complete it"},
       3},
      {"lost append, cut",
       [](std::vector<uint8_t>& b) {
         // Both damages at once: a stored 9 claims 10 records, while the file ends at 147 + 2518 +
         // 10 = 2675 bytes. Repair completes the third record from its 10 bytes and counts it, so
         // the result holds 3 and not 2.
         set_count(b, 9);
         b.resize(147 + 2 * 1259 + 10);
       },
       {"the header counts 10 records", "record 3: cut short: the file ends 10 bytes into"},
       {"the header counted 10 records; it now counts the 3 the file holds",
        "record 3: was cut short after 10 of its 1259 bytes"},
       3},
      {"header alone",
       [](std::vector<uint8_t>& b) { b.resize(147); },
       {"the header counts 3 records (3924 bytes) but the file has 147 bytes; the file holds 0 "
        "whole records"},
       {"the header counted 3 records and the file held none; it now holds a blank one"},
       1},
      {"name without terminator",
       [](std::vector<uint8_t>& b) { std::memset(record_at(b, 1) + NOMBRE, 'n', 27); },
       {"record 2: Nombre has no terminator in its 27 bytes"},
       {"record 2: Nombre had no terminator in its 27 bytes; its last byte now ends it"},
       3},
      {"comment line without terminator",
       [](std::vector<uint8_t>& b) { std::memset(record_at(b, 0) + COMMENT + 31 * 36, 'c', 36); },
       {"record 1: comment line 32 has no terminator in its 36 bytes"},
       {"record 1: comment line 32 had no terminator in its 36 bytes; its last byte now ends it"},
       3},
  };
  const std::vector<uint8_t> sound = three_records();
  for (const damage& one : cases) {
    SCOPED_TRACE(one.what);
    catalog_image damaged{sound};
    one.apply(damaged.bytes);
    // Check runs on the damaged image before any repair. Each listed finding must be present, but
    // further findings do not fail the case.
    const auto found = check_catalog(damaged, "CD_D05.dat");
    for (const char* finding : one.findings)
      EXPECT_TRUE(any_finding_starts(found, finding)) << finding;

    std::string error;
    const auto repaired = repair_catalog(damaged, "CD_D05.dat", &error);
    ASSERT_TRUE(repaired) << error;
    // The sizes must match before the loop below indexes the changes by the case's list. This also
    // makes an unexpected extra change fail, which the loop alone would not notice.
    ASSERT_EQ(repaired->changes.size(), one.changes.size());
    for (std::size_t i = 0; i < one.changes.size(); ++i)
      EXPECT_TRUE(repaired->changes[i].starts_with(one.changes[i])) << repaired->changes[i];

    const catalog_image mended{repaired->bytes};
    // The claimed count comes from the header and the complete count from the file's length; a
    // mended catalog must have both agree.
    EXPECT_EQ(mended.claimed_records(), one.records_after);
    EXPECT_EQ(mended.complete_records(), one.records_after);
    EXPECT_TRUE(check_catalog(mended, "CD_D05.dat").empty());
    // Nothing the file held is lost: every byte is where it was, but for the count and the one
    // terminator each unterminated text gains.
    std::vector<uint8_t> expected = damaged.bytes;
    // The comparison covers only the bytes the damaged file had, since repair may add some at the
    // end. In the "header alone" case that is 147 of the 1406 bytes repaired.
    expected.resize(std::min(expected.size(), repaired->bytes.size()));
    std::vector<uint8_t> kept(repaired->bytes.begin(), repaired->bytes.begin() + expected.size());
    // Copies the repaired count into the expected bytes so that a corrected count is not taken for
    // a lost byte.
    std::memcpy(&expected[143], &kept[143], 4);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) differing += kept[i] != expected[i];
    // One changed byte is allowed per reported change. A name filled with 27 'n' differs only in
    // its last byte, so it gives 1 against 1 change; a corrected count alone gives 0.
    EXPECT_LE(differing, one.changes.size());
  }
}

TEST(KolmiCatalogRepair, CompletesACutRecordWithTheBlankRecordOfItsCatalog) {
  catalog_image damaged{three_records()};
  damaged.bytes.resize(147 + 2 * 1259 + 300);
  std::string error;
  const catalog_image mended{repair_catalog(damaged, "CD_D05.dat", &error)->bytes};
  const CD_FILE cut = mended.record(2);
  EXPECT_STREQ(cut.Nombre, "C");
  EXPECT_EQ(cut.Typo.Tipo_de_Programa, 5);
  EXPECT_EQ(std::string(cut.Comentario[31]), std::string(34, ' '));  // as the editor blanks it
}

// Separates two outcomes: damage that repair cannot decide on still returns a catalog, unchanged
// and with no changes listed, whereas an image it cannot treat as a catalog returns no value and
// fills the error.
TEST(KolmiCatalogRepair, LeavesWhatItCannotMendSafely) {
  catalog_image odd{three_records()};
  record_at(odd.bytes, 0)[ALT_INSTALL] = 0x12;  // two methods: which one was meant is unknown
  std::memset(record_at(odd.bytes, 1) + DIR_P, 'd', 45);  // too long for the editor, terminated
  record_at(odd.bytes, 1)[DIR_P + 45] = 0;
  std::string error;
  const auto repaired = repair_catalog(odd, "CD_D05.dat", &error);
  ASSERT_TRUE(repaired);
  EXPECT_TRUE(repaired->changes.empty());
  EXPECT_EQ(repaired->bytes, odd.bytes);

  // At 100 bytes the image ends before the count at offset 143, so there is no header to mend
  // from.
  for (const auto& [size, refusal] :
       {std::pair{std::size_t{100}, "shorter than its 147-byte header"}}) {
    catalog_image short_file{std::vector<uint8_t>(size)};
    EXPECT_FALSE(repair_catalog(short_file, "CD_D05.dat", &error));
    EXPECT_TRUE(error.starts_with(refusal)) << error;
  }
  // The second member alone brings the refusal: the bytes are still the ordinary three records.
  catalog_image giant{three_records(), 1};
  EXPECT_FALSE(repair_catalog(giant, "CD_D05.dat", &error));
  EXPECT_TRUE(error.starts_with("longer than the largest catalog")) << error;
}

// Runs the command without an output name, so the mended catalog takes the original's name and the
// damaged bytes move to the ".damaged" name. The second run shows that repairing is repeatable: an
// already mended file must not overwrite the kept original.
TEST(KolmiCatalogRepair, KeepsTheOriginalBesideTheMendedCatalog) {
  const test_support::scratch_folder scratch("kolmi_catalog_repair");
  const fs::path file = scratch.root() / "CD_D05.dat", kept = scratch.root() / "CD_D05.dat.damaged";
  std::vector<uint8_t> damaged = three_records();
  set_count(damaged, 6);
  write_bytes(file, damaged);

  testing::internal::CaptureStdout();
  EXPECT_EQ(repair_command(file.string(), std::nullopt), EXIT_OK);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(
      said.find(file.string() + ": mended: the header counted 7 records; it now counts the 3"),
      std::string::npos)
      << said;
  EXPECT_NE(said.find("the original is kept as " + kept.string()), std::string::npos) << said;
  EXPECT_EQ(file_bytes(kept), damaged);
  EXPECT_EQ(catalog_image{file_bytes(file)}.claimed_records(), 3);

  // A second run finds nothing to mend and keeps no second copy.
  testing::internal::CaptureStdout();
  EXPECT_EQ(repair_command(file.string(), std::nullopt), EXIT_OK);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), file.string() + ": nothing to mend\n");
  EXPECT_EQ(file_bytes(kept), damaged);
}

// The kept name is decided by content: a file there with other bytes stops the repair before
// either file changes, while one equal to the damaged catalog is accepted as the copy already
// made.
TEST(KolmiCatalogRepair, NeverReplacesAnotherFileUnderTheKeptName) {
  const test_support::scratch_folder scratch("kolmi_catalog_repair_kept");
  const fs::path file = scratch.root() / "CD_D05.dat", kept = scratch.root() / "CD_D05.dat.damaged";
  std::vector<uint8_t> damaged = three_records();
  set_count(damaged, -1);
  write_bytes(file, damaged);
  write_bytes(kept, {1, 2, 3});

  testing::internal::CaptureStdout();
  // Each capture must be ended by its Get call before the same stream can be captured again, so
  // stdout is fetched below even though its text is not used.
  testing::internal::CaptureStderr();
  EXPECT_EQ(repair_command(file.string(), std::nullopt), EXIT_USAGE);
  testing::internal::GetCapturedStdout();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("exists already"), std::string::npos) << said;
  EXPECT_NE(said.find("give --output"), std::string::npos) << said;
  EXPECT_EQ(file_bytes(file), damaged);
  EXPECT_EQ(file_bytes(kept), (std::vector<uint8_t>{1, 2, 3}));

  // A copy a cut-short repair left holds the original's bytes: it serves again.
  write_bytes(kept, damaged);
  testing::internal::CaptureStdout();
  EXPECT_EQ(repair_command(file.string(), std::nullopt), EXIT_OK);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(catalog_image{file_bytes(file)}.claimed_records(), 3);
  EXPECT_EQ(file_bytes(kept), damaged);
}

// With an output name the input is only read, so no ".damaged" copy appears. Record 3 carries one
// damage that can be mended and one that cannot, which is why the status is EXIT_FOUND_PROBLEMS
// although the file was written.
TEST(KolmiCatalogRepair, WritesToTheOutputAndLeavesTheDamagedFileAlone) {
  const test_support::scratch_folder scratch("kolmi_catalog_repair_output");
  const fs::path file = scratch.root() / "CD_D05.dat", out = scratch.root() / "mended.dat";
  std::vector<uint8_t> damaged = three_records();
  std::memset(record_at(damaged, 2) + NOMBRE, 'n', 27);
  record_at(damaged, 2)[ALT_INSTALL] = 0x03;  // left as it is, and named
  write_bytes(file, damaged);

  testing::internal::CaptureStdout();
  EXPECT_EQ(repair_command(file.string(), out.string()), EXIT_FOUND_PROBLEMS);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find(out.string() + ": mended: record 3: Nombre had no terminator"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(out.string() + ": left as it is: record 3: more than one installation"),
            std::string::npos)
      << said;
  EXPECT_EQ(file_bytes(file), damaged);
  EXPECT_FALSE(fs::exists(scratch.root() / "CD_D05.dat.damaged"));
  const std::vector<uint8_t> mended = file_bytes(out);
  // The left side takes the first 26 bytes of the damaged name; the right side is read up to its
  // terminator. They are equal only if byte 27 became the terminator and the 26 before it stayed.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record_at(damaged, 2) + NOMBRE), 26),
            std::string(reinterpret_cast<const char*>(mended.data() + slot_offset(2) + NOMBRE)));

  // Never over a file, and said in the terms of repair, which has no --force to replace it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(repair_command(file.string(), out.string()), EXIT_USAGE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kolmi-catalog: " + out.string() +
                ": exists already; repair writes --output only as a new file: give a name that is "
                "not taken\n");
  EXPECT_EQ(file_bytes(out), mended);
}
