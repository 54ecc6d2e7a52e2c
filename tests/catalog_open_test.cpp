// Opening and creating catalogs, and the failures that end the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "editor/catalog_storage.h"
#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/memory.h"
#include "machine/graphics/screen.h"
#include "layout/KOLMI2.h"
#include "tests/support/screen_capture.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/storage_faults.h"

using namespace catalog_fixture;

namespace {

const char* const CANNOT_OPEN = "NO SE PUDO ABRIR EL FICHERO INDICE EN LA 2º PASADA";
const char* const CANNOT_READ_HEADER = "NO SE PUDO LEER EN EL FICHERO: INDICE";
const char* const CANNOT_READ_RECORDS = "NO SE PUDO LEER EN EL FICHERO: DATOS";

class CatalogOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    start_editor_state();
  }
  void TearDown() override {
    close_catalog();
    memory_fail_after(-1);
  }
  void reopen() {
    close_catalog();
    Abre_Ficha_Kolmi();
  }
  scratch_folder folder{catalog_folder};
};

// The child's standard output goes where the death test reads, so the text can be matched. The
// line on standard error that names the catalog and the reason comes first. (The expressions keep
// to what GoogleTest's expressions on every system read.)
std::string after_failure_line(const char* text) {
  return std::string("^kolmi: CD_D01.dat: .+\n") + text + "$";
}

void open_with_stdout_to_stderr() {
  // Through a copy: standard error duplicated straight onto standard output is lost in the
  // Windows run-time when nothing was written to it yet.
  const int error_copy = dup(2);
  dup2(error_copy, 1);
  close(error_copy);
  Abre_Ficha_Kolmi();
}

TEST_F(CatalogOpen, AFirstOpenCreatesA1406ByteCatalogWithOneBlankRecord) {
  struct Case {
    int16_t platform, category;
    const char* name;
    uint8_t typo;
  };
  for (const Case& c : {Case{1, 1, "CD_D01.dat", 0x10}, Case{2, 1, "CD_W01.dat", 0x12},
                        Case{1, 15, "CD_D15.dat", 0xF0}, Case{2, 9, "CD_W09.dat", 0x92}}) {
    Items_for = c.platform;
    Item_select = c.category;
    reopen();
    const auto file = read_file(c.name);
    ASSERT_EQ(file.size(), 1406u) << c.name;
    EXPECT_EQ(std::string(file.begin(), file.begin() + 21), std::string("\r \n \a - ZEFRAL - \r \n\0", 21));
    EXPECT_EQ(std::string(file.begin() + 70, file.begin() + 86), std::string("Ardovin \r \n \a \x1A\0", 16));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 140, file.begin() + 147),
              (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(file[147], c.typo) << c.name;
    EXPECT_EQ(file[148], 0);
    for (int line = 0; line < 32; ++line)
      EXPECT_EQ(std::string(file.begin() + 147 + 28 + 36 * line, file.begin() + 147 + 28 + 36 * line + 35),
                std::string(34, ' ') + '\0');
    EXPECT_EQ(int32_t{CD_cabecera.Records}, 0);
    EXPECT_EQ(bytes_of(Kolmi1), slot_bytes(file, 0));
  }
}

TEST_F(CatalogOpen, AnExistingCatalogIsReadAndNeverRewritten) {
  const auto bytes = catalog_bytes(3, 2);
  write_file("CD_W07.dat", bytes);
  Items_for = 2;
  Item_select = 7;
  reopen();
  EXPECT_EQ(int32_t{CD_cabecera.Records}, 2);
  EXPECT_EQ(bytes_of(Kolmi1), bytes_of(numbered_record(0)));
  close_catalog();
  EXPECT_EQ(read_file("CD_W07.dat"), bytes);

  // The blank record made at the first open is not made again at the second.
  Item_select = 8;
  reopen();
  auto created = read_file("CD_W08.dat");
  created[147 + 2] = 'K';  // behind the empty name's terminator
  write_file("CD_W08.dat", created);
  reopen();
  close_catalog();
  EXPECT_EQ(read_file("CD_W08.dat"), created);
}

// The catalog tool asks for the catalog's ownership before it replaces a catalog.
TEST_F(CatalogOpen, TheOpenCatalogIsMarkedInUseUntilItCloses) {
  write_file("CD_D01.dat", catalog_bytes(3, 2));
  for (const char* name : {"CD_D01.dat", "CD_D02.dat"}) {  // opened, and created then opened
    Item_select = name[5] == '1' ? 1 : 2;
    reopen();
    EXPECT_EQ(catalog_file_open(name).status, catalog_open_status::held) << name;
    close_catalog();
    const catalog_open_result after = catalog_file_open(name);
    EXPECT_EQ(after.status, catalog_open_status::opened) << name;
    catalog_file_close(after.file);
  }
}

