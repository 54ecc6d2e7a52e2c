// Two editors started on one folder at moments drawn at random, each inserting and deleting: one
// writes the catalog at a time, the other is told who holds it, and no record is lost or hidden
// behind the count.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "tests/support/catalog_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using program_runner::running_program;

constexpr int RECORDS = 2000;  // each insertion rewrites the catalog: the editors take a while
constexpr int INSERTED = 10;

// Inserts INSERTED records named PREFIX01.. after the first one, then deletes the last of them.
std::string script_for(char prefix) {
  std::string script;
  for (int i = 1; i <= INSERTED; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "%c%02d", prefix, i);
    script += std::string("key alt+a\ntext ") + name + "\nkey enter\n";
  }
  return script + "key alt+b\nkey alt+s\n";
}

std::string name_of(const std::vector<uint8_t>& record) {
  CD_FILE decoded = decode_record(record.data());
  return field_text(decoded.Nombre).c_str();
}

TEST(TwoEditors, OneWritesTheCatalogTheOtherIsToldAndNoRecordIsLostOrHidden) {
  test_support::scratch_folder root({.with_icon_file = true});
  const fs::path shared = root.root() / "catalogs";
  fs::create_directory(shared);
  fs::copy_file(root.root() / "Kolmi2.IMG", shared / "Kolmi2.IMG");
  const auto catalog = catalog_fixture::catalog_bytes(RECORDS);
  std::mt19937 random(14);
  int refusals = 0;
  for (int run = 0; run < 8; ++run) {
    catalog_fixture::write_file((shared / "CD_D01.dat").string(), catalog);
    fs::remove(shared / "CD_D01.dat.kolmi-new");
    std::map<char, std::unique_ptr<running_program>> editors;
    const auto offset = std::chrono::milliseconds(random() % 61);
    const bool a_first = random() % 2 == 0;
    for (char editor : {a_first ? 'A' : 'B', a_first ? 'B' : 'A'}) {
      const fs::path own = root.root() / std::string(1, editor);
      fs::create_directories(own);
      std::ofstream(own / "script.txt") << script_for(editor);
      // Each in the shared folder, its output in its own.
      editors[editor] = std::make_unique<running_program>(
          own,
          std::vector<std::string>{"KOLMI_BACKEND=headless",
                                   "KOLMI_SCRIPT=" + (own / "script.txt").string()},
          std::vector<std::string>{program_runner::kolmi_binary().string(), shared.string()});
      if (editors.size() == 1) std::this_thread::sleep_for(offset);
    }
    std::map<char, program_runner::finished> results;
    for (auto& [editor, program] : editors)
      results[editor] = program->wait(std::chrono::seconds(60));

    std::multiset<std::string> expected;
    for (int i = 0; i < RECORDS; ++i) expected.insert(catalog_fixture::numbered_record(i).Nombre);
    for (auto& [editor, result] : results) {
      const char other = editor == 'A' ? 'B' : 'A';
      if (result.exit_code == 1) {
        ++refusals;
        const std::string holder = "kolmi (process " + std::to_string(editors[other]->pid()) + ")";
        EXPECT_EQ(result.standard_error, "kolmi: CD_D01.dat: in use by " + holder + "\n")
            << "run " << run;
        EXPECT_EQ(results[other].exit_code, 0) << "run " << run << ": both refused";
        continue;
      }
      EXPECT_EQ(result.exit_code, 0)
          << "run " << run << " editor " << editor << ": " << result.standard_error;
      for (int i = 1; i < INSERTED; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%c%02d", editor, i);
        expected.insert(name);
      }
    }
    const auto file = catalog_fixture::read_file((shared / "CD_D01.dat").string());
    const auto shown = catalog_fixture::shown_records(file);
    std::multiset<std::string> names;
    for (const auto& record : shown) names.insert(name_of(record));
    EXPECT_EQ(names, expected) << "run " << run << ", the second editor " << offset.count()
                               << " ms later";
    // Behind the count a deletion leaves only a copy of a record that is shown.
    const std::set<std::vector<uint8_t>> counted(shown.begin(), shown.end());
    for (auto slot = static_cast<int64_t>(shown.size());
         slot_offset(slot + 1) <= static_cast<int64_t>(file.size()); ++slot)
      EXPECT_TRUE(counted.count(catalog_fixture::slot_bytes(file, slot)))
          << "run " << run << ": a record hidden behind the count in slot " << slot;
  }
  EXPECT_GT(refusals, 0) << "the editors never met";
  std::printf("two editors: %d of 8 runs met, the second told\n", refusals);
}

}  // namespace
