// Names that point at something other than a catalog-sized file: the built programs refuse a
// FIFO, a device, a folder or a socket at once, and read no more of a giant file than the
// largest catalog holds, whatever its header claims.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/hostile_names.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sparse_file.h"
#include "tests/support/system_abilities.h"

namespace {

namespace fs = std::filesystem;
using program_runner::finished;
using program_runner::running_program;
using test_support::hostile_name;
using test_support::hostile_names;

const fs::path kolmi_catalog =
    fs::path(KOLMI_BINARY_DIR) / ("kolmi-catalog" + std::string(KOLMI_EXECUTABLE_SUFFIX));
const fs::path kolmi_layout =
    fs::path(KOLMI_BINARY_DIR) / ("kolmi-layout" + std::string(KOLMI_EXECUTABLE_SUFFIX));

// Far less than a whole giant file, far more than the largest catalog (41 MB) and the tool's
// copies of it need.
constexpr long MEMORY_LIMIT_BYTES = 160L << 20;

// A refusal comes at once; a program that waits on a FIFO is killed at this limit.
constexpr std::chrono::seconds PATIENCE{10};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_space_is_reserved = true;  // the sanitizer's shadow memory takes terabytes
#else
constexpr bool address_space_is_reserved = false;
#endif

finished run(const fs::path& folder, std::vector<std::string> arguments,
             std::optional<long> memory_limit = std::nullopt) {
  // Where no limit can be set, the giants still show what the programs answer and read.
  if (memory_limit && !address_space_is_reserved &&
      test_support::system_has(test_support::system_ability::memory_limits))
    arguments.insert(arguments.begin(),
                     {"/usr/bin/prlimit", "--as=" + std::to_string(*memory_limit), "--"});
  running_program program(folder, {}, std::move(arguments));
  return program.wait(PATIENCE);
}

}  // namespace

TEST(HostileFiles, TheCatalogToolRefusesWhatIsNoFileAtOnce) {
  const test_support::scratch_folder scratch;
  std::ofstream(scratch.root() / "data.json") << R"({"records":[]})";
  for (const hostile_name& name : hostile_names(scratch.root())) {
    const std::vector<std::vector<std::string>> commands = {
        {"list", name.path},
        {"show", name.path, "1"},
        {"check", name.path},
        {"export", name.path, "--format", "csv"},
        {"repair", name.path},
        {"import", name.path, "--from", "data.json", "--platform", "dos", "--category", "1",
         "--force"},
    };
    for (std::vector<std::string> command : commands) {
      SCOPED_TRACE(name.kind + (": " + command[0]));
      command.insert(command.begin(), kolmi_catalog.string());
      const finished result = run(scratch.root(), command);
      EXPECT_EQ(result.exit_code, 2);
      EXPECT_NE(result.standard_error.find(name.path + ": " + name.refusal), std::string::npos)
          << result.standard_error;
    }
  }
}

TEST(HostileFiles, TheLayoutToolRefusesWhatIsNoFileAtOnce) {
  const test_support::scratch_folder scratch;
  for (const hostile_name& name : hostile_names(scratch.root())) {
    SCOPED_TRACE(name.kind);
    const std::vector<std::vector<std::string>> commands = {
        {kolmi_layout.string(), "dump", name.path},
        {kolmi_layout.string(), "draw", name.path, "1", "out.png"},
        {kolmi_layout.string(), "draw", "--palette", name.path, "static.txt", "1", "out.png"},
    };
    for (const auto& command : commands) {
      const finished result = run(scratch.root(), command);
      EXPECT_NE(result.exit_code, -1) << command[1] << " never ended";
      EXPECT_NE(result.standard_error.find(name.refusal), std::string::npos)
          << result.standard_error;
    }
  }
}

