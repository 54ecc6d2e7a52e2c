// The installation as a packager and a user meet it: `cmake --install` into a staging folder
// under a prefix of its own, then the installed editor, the desktop files' validators, the
// manual pages as `man` shows them and the bash completions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using program_runner::finished;
using program_runner::running_program;
using test_support::scratch_folder;

// Absolute on purpose: `DESTDIR` is put in front of it at install time, so with a staging folder
// /tmp/x the files land under /tmp/x/opt/kolmi-install-test.
constexpr const char* PREFIX = "/opt/kolmi-install-test";

// A command's exit code, standard output and standard error.
finished run(const fs::path& folder, std::vector<std::string> arguments,
             std::vector<std::string> environment = {}) {
  // The two orders differ: `run` takes the arguments before the environment, `running_program` the
  // environment first.
  running_program program(folder, std::move(environment), std::move(arguments));
  return program.wait(std::chrono::seconds(60));
}

// Looks a program up as a shell does: the folders of `PATH` in order, the first with an executable
// of that name wins, and an empty string means none has it. An empty entry leaves the bare name,
// looked up in the current folder.
std::string found_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (::access((fs::path(folder) / name).c_str(), X_OK) == 0) return fs::path(folder) / name;
  return {};
}

// One installation serves the whole suite, so its folder and result are static; tests read the
// staged files and do their own writing elsewhere.
class Installation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    staging_ = new scratch_folder();
    // The result is only stored here; `SetUp` judges it before each test, so a failed installation
    // shows its output there.
    installed_ = run(staging_->root(),
                     {found_on_path("cmake"), "--install", KOLMI_BINARY_DIR, "--prefix", PREFIX},
                     {"DESTDIR=" + staging_->root().string()});
  }
  static void TearDownTestSuite() {
    delete staging_;
    // Under --gtest_repeat the suite is set up again and gets a new folder; until then no stale
    // pointer remains.
    staging_ = nullptr;
  }
  void SetUp() override {
    // A fatal failure in `SetUp` keeps the test body from running, so no test goes on to examine a
    // half-made installation.
    ASSERT_EQ(installed_.exit_code, 0) << installed_.standard_output << installed_.standard_error;
  }
  static fs::path installed(const std::string& file) {
    // `relative_path` drops the leading slash. Joining an absolute path would discard the staging
    // root, and the tests would look in the real /opt.
    return staging_->root() / fs::path(PREFIX).relative_path() / file;
  }
  // A tool the test command installs; a missing one fails the test, it does not skip it.
  static std::string tool(const std::string& name) {
    const std::string path = found_on_path(name);
    // `EXPECT`, since the `ASSERT` macros need a function that returns void; after the failure the
    // caller still gets the empty path.
    EXPECT_FALSE(path.empty()) << name << " is not installed (scripts/setup.sh installs it)";
    return path;
  }

  static scratch_folder* staging_;
  static finished installed_;
};

scratch_folder* Installation::staging_ = nullptr;
finished Installation::installed_;

// Each name here must have an executable, a manual page and a completion file.
const char* const PROGRAMS[] = {"kolmi", "kolmi-catalog", "kolmi-layout"};

