// The font builder on the system's Hershey data and on damaged data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The system's Hershey data, by a name that holds from any working folder (under Wine the
// build machine's root is a drive of its own).
fs::path hershey(const std::string& name) {
  return fs::absolute(fs::path("/usr/share/hershey-fonts") / name);
}

// Each test gets its own scratch folder. run() keeps the converter's error output in errors_, so
// errors() speaks of the latest run only and has to be read before the next one.
class FontBuilder : public ::testing::Test {
 protected:
  // Runs the converter on the given Latin file with the system's Greek and mathematical sets.
  int run(const fs::path& latin, const fs::path& output) {
    program_runner::running_program builder(
        folder, {},
        {(fs::path(KOLMI_BINARY_DIR) / ("font_builder" + std::string(KOLMI_EXECUTABLE_SUFFIX))).string(),
         latin.string(), hershey("greeks.jhf").string(), hershey("mathlow.jhf").string(),
         output.string()});
    // The wait comes first: the exit code and the complete error text exist only once the
    // converter has ended.
    const program_runner::finished ended = builder.wait();
    errors_ = ended.standard_error;
    return ended.exit_code;
  }

  const std::string& errors() const { return errors_; }

  // Replaces whatever the file held. The temporary stream closes at the end of the statement, so
  // the text is in the file before a converter started next reads it.
  void write(const fs::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Declared before folder, which is initialised from it; members are built in declaration order.
  const test_support::scratch_folder scratch_{{.prefix = "font_builder_test"}};
  const fs::path folder = scratch_.root();
  std::string errors_;
};

TEST_F(FontBuilder, ConvertsTheSystemsHersheyData) {
  ASSERT_EQ(run(hershey("futural.jhf"), folder / "glyphs.cpp"), 0) << errors();
  std::ifstream in(folder / "glyphs.cpp");
  const std::string table{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(table.find("const stroked_glyph glyphs[256]"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "glyphs.cpp.tmp"));
}

TEST_F(FontBuilder, RefusesDamagedDataWithItsReasonAndLeavesTheOldTable) {
  std::ifstream in(hershey("futural.jhf"));
  const std::string good{std::istreambuf_iterator<char>(in), {}};
  // The first case cuts just after a line end, so what fails is the number of glyphs; the second
  // drops the last 10 bytes, so the final glyph itself is incomplete.
  const struct {
    const char* name;
    std::string data;
    const char* reason;
  } cases[] = {
      {"half the glyphs", good.substr(0, good.find('\n', good.size() / 2) + 1), "95 ASCII characters"},
      {"last glyph cut", good.substr(0, good.size() - 10), "cut short"},
      {"bad count", "12345 xyJZ\n", "bad glyph header"},
      {"empty", "", "95 ASCII characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(folder / "bad.jhf", c.data);
    // Written afresh for each case, so a table damaged by one case cannot fail the next.
    write(folder / "glyphs.cpp", "previous table");
    EXPECT_EQ(run(folder / "bad.jhf", folder / "glyphs.cpp"), 1);
    EXPECT_NE(errors().find(c.reason), std::string::npos) << errors();
    std::ifstream kept(folder / "glyphs.cpp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "previous table");
  }
  // No case creates absent.jhf, so this run fails on opening its input, not on its contents.
  EXPECT_EQ(run(folder / "absent.jhf", folder / "glyphs.cpp"), 1);
  EXPECT_NE(errors().find("cannot open"), std::string::npos);
}

}  // namespace
