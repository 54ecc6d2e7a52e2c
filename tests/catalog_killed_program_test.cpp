// The editor ended from outside at random moments while it inserts and deletes records, as the
// system ends a program that is killed or crashes (SIGKILL, TerminateProcess): the next open
// finds every record, each slot holding one whole record, and nothing left beside the catalog.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "tests/support/catalog_fixture.h"
#include "tests/support/condition_wait.h"
#include "tests/support/program_runner.h"
#include "tests/support/small_disk.h"
#include "tests/support/system_abilities.h"

using namespace catalog_fixture;

namespace {

namespace fs = std::filesystem;

// SIGKILL, which strace sends at the call it is told to end the program at (Windows names none).
constexpr int STRACE_KILL = 9;

// Inserts a blank record and deletes it again, over and over: the catalog is rewritten at each
// step, so most moments fall inside a change of it.
std::string endless_shifts() {
  std::string script;
  for (int i = 0; i < 4000; ++i) script += "key alt+a\nkey alt+b\n";
  return script + "key alt+s\n";
}

// Runs the editor on a catalog of `records` records in `folder` (which holds the icon file) and
// ends it `rounds` times at a random moment after it began changing the catalog.
void killed_while_shifting(const fs::path& folder, int records, int rounds) {
  const auto bytes = catalog_bytes(records);
  std::set<std::vector<uint8_t>> original;
  for (int i = 0; i < records; ++i) original.insert(bytes_of(numbered_record(i)));
  // A blank record inserted takes over bytes of the record before it, and the cursor moves on
  // one record a round, so a blank may come from any record.
  std::set<std::vector<uint8_t>> blanks;
  for (int before_blank = 0; before_blank < records; ++before_blank) {
    Kolmi1 = numbered_record(before_blank);
    Poner_a_cero_estructura_actual_C();
    blanks.insert(bytes_of(Kolmi1));
  }
  const fs::path script = folder / "script.txt";
  std::ofstream(script) << endless_shifts();
  const fs::path catalog = folder / "CD_D01.dat";
  const fs::path new_content = folder / "CD_D01.dat.kolmi-new";
  const std::set<std::string> expected_names{"CD_D01.dat", "Kolmi2.IMG", "script.txt"};
  std::mt19937 random(2027);
  for (int round = 0; round < rounds; ++round) {
    write_file(catalog.string(), bytes);
    {
      program_runner::running_program editor(
          folder, {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=" + script.string()});
      // Ended only once it has begun changing the catalog: its first deletion leaves the file a
      // slot longer.
      ASSERT_TRUE(test_support::wait_until(
          [&] {
            std::error_code error;
            return fs::exists(new_content) || fs::file_size(catalog, error) != bytes.size();
          },
          std::chrono::seconds(60)))
          << "the editor never changed the catalog in round " << round;
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
      const program_runner::finished ended = editor.wait(std::chrono::milliseconds(0));
      ASSERT_EQ(ended.exit_code, -1) << "the editor ran out of work in round " << round;
    }
    const catalog_open_result opened = catalog_file_open(catalog.string());
    ASSERT_EQ(opened.status, catalog_open_status::opened) << opened.reason;
    catalog_file_close(opened.file);
    EXPECT_EQ(program_runner::names_in(folder), expected_names) << "round " << round;
    const auto shown = shown_records(read_file(catalog.string()));
    const std::set<std::vector<uint8_t>> present(shown.begin(), shown.end());
    int missing = 0;
    for (const auto& record : original) missing += present.count(record) == 0;
    EXPECT_EQ(missing, 0) << "killed in round " << round;
    int mixed = 0;
    for (const auto& record : shown)
      mixed += blanks.count(record) == 0 && original.count(record) == 0;
    EXPECT_EQ(mixed, 0) << "slots holding parts of two records, killed in round " << round;
    EXPECT_LE(shown.size(), static_cast<std::size_t>(records + 1)) << "round " << round;
  }
}

TEST(KilledProgram, TheNextOpenFindsEveryRecordWholeAndNoLeftovers) {
  test_support::scratch_folder folder({.with_icon_file = true});
  killed_while_shifting(folder.root(), 500, 12);
}

// On a memory disk flushing costs nothing, so the editor spends its time in its reads and
// writes, and many ends land inside a write.
TEST(KilledProgram, OnAMemoryDiskEveryRecordSurvivesAnEndInsideAWrite) {
  test_support::scratch_folder folder({.with_icon_file = true, .as_working_folder = true});
  MOUNT_SMALL_DISK_OR_SKIP("memory", "16m");
  fs::copy_file("Kolmi2.IMG", "memory/Kolmi2.IMG");
  killed_while_shifting(folder.root() / "memory", 2000, 30);
  test_support::unmount_small_disk("memory");
}

// The editor killed at each of its calls of each kind that changes its catalog, by strace's fault
// injection: the next start opens the catalog with every record as before or as after the
// change, and leaves nothing beside it. The first start in an empty folder creates the catalog.
TEST(KilledProgram, KilledAtEachOfItsFileCallsTheEditorStartsAgain) {
  SKIP_WITHOUT(linux_programs);
  test_support::scratch_folder folder({.with_icon_file = true});
  const fs::path& root = folder.root();
  std::ofstream(root / "leave.txt") << "key alt+s\n";
  const auto leave_again = [&] {
    return program_runner::running_program(
               root, {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=" + (root / "leave.txt").string()})
        .wait();
  };
  {
    program_runner::running_program probe(root, {}, {"/usr/bin/strace", "-o", "/dev/null", "true"});
    if (probe.wait().exit_code != 0) GTEST_SKIP() << "strace cannot trace a program here";
  }
  struct change {
    std::string what, script;
    std::vector<uint8_t> catalog;  // empty: none
  };
  const change changes[] = {
      {"the first start", "key alt+s\n", {}},
      {"an insertion", "key alt+a\nkey alt+s\n", catalog_bytes(3)},
      {"a field edit", "text X\nkey enter\nkey alt+s\n", catalog_bytes(3)},
  };
  const std::string catalog = (root / "CD_D01.dat").string();
  const std::vector<std::string> watched = {
      "CD_D01.dat", "CD_D01.dat.kolmi-new", "CD_D01.dat.kolmi-undo", ".",
      catalog,      catalog + ".kolmi-new", catalog + ".kolmi-undo", root.string()};
  int kills = 0;
  for (const change& c : changes) {
    std::ofstream(root / "script.txt") << c.script;
    const auto start = [&](std::vector<std::string> tracing) {
      fs::remove(catalog);
      if (!c.catalog.empty()) write_file(catalog, c.catalog);
      std::vector<std::string> arguments = std::move(tracing);
      arguments.push_back(program_runner::kolmi_binary().string());
      return program_runner::running_program(
                 root, {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=" + (root / "script.txt").string()},
                 arguments)
          .wait();
    };
    start({});
    const auto after = shown_records(read_file(catalog));
    const auto before = c.catalog.empty() ? after : shown_records(c.catalog);
    for (const char* call : {"openat", "flock", "pwrite64", "ftruncate", "fdatasync", "link",
                             "unlink", "rename", "fsync"}) {
      for (int occurrence = 1;; ++occurrence) {
        std::vector<std::string> tracing = {"/usr/bin/strace", "-f", "-o", "/dev/null"};
        for (const std::string& name : watched) tracing.insert(tracing.end(), {"-P", name});
        tracing.insert(tracing.end(), {"-e", std::string("trace=") + call, "-e",
                                       std::string("inject=") + call +
                                           ":signal=SIGKILL:when=" + std::to_string(occurrence)});
        const program_runner::finished traced = start(tracing);
        const bool killed =
            traced.signal_number == STRACE_KILL || traced.exit_code == 128 + STRACE_KILL;
        if (!killed) break;
        ++kills;
        SCOPED_TRACE(c.what + " killed at " + call + " number " + std::to_string(occurrence));
        const program_runner::finished again = leave_again();
        EXPECT_EQ(again.exit_code, 0) << again.standard_error;
        EXPECT_EQ(program_runner::names_in(root),
                  (std::set<std::string>{"CD_D01.dat", "Kolmi2.IMG", "leave.txt", "script.txt"}));
        const auto shown = shown_records(read_file(catalog));
        EXPECT_TRUE(shown == before || shown == after);
        if (HasFailure()) return;
      }
    }
  }
  EXPECT_GT(kills, 10);
  std::printf("the editor killed by strace at %d of its file calls\n", kills);
}

}  // namespace