TEST_F(Installation, EveryFileLiesInItsPlaceUnderThePrefix) {
  // Ten fixed files, to which the loop adds three for each program, 19 in all. Only their presence
  // is checked; a further installed file does not fail the test.
  std::vector<std::string> expected = {
      "share/kolmi/Kolmi2.IMG",
      "share/applications/org.kolmi.kolmi.desktop",
      "share/metainfo/org.kolmi.kolmi.metainfo.xml",
      "share/icons/hicolor/48x48/apps/org.kolmi.kolmi.png",
      "share/icons/hicolor/128x128/apps/org.kolmi.kolmi.png",
      "share/icons/hicolor/256x256/apps/org.kolmi.kolmi.png",
      "share/doc/kolmi/README.md",
      "share/doc/kolmi/NOTICE",
      "share/doc/kolmi/docs/kolmi-catalog.md",
      "share/doc/kolmi/docs/layout-files.md",
  };
  for (const char* program : PROGRAMS) {
    expected.push_back(std::string("bin/") + program);
    expected.push_back(std::string("share/man/man1/") + program + ".1.gz");
    expected.push_back(std::string("share/bash-completion/completions/") + program);
  }
  for (const std::string& file : expected) EXPECT_TRUE(fs::exists(installed(file))) << file;
  // Presence alone would accept an empty or stale copy, so the bytes are compared with the build
  // folder's file.
  EXPECT_EQ(program_runner::read_file(installed("share/kolmi/Kolmi2.IMG")),
            program_runner::read_file(fs::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG"));
}

TEST_F(Installation, TheInstalledEditorReadsTheInstalledIconFileInAnEmptyFolder) {
  scratch_folder folder;
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before the editor starts.
  std::ofstream(folder.root() / "script.txt") << "key alt+s\n";
  const finished result =
      run(folder.root(), {installed("bin/kolmi").string()},
          {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=" + (folder.root() / "script.txt").string()});
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  // No icon file may appear in the working folder, while the catalog file must: the first shows
  // that the run did not depend on a local copy, the second that the script had its effect there.
  EXPECT_FALSE(fs::exists(folder.root() / "Kolmi2.IMG"));
  EXPECT_TRUE(fs::exists(folder.root() / "CD_D01.dat"));
}

TEST_F(Installation, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
  const finished entry =
      run(staging_->root(), {tool("desktop-file-validate"),
                             installed("share/applications/org.kolmi.kolmi.desktop").string()});
  EXPECT_EQ(entry.exit_code, 0) << entry.standard_output << entry.standard_error;
  // Any remark fails the test, even one that leaves the exit code at 0.
  EXPECT_EQ(entry.standard_output + entry.standard_error, "");

  const finished metainfo =
      run(staging_->root(), {tool("appstreamcli"), "validate", "--no-net", "--pedantic",
                             installed("share/metainfo/org.kolmi.kolmi.metainfo.xml").string()});
  EXPECT_EQ(metainfo.exit_code, 0) << metainfo.standard_output << metainfo.standard_error;
  // Warnings (W:) and pedantic hints (P:) are sought in the text, as the exit code alone need not
  // reflect them.
  EXPECT_EQ(metainfo.standard_output.find("W:"), std::string::npos) << metainfo.standard_output;
  EXPECT_EQ(metainfo.standard_output.find("P:"), std::string::npos) << metainfo.standard_output;
}

// The words of a help that a page must tell of: the commands it lists and every option.
std::vector<std::string> commands_and_options_in(const std::string& help) {
  // Commands and options are gathered in reading order, duplicates included, which does no harm to
  // a caller that only looks each one up.
  std::vector<std::string> words;
  std::istringstream lines(help);
  bool in_commands = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Subcommands:") {
      in_commands = true;
      continue;
    }
    // A blank line ends the list of commands; options are collected from every line, inside the
    // list or not.
    if (line.empty()) in_commands = false;
    // A command's name starts at the third column; deeper indented lines continue a description. "
    // export  Write" has its next space at 8, so six characters from 2 give "export". Without a
    // space the huge count simply reaches the end of the line.
    if (in_commands && line.size() > 2 && line[2] != ' ')
      words.push_back(line.substr(2, line.find(' ', 2) - 2));
    // In "  --format TEXT" `at` is 2 and `end` stops at 10, which gives "--format". Capitals,
    // digits and punctuation end a word, and a bare "--" is left out.
    for (std::size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2)) {
      std::size_t end = at + 2;
      while (end < line.size() &&
             (std::islower(static_cast<unsigned char>(line[end])) || line[end] == '-'))
        ++end;
      if (end > at + 2) words.push_back(line.substr(at, end - at));
    }
  }
  return words;
}

// Each page renders without any warning of the formatter (every kind: w), lexgrog finds its name,
// its sections are a manual page's own, in their order, with none of the parser's help texts in
// them, and it tells of every command and option its program's help names, the commands' own helps
// included.
TEST_F(Installation, TheManualPagesReadAsManualPagesOfEveryCommandAndOption) {
  const std::pair<const char*, std::vector<const char*>> pages[] = {
      {"kolmi",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
        "EXAMPLES", "SEE ALSO"}},
      {"kolmi-catalog",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "FILES",
        "EXAMPLES", "SEE ALSO"}},
      {"kolmi-layout",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "FILES",
        "EXAMPLES", "SEE ALSO"}},
  };
  for (const auto& [program, sections] : pages) {
    const std::string file = installed(std::string("share/man/man1/") + program + ".1.gz").string();
    // `-l` renders this very file instead of searching the manual path; the fixed width and locale
    // keep the text independent of the caller's terminal. Formatter warnings come on standard
    // error, hence the check that it is empty.
    const finished page =
        run(staging_->root(), {tool("man"), "--warnings=w", "-E", "UTF-8", "-l", file},
            {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(page.exit_code, 0) << program << ": " << page.standard_error;
    EXPECT_EQ(page.standard_error, "") << program;

    const finished name = run(staging_->root(), {tool("lexgrog"), file});
    EXPECT_EQ(name.exit_code, 0) << program << ": " << name.standard_output << name.standard_error;
    // Position 0 demands that the output begin with the file, then the program's name as the
    // page's NAME section gives it.
    EXPECT_EQ(name.standard_output.find(file + ": \"" + program + " - "), 0u)
        << program << ": " << name.standard_output;

    std::vector<std::string> headings;
    std::istringstream lines(page.standard_output);
    // A heading stands at the left margin in capitals and spaces only. The indented body fails the
    // first test, and the page's title line, such as KOLMI(1), fails on its parentheses and digit.
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && std::isupper(static_cast<unsigned char>(line[0])) &&
          line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") == std::string::npos)
        headings.push_back(line);
    EXPECT_EQ(headings, std::vector<std::string>(sections.begin(), sections.end())) << program;
    for (const char* noise : {"Positionals:", "Options:", "Subcommands:", "Excludes:", "REQUIRED",
                              "TEXT", "Exit status:"})
      EXPECT_EQ(page.standard_output.find(noise), std::string::npos) << program << ": " << noise;

    const std::string help =
        run(staging_->root(), {installed(std::string("bin/") + program).string(), "--help"})
            .standard_output;
    std::vector<std::string> told = commands_and_options_in(help);
    // The count is taken before the loop because `told` grows inside it: only commands from the
    // program's own help are asked for theirs, not words found in those.
    const std::size_t in_program_help = told.size();
    for (std::size_t i = 0; i < in_program_help; ++i)
      if (told[i].substr(0, 2) != "--") {
        const std::string own_help =
            run(staging_->root(),
                {installed(std::string("bin/") + program).string(), told[i], "--help"})
                .standard_output;
        for (std::string& word : commands_and_options_in(own_help)) told.push_back(word);
      }
    // Guards the loop below, which would pass without checking anything if the help came out
    // empty.
    EXPECT_GT(told.size(), 3u) << program << ": " << help;
    for (const std::string& word : told)
      EXPECT_NE(page.standard_output.find(word), std::string::npos) << program << ": " << word;
  }
}

// What bash offers after the words typed, with the installed programs first on the path.
TEST_F(Installation, TheCompletionsOfferWhatTheProgramsHelpNames) {
  struct Case {
    const char* words;
    // The whole reply, candidates joined by single spaces in the order offered.
    const char* offered;
  };
  const Case cases[] = {
      {"kolmi --s", "--scale"},
      {"kolmi --f", "--fullscreen"},
      {"kolmi-catalog ex", "export"},
      {"kolmi-catalog import FILE --platform ''", "dos windows"},
      {"kolmi-catalog export FILE --format ''", "json csv xlsx"},
      {"kolmi-catalog export FILE --separator ''", "comma semicolon tab"},
      {"kolmi-catalog import FILE --encoding ''", "utf-8 cp1252 cp437"},
      {"kolmi-catalog check --tree cd --skip ''",
       "directory installer executable picture dos-name"},
      {"kolmi-catalog diff A B --format ''", "text csv json"},
      {"kolmi-catalog gi", "git-setup"},
      {"kolmi-layout d", "dump draw"},
      {"kolmi-layout draw --p", "--palette"},
  };
  for (const Case& c : cases) {
    // Bash itself splits the words, so a closing '' becomes an empty last word, as after a typed
    // space: "kolmi-catalog import FILE --platform ''" makes five words and `COMP_CWORD` 4. The
    // one sourced file must define `_kolmi` for all three programs, since every case calls it.
    const std::string script =
        "source " + installed("share/bash-completion/completions/kolmi-catalog").string() +
        "; PATH=" + installed("bin").string() + ":$PATH; COMP_WORDS=(" + c.words +
        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kolmi; echo \"${COMPREPLY[*]}\"";
    const finished offered = run(staging_->root(), {tool("bash"), "-c", script});
    // Equality, not a search: an extra, missing or reordered candidate fails. The newline is
    // echo's.
    EXPECT_EQ(offered.standard_output, std::string(c.offered) + "\n") << c.words;
    EXPECT_EQ(offered.standard_error, "") << c.words;
  }
}

}  // namespace
