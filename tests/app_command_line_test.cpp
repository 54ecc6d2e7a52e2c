// kolmi [OPTIONS] [FOLDER]: what each command line answers, and that a refused one creates
// nothing anywhere.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system_abilities.h"

namespace {

namespace fs = std::filesystem;
using program_runner::names_in;
using program_runner::run_in;
using program_runner::running_program;
using test_support::scratch_folder;

struct command_line_case {
  std::vector<std::string> arguments;
  int exit_code;
  const char* output_start;  // what standard output begins with
  const char* error_line;    // the whole of standard error
};

TEST(CommandLine, EachCommandLineAnswersWithItsExitCodeAndCreatesNothing) {
  const command_line_case cases[] = {
      {{"--help"}, 0, "The catalog editor", ""},
      {{"-h"}, 0, "The catalog editor", ""},
      {{"--version"}, 0, "kolmi 1.", ""},
      {{"--bogus"}, 2, "", "kolmi: The following argument was not expected: --bogus\n"},
      {{"--scale", "0"}, 2, "", "kolmi: --scale: Value 0 not in range 1 to 16\n"},
      {{"--scale", "two"}, 2, "", "kolmi: --scale: Value two not in range 1 to 16\n"},
      {{"--scale"}, 2, "", "kolmi: --scale: 1 required INT:INT in [1 - 16] missing\n"},
      {{"--fullscreen", "--window"}, 2, "", "kolmi: --fullscreen excludes --window\n"},
      {{"script.txt"}, 2, "", "kolmi: script.txt: not a folder\n"},
      {{"missing"}, 2, "", "kolmi: missing: no such folder\n"},
      {{".", "."}, 2, "", "kolmi: The following argument was not expected: .\n"},
      {{"--user-catalogs", "."}, 2, "", "kolmi: FOLDER excludes --user-catalogs\n"},
  };
  for (const command_line_case& c : cases) {
    scratch_folder folder;
    std::ofstream(folder.root() / "script.txt") << "key alt+s\n";
    const std::set<std::string> before = names_in(folder.root());
    std::vector<std::string> arguments = {program_runner::kolmi_binary().string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const std::string shown = c.arguments[0];
    running_program program(folder.root(),
                            {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=script.txt",
                             "XDG_DATA_HOME=" + (folder.root() / "data").string()},
                            arguments);
    const auto result = program.wait();
    EXPECT_EQ(result.exit_code, c.exit_code) << shown;
    EXPECT_EQ(result.standard_output.rfind(c.output_start, 0), 0u)
        << shown << ": " << result.standard_output;
    EXPECT_EQ(result.standard_error, c.error_line) << shown;
    EXPECT_EQ(names_in(folder.root()), before) << shown << ": a file was created";
  }
}

TEST(CommandLine, TheFolderNamedIsTheWorkingFolderAndTheCurrentOneIsLeftAlone) {
  scratch_folder current;
  scratch_folder catalogs({.with_icon_file = true});
  const auto result =
      run_in(current.root(), "text Juego\nkey enter\nkey alt+s\n", {catalogs.root().string()});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  const std::string catalog = program_runner::read_file(catalogs.root() / "CD_D01.dat");
  EXPECT_EQ(catalog.size(), 1406u);
  EXPECT_NE(catalog.find("Juego"), std::string::npos);
  EXPECT_EQ(names_in(current.root()), std::set<std::string>{"script.txt"});
}

// The desktop menu's way in: the user's own catalog folder, made on first use. On Linux it is in
// the XDG base directories, from $XDG_DATA_HOME or else from the home folder; on Windows in the
// roaming folder of %APPDATA%.
TEST(CommandLine, TheUserCatalogsAreKeptInTheUsersDataFolder) {
  struct Case {
    std::vector<std::string> environment;
    const char* catalogs;  // under the scratch folder
  };
  const std::vector<Case> xdg_cases = {
      {{"XDG_DATA_HOME=@/data", "HOME=@/home"}, "data/kolmi/catalogs"},
      {{"XDG_DATA_HOME", "HOME=@/home"}, "home/.local/share/kolmi/catalogs"},
      {{"XDG_DATA_HOME=relative", "HOME=@/home"}, "home/.local/share/kolmi/catalogs"},
  };
  const std::vector<Case> windows_cases = {
      {{"APPDATA=@/Roaming", "XDG_DATA_HOME=@/data"}, "Roaming/kolmi/catalogs"},
  };
  using test_support::system_ability;
  for (const Case& c : test_support::system_has(system_ability::xdg_data_folders) ? xdg_cases
                                                                                  : windows_cases) {
    scratch_folder folder;
    std::vector<std::string> environment;
    for (std::string variable : c.environment) {
      const std::size_t at = variable.find('@');
      if (at != std::string::npos) variable.replace(at, 1, folder.root().string());
      environment.push_back(variable);
    }
    const auto result = run_in(folder.root(), "key alt+s\n", {"--user-catalogs"}, environment);
    ASSERT_EQ(result.exit_code, 0) << c.catalogs << ": " << result.standard_error;
    EXPECT_TRUE(fs::exists(folder.root() / c.catalogs / "CD_D01.dat")) << c.catalogs;
    EXPECT_FALSE(fs::exists(folder.root() / "CD_D01.dat")) << c.catalogs;
  }
}

// With no display the program takes the graphics start-up failure it was built for, says why on
// standard error, ends at once (its wait for a key reads the closed standard input) and touches
// no catalog. SDL's invisible drivers stand in only when asked for by name.
TEST(CommandLine, WithoutADisplayTheProgramEndsAtOnceAndLeavesTheFolderAsItWas) {
  SKIP_WITHOUT(display_variables);
  struct Case {
    const char* what;
    std::vector<std::string> environment;
  };
  const Case cases[] = {
      {"no display variable", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "KOLMI_BACKEND"}},
      {"a display that refuses",
       {"DISPLAY=:1999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "KOLMI_BACKEND"}},
  };
  for (const Case& c : cases) {
    scratch_folder folder({.with_icon_file = true});
    const std::set<std::string> before = names_in(folder.root());
    running_program program(folder.root(), c.environment);
    const auto result = program.wait(std::chrono::seconds(10));
    EXPECT_EQ(result.exit_code, 1) << c.what;
    EXPECT_TRUE(program_runner::is_graphics_failure(result.standard_output,
                                                    "Presione una tecla para finalizar:"))
        << c.what << ": " << result.standard_output;
    EXPECT_EQ(result.standard_error.rfind("kolmi: display: no display could be opened", 0), 0u)
        << c.what << ": " << result.standard_error;
    EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 1)
        << c.what << ": " << result.standard_error;
    EXPECT_EQ(names_in(folder.root()), before) << c.what;
  }
}

}  // namespace