TEST_F(CatalogOpen, TheScreenUnderTheLoadingPanelComesBackExactly) {
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) putpixel(x, y, (x * 3 + y * 5) & 0xFF);
  const auto before = std::vector<uint8_t>(&video_memory().pixels[0][0], &video_memory().pixels[0][0] + 640 * 480);
  reopen();
  const auto after = std::vector<uint8_t>(&video_memory().pixels[0][0], &video_memory().pixels[0][0] + 640 * 480);
  EXPECT_EQ(after, before);

  // Without memory for the copy the open still works, without the panel.
  memory_fail_after(0);
  reopen();
  memory_fail_after(-1);
  EXPECT_EQ(int32_t{CD_cabecera.Records}, 0);
  const auto unchanged = std::vector<uint8_t>(&video_memory().pixels[0][0], &video_memory().pixels[0][0] + 640 * 480);
  EXPECT_EQ(unchanged, before);
}

// The frames a person would have seen: the headless back end with every present kept.
std::vector<std::vector<uint8_t>> presented_frames;
void keep_and_present(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed) {
  presented_frames.emplace_back(pixels, pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
  headless::back_end().present(pixels, dac, changed);
}

TEST_F(CatalogOpen, TheLoadingPanelIsOnTheDisplayWhileTheCatalogOpens) {
  backend keeping = headless::back_end();
  keeping.present = keep_and_present;
  use_backend(keeping);
  presented_frames.clear();
  reopen();
  use_backend(headless::back_end());
  ASSERT_EQ(presented_frames.size(), 1u);
  const auto& frame = presented_frames[0];
  auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; };
  EXPECT_EQ(at(300, PANEL_TOP + 4), 251) << "the panel's outer frame";
  EXPECT_EQ(at(PANEL_LEFT + 9, PANEL_BOTTOM - 12), 253) << "the panel's inner face";
  EXPECT_EQ(at(PANEL_LEFT - 1, PANEL_TOP), 0) << "nothing drawn outside the panel";
}

TEST_F(CatalogOpen, FilesTooShortForTheirFirstRecordEndTheProgramUntouched) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* text;
  };
  auto short_of_a_record = catalog_bytes(1);
  short_of_a_record.resize(1000);
  const Case cases[] = {
      {"100 bytes", std::vector<uint8_t>(100, 'x'), CANNOT_READ_HEADER},
      {"1000 bytes", short_of_a_record, CANNOT_READ_RECORDS},
  };
  for (const Case& c : cases) {
    write_file("CD_D01.dat", c.bytes);
    EXPECT_EXIT(open_with_stdout_to_stderr(), ::testing::ExitedWithCode(1), after_failure_line(c.text))
        << c.what;
    EXPECT_EQ(read_file("CD_D01.dat"), c.bytes) << c.what;
  }
}

// A count the file does not hold (an append that never reached the disk, a negative count) opens
// with the records the file holds whole, says so once, and writes nothing until the user does.
TEST_F(CatalogOpen, DamagedCountsOpenWithTheRecordsTheFileHolds) {
  struct Case {
    const char* what;
    uint8_t count_bytes[4];
    int spare_bytes;  // a cut record behind the whole ones
  };
  const Case cases[] = {
      {"count beyond the file", {5, 0, 0, 0}, 0},
      {"count beyond a cut last record", {3, 0, 0, 0}, 700},
      {"negative count", {0xFE, 0xFF, 0xFF, 0xFF}, 0},
      {"largest count", {0xFF, 0xFF, 0xFF, 0x7F}, 0},
  };
  screen_capture::load_identifying_dac();
  for (const Case& c : cases) {
    auto bytes = catalog_bytes(3);
    std::copy(std::begin(c.count_bytes), std::end(c.count_bytes), bytes.begin() + 143);
    bytes.resize(bytes.size() + static_cast<std::size_t>(c.spare_bytes), 'x');
    write_file("CD_D01.dat", bytes);
    ASSERT_TRUE(headless::load_script("snapshot damaged.png\nkey space\n"));
    reopen();
    EXPECT_EQ(int32_t{CD_cabecera.Records}, 2) << c.what;
    EXPECT_FALSE(kbhit()) << c.what << ": the key that removed the panel is left for the editor";
    const auto shown = screen_capture::indices_of_snapshot("damaged.png");
    ASSERT_FALSE(shown.empty()) << c.what;
    EXPECT_EQ(screen_capture::pixel_of(shown, 300, 216), 251) << c.what << ": the panel's outer frame";
    EXPECT_EQ(read_file("CD_D01.dat"), bytes) << c.what << ": written before any change";

    Kolmi1 = numbered_record(50);
    PutLineKolmi();
    const auto file = read_file("CD_D01.dat");
    EXPECT_EQ(count_of(file), 2) << c.what << ": the first write makes the header true";
    EXPECT_EQ(slot_bytes(file, 0), bytes_of(numbered_record(50))) << c.what;
    EXPECT_EQ(file.size(), bytes.size()) << c.what;
  }
  write_file("CD_D01.dat", catalog_bytes(3));
  const auto tones_before = headless::tones().size();
  ASSERT_TRUE(headless::load_script("key space\n"));
  reopen();
  EXPECT_EQ(headless::tones().size(), tones_before) << "a sound catalog shows no panel";
}