// The editor's first catalog or its icon file under a name that is no file: the editor ends at
// once with the system's text for a file it cannot open, and says on standard error what the
// name is, where a FIFO would make it wait for a writer for ever and /dev/zero read for ever.
namespace {

struct not_a_file_case {
  const char* name;
  bool is_icon_file;
  void (*make)(const fs::path&);
  const char* said;  // on standard error
};

void expect_the_editor_ends_at_once(const not_a_file_case& one) {
  SCOPED_TRACE(one.name + std::string(" as ") + one.said);
  const test_support::scratch_folder folder({.with_icon_file = !one.is_icon_file});
  one.make(folder.root() / one.name);
  const std::string script = folder.write("script.txt", "key alt+s\n");
  running_program editor(folder.root(), {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=" + script});
  const finished ended = editor.wait(PATIENCE);
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_NE(ended.standard_output.find(one.is_icon_file ? "No se encontr" : "NO SE PUDO ABRIR"),
            std::string::npos)
      << ended.standard_output;
  EXPECT_NE(ended.standard_error.find(one.name + std::string(": ")), std::string::npos)
      << ended.standard_error;
  EXPECT_NE(ended.standard_error.find(one.said), std::string::npos) << ended.standard_error;
}

}  // namespace

TEST(HostileFiles, TheEditorEndsAtOnceOnACatalogThatIsAFolder) {
  expect_the_editor_ends_at_once(
      {"CD_D01.dat", false, [](const fs::path& p) { fs::create_directory(p); }, "directory"});
}

TEST(HostileFiles, TheEditorEndsAtOnceOnACatalogOrIconFileThatIsAFifoOrADevice) {
  SKIP_WITHOUT(special_files);
  const not_a_file_case cases[] = {
      {"CD_D01.dat", false, [](const fs::path& p) { test_support::make_fifo(p); }, "a FIFO"},
      {"CD_D01.dat", false, [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "a device"},
      {"Kolmi2.IMG", true, [](const fs::path& p) { test_support::make_fifo(p); }, "a FIFO"},
  };
  for (const auto& one : cases) expect_the_editor_ends_at_once(one);
}

// Sparse giants read no further than a catalog can reach, under a limit that a file read
// whole, or a vector sized from the header's count, would break with an abort.
TEST(HostileFiles, GiantFilesCostNoMoreThanTheLargestCatalog) {
  const test_support::scratch_folder scratch;
  struct giant {
    const char* name;
    uintmax_t size;
    int32_t count;     // the header's Records
    int check_status;  // 1 for a count beyond what the editor reaches
    int look_status;   // of list and export: 3, no catalog, for a count no editor writes
  } giants[] = {
      {"two_gigabytes.dat", uintmax_t{2} << 30, 0, 0, 0},
      {"claims_everything.dat", uintmax_t{2} << 30, 0x7ffffffe, 1, 3},
      {"terabytes.dat", uintmax_t{2700} << 30, 3, 0, 0},
  };
  for (const giant& one : giants) {
    SCOPED_TRACE(one.name);
    const fs::path file = scratch.root() / one.name;
    {
      std::ofstream out(file, std::ios::binary);
      out.seekp(143);
      out.write(reinterpret_cast<const char*>(&one.count), 4);
    }
    if (!test_support::grow_sparse(file, one.size)) {
      ADD_FAILURE() << "this file system keeps no sparse file of " << one.size << " bytes";
      continue;
    }
    const struct {
      std::vector<std::string> arguments;
      int status;
    } commands[] = {
        {{"list", file.string()}, one.look_status},
        {{"check", file.string()}, one.check_status},
        {{"export", file.string(), "--format", "csv"}, one.look_status},
        {{"repair", file.string()}, 3},  // refused: no catalog is that long
    };
    for (const auto& command : commands) {
      std::vector<std::string> arguments = command.arguments;
      arguments.insert(arguments.begin(), kolmi_catalog.string());
      const finished result = run(scratch.root(), arguments, MEMORY_LIMIT_BYTES);
      EXPECT_EQ(result.signal_number, 0) << arguments[1] << ": " << result.standard_error;
      EXPECT_EQ(result.exit_code, command.status) << arguments[1] << ": " << result.standard_error;
    }
    const finished checked = run(scratch.root(), {kolmi_catalog.string(), "check", file.string()});
    EXPECT_NE(checked.standard_output.find(
                  "bytes longer than the largest catalog (41253800 bytes); those were not read"),
              std::string::npos)
        << checked.standard_output;
  }
}
