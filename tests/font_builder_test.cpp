// The font builder on the system's Hershey data and on damaged data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class FontBuilder : public ::testing::Test {
 protected:
  // Runs the converter on the given Latin file with the system's Greek and mathematical sets.
  int run(const fs::path& latin, const fs::path& output) const {
    const std::string command = std::string(KOLMI_BINARY_DIR) + "/font_builder '" + latin.string() +
                                "' /usr/share/hershey-fonts/greeks.jhf /usr/share/hershey-fonts/mathlow.jhf '" +
                                output.string() + "' 2>'" + (folder / "errors").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string errors() const {
    std::ifstream in(folder / "errors");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  void write(const fs::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }

  const test_support::scratch_folder scratch_{{.prefix = "font_builder_test"}};
  const fs::path folder = scratch_.root();
};

TEST_F(FontBuilder, ConvertsTheSystemsHersheyData) {
  ASSERT_EQ(run("/usr/share/hershey-fonts/futural.jhf", folder / "glyphs.cpp"), 0) << errors();
  std::ifstream in(folder / "glyphs.cpp");
  const std::string table{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(table.find("const stroked_glyph glyphs[256]"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "glyphs.cpp.tmp"));
}

TEST_F(FontBuilder, RefusesDamagedDataWithItsReasonAndLeavesTheOldTable) {
  std::ifstream in("/usr/share/hershey-fonts/futural.jhf");
  const std::string good{std::istreambuf_iterator<char>(in), {}};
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
    write(folder / "glyphs.cpp", "previous table");
    EXPECT_EQ(run(folder / "bad.jhf", folder / "glyphs.cpp"), 1);
    EXPECT_NE(errors().find(c.reason), std::string::npos) << errors();
    std::ifstream kept(folder / "glyphs.cpp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "previous table");
  }
  EXPECT_EQ(run(folder / "absent.jhf", folder / "glyphs.cpp"), 1);
  EXPECT_NE(errors().find("cannot open"), std::string::npos);
}

}  // namespace
