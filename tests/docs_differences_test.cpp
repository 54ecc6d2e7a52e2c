// The list of the places where kolmi differs from the old program, kept honest: every entry
// says what the old program did, what kolmi does, why, and which tests show it, and every test
// it names is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_runner.h"

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE = KOLMI_SOURCE_DIR;
constexpr const char* LABELS[] = {"The old program:", "kolmi:", "Why:", "Shown by:"};

struct entry {
  std::string title;
  std::vector<std::string> lines;
};

// An entry is what stands under a third-level heading, up to the next heading.
std::vector<entry> entries_of(const std::string& markdown) {
  std::vector<entry> entries;
  std::istringstream lines(markdown);
  bool in_entry = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) {
      in_entry = line.starts_with("### ");
      if (in_entry) entries.push_back({line.substr(4), {}});
    } else if (in_entry) {
      entries.back().lines.push_back(line);
    }
  }
  return entries;
}

// The item "- **LABEL** ..." of an entry with the lines it runs on to; empty when there is none.
std::string item(const entry& e, const std::string& label) {
  std::string text;
  bool in_item = false;
  for (const std::string& line : e.lines) {
    if (line.starts_with("- ")) in_item = line.starts_with("- **" + label + "**");
    if (line.empty()) in_item = false;
    if (in_item) text += line + "\n";
  }
  return text;
}

struct named_test {
  std::string program, suite, name, table_case;
  std::string full_name() const {
    return program + ": " + suite + "." + name + (table_case.empty() ? "" : "/" + table_case);
  }
};

// A name written `program: Suite.Test` or `program: Suite.Test/Case`; false for other code.
bool parse_test_name(std::string_view text, named_test& test) {
  const auto colon = text.find(": ");
  const auto dot = text.find('.');
  if (colon == std::string_view::npos || dot == std::string_view::npos || dot < colon) return false;
  const std::string_view name_and_case = text.substr(dot + 1);
  const auto slash = name_and_case.find('/');
  test = {std::string(text.substr(0, colon)), std::string(text.substr(colon + 2, dot - colon - 2)),
          std::string(name_and_case.substr(0, slash)),
          slash == std::string_view::npos ? "" : std::string(name_and_case.substr(slash + 1))};
  return test.program.ends_with("_test");
}

// The tests an item names, each in backquotes.
std::vector<named_test> tests_named(const std::string& text) {
  std::vector<named_test> found;
  for (auto open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
    const auto close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    named_test test;
    if (parse_test_name(std::string_view(text).substr(open + 1, close - open - 1), test))
      found.push_back(test);
    open = close + 1;
  }
  return found;
}

// True when the test program's source defines the test, written as the project's format writes
// it at the start of a line, and has the case among its table's names.
bool defines(const std::string& source, const named_test& test) {
  const std::string head = "(" + test.suite + ", " + test.name + ")";
  const bool defined =
      std::ranges::any_of(std::array{"TEST", "TEST_F", "TEST_P"}, [&](const char* macro) {
        const std::string definition = macro + head;
        return source.starts_with(definition) ||
               source.find("\n" + definition) != std::string::npos;
      });
  return defined &&
         (test.table_case.empty() || source.find('"' + test.table_case + '"') != std::string::npos);
}

std::vector<entry> the_entries() {
  return entries_of(program_runner::read_file(SOURCE / "docs" / "differences.md"));
}

TEST(DifferencesList, EveryEntrySaysWhatTheOldProgramDidWhatKolmiDoesWhyAndWhatShowsIt) {
  const std::vector<entry> entries = the_entries();
  ASSERT_FALSE(entries.empty()) << "docs/differences.md lists nothing";
  for (const entry& e : entries) {
    for (const char* label : LABELS)
      EXPECT_FALSE(item(e, label).empty()) << e.title << " lacks " << label;
    EXPECT_FALSE(tests_named(item(e, "Shown by:")).empty()) << e.title << " names no test";
  }
}

TEST(DifferencesList, EveryTestItNamesExists) {
  for (const entry& e : the_entries())
    for (const named_test& test : tests_named(item(e, "Shown by:"))) {
      const std::string source = program_runner::read_file(SOURCE / "tests" / (test.program + ".cpp"));
      EXPECT_TRUE(defines(source, test)) << e.title << ": no test " << test.full_name();
    }
  // A name one letter off is no test.
  const std::string source = program_runner::read_file(SOURCE / "tests" / "docs_differences_test.cpp");
  EXPECT_TRUE(
      defines(source, {"docs_differences_test", "DifferencesList", "EveryTestItNamesExists", ""}));
  EXPECT_FALSE(
      defines(source, {"docs_differences_test", "DifferencesList", "EveryTestItNameExists", ""}));
}

}  // namespace