// One editor writes a catalog at a time: a first catalog that another program owns ends the
// program with a text naming the file and the holder, and a catalog switched to stays unopened,
// the editor keeping the one it has.
TEST_F(CatalogOpen, ACatalogOwnedElsewhereIsNeverWrittenBehindItsOwnersBack) {
  write_file("CD_D01.dat", catalog_bytes(3));
  write_file("CD_D02.dat", catalog_bytes(4));
  catalog_file* other_owner = catalog_file_open("CD_D01.dat").file;
  ASSERT_NE(other_owner, nullptr);
  // The holder is this process, or on systems that run a death test as a new process that
  // process itself: the number is checked where the holder is another process.
  EXPECT_EXIT(open_with_stdout_to_stderr(), ::testing::ExitedWithCode(1),
              "^kolmi: CD_D01.dat: in use by .+ \\(process .+\\)\nEL FICHERO INDICE CD_D01.dat "
              "ESTA EN USO POR .+ \\(PROCESO .+\\)$");
  catalog_file_close(other_owner);

  Abre_Ficha_Kolmi();
  other_owner = catalog_file_open("CD_D02.dat").file;
  ASSERT_NE(other_owner, nullptr);
  screen_capture::load_identifying_dac();
  ASSERT_TRUE(headless::load_script("snapshot in_use.png\nkey space\n"));
  Items_for = 1;
  Item_select = 2;
  EXPECT_FALSE(switch_catalog());
  EXPECT_EQ(Item_select, 1);
  EXPECT_EQ(int32_t{CD_cabecera.Records}, 2);
  EXPECT_EQ(catalog_file_open("CD_D01.dat").status, catalog_open_status::held) << "the editor let go";
  const auto shown = screen_capture::indices_of_snapshot("in_use.png");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(screen_capture::pixel_of(shown, 300, 216), 251) << "the panel's outer frame";
  catalog_file_close(other_owner);

  Item_select = 2;
  EXPECT_TRUE(switch_catalog());
  EXPECT_EQ(int32_t{CD_cabecera.Records}, 3);
  const catalog_open_result left = catalog_file_open("CD_D01.dat");
  EXPECT_EQ(left.status, catalog_open_status::opened) << "the catalog left behind is let go";
  catalog_file_close(left.file);
}

// An existing catalog that cannot be opened for update is never replaced by a new one.
TEST_F(CatalogOpen, AReadOnlyCatalogEndsTheProgramAndKeepsEveryByte) {
  const auto bytes = catalog_bytes(5);
  write_file("CD_D01.dat", bytes);
  chmod("CD_D01.dat", 0444);
  bool mounted = false;
  if (std::FILE* probe = std::fopen("CD_D01.dat", "r+b")) {
    // Permissions do not stop this user: put the catalog on a disk mounted read-only instead.
    std::fclose(probe);
    MOUNT_SMALL_DISK_OR_SKIP("ro", "1m");
    write_file("ro/CD_D01.dat", bytes);
    ASSERT_TRUE(test_support::make_small_disk_read_only("ro")) << "remounting read-only";
    std::filesystem::current_path("ro");
    mounted = true;
  }
  EXPECT_EXIT(open_with_stdout_to_stderr(), ::testing::ExitedWithCode(1), after_failure_line(CANNOT_OPEN));
  EXPECT_EQ(read_file("CD_D01.dat"), bytes);
  if (mounted) {
    std::filesystem::current_path("..");
    test_support::unmount_small_disk("ro");
  }
}

TEST_F(CatalogOpen, ANewCatalogThatCannotBeWrittenIsNotLeftHalfMade) {
  MOUNT_SMALL_DISK_OR_SKIP("full", "4k");
  std::filesystem::current_path("full");
  write_file("filler", std::vector<uint8_t>(4096, 0));
  // The user learns why the program ends: the catalog could not be made.
  EXPECT_EXIT(open_with_stdout_to_stderr(), ::testing::ExitedWithCode(1), CANNOT_OPEN);
  EXPECT_FALSE(std::filesystem::exists("CD_D01.dat"));
  std::filesystem::current_path("..");
  test_support::unmount_small_disk("full");
}

// The same where the system refuses every write, as a full disk refuses it, without a disk of
// its own (which not every system can mount for a test): nothing is left, not even a side file.
TEST_F(CatalogOpen, ANewCatalogWhoseWritesAreRefusedIsNotLeftHalfMade) {
  test_support::storage_faults faults;
  faults.fail_writes_after(0);
  EXPECT_EXIT(open_with_stdout_to_stderr(), ::testing::ExitedWithCode(1), CANNOT_OPEN);
  // A death test may run in a process of its own, in a folder of its own: the layer's creation
  // is also refused here, with a write cut in its middle.
  const std::vector<uint8_t> bytes(3 * 4096, 0x5A);
  faults.fail_writes_after(0, true);
  const catalog_open_result created = catalog_file_create("CD_D01.dat", bytes.data(), bytes.size());
  faults.fail_writes_after(-1);
  EXPECT_EQ(created.status, catalog_open_status::failed);
  EXPECT_EQ(created.file, nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(folder.root()));
}

}  // namespace
