// A catalog held by another process: the opener is refused and told which program and process
// hold it, also after the holder replaced the catalog's content; once the holder is ended the
// catalog is free again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "catalog/catalog_file.h"
#include "tests/support/condition_wait.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* HOLD_VARIABLE = "KOLMI_TEST_HOLD_CATALOG";
constexpr const char* REPLACED_CONTENT = "replaced by its holder";

// The holder as a second opener in the same process learns it: the process's own number and
// program, by the same means the layer tells any opener.
catalog_open_result holder_seen_from(const std::string& held_path) {
  return catalog_file_open(held_path);
}

// This program started again with HOLD_VARIABLE naming a catalog: it takes the catalog, replaces
// its content, writes how it sees itself as the holder into "holder.txt" beside it, and waits to
// be ended. It does so before any test runs, and never reaches them.
[[maybe_unused]] const bool STARTED_AS_HOLDER = [] {
  const char* path = std::getenv(HOLD_VARIABLE);
  if (path == nullptr) return false;
  const catalog_open_result opened = catalog_file_open(path);
  if (opened.status != catalog_open_status::opened) std::exit(3);
  const std::string content = REPLACED_CONTENT;
  const catalog_piece piece{reinterpret_cast<const uint8_t*>(content.data()), 0,
                            static_cast<int64_t>(content.size())};
  if (!catalog_file_replace(opened.file, &piece, 1)) std::exit(4);
  const catalog_open_result self = holder_seen_from(path);
  {
    std::ofstream report(fs::path(path).parent_path() / "holder.txt.part");
    report << self.holder_process << ' ' << self.holder_program << '\n';
  }
  fs::rename(fs::path(path).parent_path() / "holder.txt.part",
             fs::path(path).parent_path() / "holder.txt");
  std::this_thread::sleep_for(std::chrono::minutes(2));
  std::exit(0);
}();

fs::path this_test_program() {
  const fs::path kolmi = program_runner::kolmi_binary();
  return kolmi.parent_path() / ("catalog_ownership_test" + kolmi.extension().string());
}

TEST(CatalogOwnership, AnotherProcessIsNamedAsTheHolderUntilItEnds) {
  test_support::scratch_folder folder;
  const std::string catalog = folder.write("CD_D01.dat", "catalog");
  // This process as a holder, to tell it from the other one.
  const std::string own = folder.write("own.dat", "own");
  const catalog_open_result own_file = catalog_file_open(own);
  ASSERT_EQ(own_file.status, catalog_open_status::opened) << own_file.reason;
  const catalog_open_result this_process = holder_seen_from(own);
  ASSERT_EQ(this_process.status, catalog_open_status::held);
  catalog_file_close(own_file.file);

  const fs::path child_folder = folder.root() / "holder";
  fs::create_directory(child_folder);
  program_runner::running_program holder(child_folder, {std::string(HOLD_VARIABLE) + "=" + catalog},
                                         {this_test_program().string()});
  ASSERT_TRUE(test_support::wait_until(
      [&] { return fs::exists(folder.root() / "holder.txt") || !holder.still_running(); },
      std::chrono::seconds(60)));
  ASSERT_TRUE(fs::exists(folder.root() / "holder.txt"))
      << "the holder ended: " << holder.wait().exit_code;
  int64_t reported_process = 0;
  std::string reported_program;
  std::ifstream(folder.root() / "holder.txt") >> reported_process >> reported_program;

  const catalog_open_result refused = catalog_file_open(catalog);
  EXPECT_EQ(refused.status, catalog_open_status::held);
  EXPECT_EQ(refused.file, nullptr);
  EXPECT_NE(refused.holder_process, 0) << "the holder is not named";
  EXPECT_NE(refused.holder_process, this_process.holder_process) << "the opener named itself";
  EXPECT_EQ(refused.holder_process, reported_process);
  EXPECT_EQ(refused.holder_program, reported_program);
  EXPECT_FALSE(reported_program.empty());
  EXPECT_EQ(std::string("catalog_ownership_test").rfind(reported_program, 0), 0u)
      << reported_program << " is not this program's name";
  EXPECT_EQ(program_runner::read_file(catalog), REPLACED_CONTENT);

  holder.wait(std::chrono::milliseconds(0));  // ended at once, as a crash ends it
  const catalog_open_result freed = catalog_file_open(catalog);
  EXPECT_EQ(freed.status, catalog_open_status::opened) << freed.reason;
  EXPECT_TRUE(freed.holder_program.empty());
  catalog_file_close(freed.file);
}

}  // namespace
