// Above the platform line the program includes only the standard library and gfx/ headers:
// the editor must not be able to tell which desktop, or which back end, it runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Paths relative to the source root, each searched with its subfolders. Only folders listed here
// are checked, so a new one above the line must be added.
const char* const folders_above_the_line[] = {"app", "editor", "icons", "layout", "LIBS"};

// Headers of SDL and of the operating system, by the names their includes use.
const std::regex platform_include(
    R"(^\s*#\s*include\s*[<"](SDL[^>"]*|unistd\.h|fcntl\.h|signal\.h|csignal|termios\.h|)"
    R"(poll\.h|dlfcn\.h|pthread\.h|windows\.h|io\.h|conio\.h|dos\.h|sys/[^>"]*|linux/[^>"]*|)"
    R"(X11/[^>"]*|GL/[^>"]*)[>"])");

// Tests each line on its own and returns one "path:line: text" entry per match, counting lines
// from 1. A file that cannot be opened gives an empty result.
std::vector<std::string> platform_includes_in(const fs::path& file) {
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    if (std::regex_search(line, platform_include))
      found.push_back(file.string() + ":" + std::to_string(number) + ": " + line);
  return found;
}

// The comparison is exact: the dot is part of the extension and letter case counts.
bool is_source(const fs::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".cpp" || extension == ".h" || extension == ".hpp" || extension == ".cc";
}

}  // namespace

TEST(PlatformLine, NothingAboveGfxIncludesSdlOrAnOperatingSystemHeader) {
  const fs::path root = KOLMI_SOURCE_DIR;
  std::vector<std::string> offences;
  int files_read = 0;
  for (const char* folder : folders_above_the_line) {
    // The recursive iterator throws on a path that does not exist, which would end the test before
    // the other folders are read.
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !is_source(entry.path())) continue;
      ++files_read;
      for (std::string& offence : platform_includes_in(entry.path())) offences.push_back(offence);
    }
  }
  // With a wrong root every folder would be skipped and no offence found; this count keeps that
  // from passing.
  EXPECT_GT(files_read, 0) << "no source above the line was found under " << root;
  for (const std::string& offence : offences) ADD_FAILURE() << offence;
}

TEST(PlatformLine, TheCheckRecognisesPlatformIncludes) {
  // "SDL2/SDL_video.h" matches because the pattern takes any name that starts with SDL, up to the
  // closing quote or bracket.
  for (const char* line : {"#include <SDL.h>", "#include \"SDL2/SDL_video.h\"", "#include <unistd.h>",
                           "  #  include <sys/stat.h>", "#include <csignal>", "#include <windows.h>"})
    EXPECT_TRUE(std::regex_search(std::string(line), platform_include)) << line;
  // The pattern is anchored to an include directive at the start of the line, so a header merely
  // named in a comment does not match.
  for (const char* line : {"#include <cstdio>", "#include \"gfx/keyboard.h\"", "#include <string>",
                           "// mentions unistd.h in a comment"})
    EXPECT_FALSE(std::regex_search(std::string(line), platform_include)) << line;
}
