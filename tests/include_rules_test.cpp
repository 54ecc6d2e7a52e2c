// Above the platform line the program includes only the standard library and gfx/ headers:
// the editor must not be able to tell which desktop, or which back end, it runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const folders_above_the_line[] = {"app", "editor", "icons", "layout", "LIBS"};

// Headers of SDL and of the operating system: exact names, and folders (and SDL's prefix).
const std::string_view platform_headers[] = {"unistd.h", "fcntl.h", "signal.h", "csignal",
                                             "termios.h", "poll.h", "dlfcn.h", "pthread.h",
                                             "windows.h", "io.h", "conio.h", "dos.h"};
const std::string_view platform_prefixes[] = {"SDL", "sys/", "linux/", "X11/", "GL/"};

// The header an #include line names, or nothing for any other line.
std::string_view included_header(std::string_view line) {
  const auto skip_blanks = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skip_blanks();
  if (line.empty() || line.front() != '#') return {};
  line.remove_prefix(1);
  skip_blanks();
  if (line.substr(0, 7) != "include") return {};
  line.remove_prefix(7);
  skip_blanks();
  if (line.empty() || (line.front() != '<' && line.front() != '"')) return {};
  const char closing = line.front() == '<' ? '>' : '"';
  line.remove_prefix(1);
  return line.substr(0, line.find(closing));
}

bool is_platform_include(std::string_view line) {
  const std::string_view header = included_header(line);
  if (header.empty()) return false;
  for (const std::string_view name : platform_headers)
    if (header == name) return true;
  for (const std::string_view prefix : platform_prefixes)
    if (header.substr(0, prefix.size()) == prefix) return true;
  return false;
}

std::vector<std::string> platform_includes_in(const fs::path& file) {
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    if (is_platform_include(line))
      found.push_back(file.string() + ":" + std::to_string(number) + ": " + line);
  return found;
}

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
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !is_source(entry.path())) continue;
      ++files_read;
      for (std::string& offence : platform_includes_in(entry.path())) offences.push_back(offence);
    }
  }
  EXPECT_GT(files_read, 0) << "no source above the line was found under " << root;
  for (const std::string& offence : offences) ADD_FAILURE() << offence;
}

TEST(PlatformLine, TheCheckRecognisesPlatformIncludes) {
  for (const char* line : {"#include <SDL.h>", "#include \"SDL2/SDL_video.h\"", "#include <unistd.h>",
                           "  #  include <sys/stat.h>", "#include <csignal>", "#include <windows.h>"})
    EXPECT_TRUE(is_platform_include(line)) << line;
  for (const char* line : {"#include <cstdio>", "#include \"machine/keyboard/keyboard.h\"", "#include <string>",
                           "// mentions unistd.h in a comment",
                           "#include \"gfx/sdl_free.h\""})
    EXPECT_FALSE(is_platform_include(line)) << line;
}
