// Switching to a catalog that another program owns: the editor says so and stays where it was,
// on the same catalog, platform mark and record, and goes on writing there.
#include <gtest/gtest.h>

#include "editor/CD_EDIT.h"
#include "catalog/catalog_file.h"
#include "tests/support/editor_session.h"
#include "tests/support/screen_capture.h"

namespace {

using namespace editor_test;

TEST(CatalogSwitch, ACatalogOwnedElsewhereLeavesTheEditorWhereItWas) {
  scratch_folder folder(editor_folder);
  write_catalog("CD_D01.dat", numbered_records(5));
  write_catalog("CD_W01.dat", numbered_records(2, 0x12));
  catalog_file* other_owner = catalog_file_open("CD_W01.dat").file;
  ASSERT_NE(other_owner, nullptr);
  start_editor_screen();
  screen_capture::load_identifying_dac();
  // Down to record 3, the Windows button, the panel's answer, then an edit of the name.
  run_editor(
      "key down down\nsnapshot before.png\nkey alt+w\nsnapshot panel.png\nkey space\n"
      "snapshot after.png\ntext X\nkey enter\n");
  catalog_file_close(other_owner);

  EXPECT_EQ(Items_for, 1);
  const auto before = screen_capture::indices_of_snapshot("before.png");
  const auto panel = screen_capture::indices_of_snapshot("panel.png");
  const auto after = screen_capture::indices_of_snapshot("after.png");
  ASSERT_FALSE(before.empty() || panel.empty() || after.empty());
  EXPECT_EQ(screen_capture::pixel_of(panel, 300, 216), 251) << "the panel's outer frame";
  EXPECT_EQ(after, before) << "the marks, the list and the cursor as they were";
  EXPECT_EQ(read_catalog("CD_D01.dat").Nombre(3), "Programa 3X");
  EXPECT_EQ(read_catalog("CD_W01.dat").bytes, catalog_bytes(numbered_records(2, 0x12)));
}

}  // namespace
