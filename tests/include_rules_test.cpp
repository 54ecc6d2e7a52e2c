// Who may include whom. Each folder of the program is one layer and includes only the layers
// under it, as the table below (and the picture in docs/architecture.md) has it: the editor
// cannot tell which desktop or back end it runs on, the catalog's storage knows nothing of the
// editor, and the system's own headers stay in platform/ and backends/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct layer_rule {
  std::string_view layer;  // a folder of the source tree
  std::vector<std::string_view> may_include;  // the layers its files may name in an #include
  bool system_headers;  // whether it may include SDL's or the operating system's headers
};

// The program's layers from the top. A layer's own folder is always allowed; a subfolder named
// here (catalog/private, backends/headless) is a layer of its own, which only those that name it
// may include.
const layer_rule layer_rules[] = {
    {"app",
     {"editor", "icons", "layout", "LIBS", "catalog", "machine", "platform", "backends",
      "tools/man_pages"},
     false},
    {"editor", {"icons", "layout", "LIBS", "catalog", "machine", "platform"}, false},
    {"icons", {"layout", "LIBS", "machine", "platform"}, false},
    {"layout", {"LIBS", "machine"}, false},
    {"LIBS", {"machine", "platform"}, false},
    {"catalog", {"catalog/private", "platform"}, false},
    {"catalog/private", {"catalog", "platform"}, false},
    {"machine", {"platform"}, false},
    {"platform", {}, true},
    {"backends", {"backends/headless", "backends/sdl", "machine", "platform"}, true},
    {"backends/headless", {"backends", "machine", "platform"}, true},
    {"backends/sdl", {"backends", "machine", "platform"}, true},
    // The user tools work on catalogs and layout files, never through the editor.
    {"tools/kolmi_catalog", {"catalog", "machine", "platform", "tools/man_pages"}, false},
    {"tools/kolmi_layout",
     {"LIBS", "layout", "machine", "platform", "backends/headless", "tools/man_pages"}, false},
    // The three programs' manual pages and exit statuses, made from their command lines.
    {"tools/man_pages", {"platform"}, false},
    // Build-time generators: the pictures of the screen, the font and the icons.
    {"tools/editor_screen", {"tools/kolmi_layout", "LIBS", "layout", "machine", "backends/headless"},
     false},
    {"tools/font_sheet", {"machine", "backends/headless"}, false},
    {"tools/font_builder", {"machine"}, false},
    {"tools/icon_builder", {}, false},
    {"tools/app_icon", {"tools/icon_builder"}, false},
};

// Headers of SDL and of the operating system: exact names, and folders (and SDL's prefix).
const std::string_view system_headers[] = {"unistd.h", "fcntl.h", "signal.h", "csignal",
                                           "termios.h", "poll.h", "dlfcn.h", "pthread.h",
                                           "windows.h", "io.h", "conio.h", "dos.h",
                                           "aclapi.h", "dirent.h"};
const std::string_view system_prefixes[] = {"SDL", "sys/", "linux/", "X11/", "GL/"};

struct include_line {
  std::string_view header;
  bool quoted;  // "..." rather than <...>
};

// The header an #include line names, or an empty header for any other line.
include_line included_header(std::string_view line) {
  const auto skip_blanks = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skip_blanks();
  if (line.empty() || line.front() != '#') return {};
  line.remove_prefix(1);
  skip_blanks();
  if (!line.starts_with("include")) return {};
  line.remove_prefix(7);
  skip_blanks();
  if (line.empty() || (line.front() != '<' && line.front() != '"')) return {};
  const bool quoted = line.front() == '"';
  line.remove_prefix(1);
  return {line.substr(0, line.find(quoted ? '"' : '>')), quoted};
}

bool is_system_header(const include_line& include) {
  if (include.header.empty()) return false;
  for (const std::string_view name : system_headers)
    if (include.header == name) return true;
  for (const std::string_view prefix : system_prefixes)
    if (include.header.starts_with(prefix)) return true;
  return false;
}

// Whether `path` lies in the folder `layer` (a path relative to the source tree).
bool lies_in(std::string_view path, std::string_view layer) {
  return path.starts_with(layer) && path.size() > layer.size() && path[layer.size()] == '/';
}

// The rule of the deepest layer that holds `path`, or null for a file of no layer.
const layer_rule* rule_of(std::string_view path) {
  const layer_rule* found = nullptr;
  for (const layer_rule& rule : layer_rules)
    if (lies_in(path, rule.layer) && (!found || rule.layer.size() > found->layer.size()))
      found = &rule;
  return found;
}

// The layer a quoted include names: the deepest one of the table its path lies in, or its first
// folder when no rule names it.
std::string_view layer_named_by(std::string_view header) {
  if (const layer_rule* rule = rule_of(header)) return rule->layer;
  return header.substr(0, header.find('/'));
}

bool may_include(const layer_rule& rule, std::string_view target) {
  return target == rule.layer ||
         std::find(rule.may_include.begin(), rule.may_include.end(), target) !=
             rule.may_include.end();
}

// What a file of `rule` includes against the table: one line per offence.
std::vector<std::string> offences_in(const fs::path& file, std::string_view relative,
                                     const layer_rule& rule) {
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const include_line include = included_header(line);
    if (include.header.empty()) continue;
    const std::string where = std::string(relative) + ":" + std::to_string(number) + ": " + line;
    if (is_system_header(include) && !rule.system_headers) {
      found.push_back(where + "  (a system header above the system line)");
    } else if (include.quoted && include.header.find('/') != std::string_view::npos) {
      const std::string_view target = layer_named_by(include.header);
      if (!may_include(rule, target))
        found.push_back(where + "  (" + std::string(rule.layer) + " may not include " +
                        std::string(target) + ")");
    }
  }
  return found;
}

bool is_source(const fs::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".cpp" || extension == ".h" || extension == ".hpp" || extension == ".cc";
}

}  // namespace

TEST(IncludeRules, EveryLayerIncludesOnlyTheLayersTheTableAllowsIt) {
  const fs::path root = KOLMI_SOURCE_DIR;
  std::vector<std::string> offences;
  int files_read = 0;
  for (const layer_rule& rule : layer_rules) {
    ASSERT_TRUE(fs::is_directory(root / rule.layer)) << rule.layer << " is no folder any more";
    for (const auto& entry : fs::recursive_directory_iterator(root / rule.layer)) {
      if (!entry.is_regular_file() || !is_source(entry.path())) continue;
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      if (rule_of(relative) != &rule) continue;  // a deeper layer's file, read with its own rule
      ++files_read;
      for (std::string& offence : offences_in(entry.path(), relative, rule))
        offences.push_back(std::move(offence));
    }
  }
  EXPECT_GT(files_read, 100) << "the sources were not found under " << root;
  for (const std::string& offence : offences) ADD_FAILURE() << offence;
}

// What differs between the systems is a pair of files (NAME_posix.cpp, NAME_windows.cpp) that the
// build picks from, in platform/, backends/ and the test and benchmark support beside them; no
// other source asks which system it is compiled for.
TEST(IncludeRules, NoSourceOutsidePlatformAndBackendsAsksWhichSystemItIsFor) {
  const fs::path root = KOLMI_SOURCE_DIR;
  const std::string_view system_macros[] = {"_WIN32", "__linux__", "__APPLE__", "_MSC_VER",
                                            "__MINGW", "__unix__"};
  for (const char* top : {"app", "editor", "icons", "layout", "LIBS", "catalog", "machine",
                          "tools", "tests", "bench", "fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !is_source(entry.path())) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line[hash] != '#' || line.find("if", hash) == std::string::npos)
          continue;
        for (const std::string_view macro : system_macros)
          EXPECT_EQ(line.find(macro), std::string::npos)
              << fs::relative(entry.path(), root).generic_string() << ":" << number << ": " << line;
      }
    }
  }
}

// Every folder that holds the program's sources has a rule, so a new layer cannot slip past.
TEST(IncludeRules, EveryFolderOfSourcesHasARule) {
  const fs::path root = KOLMI_SOURCE_DIR;
  for (const char* top : {"app", "editor", "icons", "layout", "LIBS", "catalog", "machine",
                          "platform", "backends", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !is_source(entry.path())) continue;
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      EXPECT_NE(rule_of(relative), nullptr) << relative << " lies in no layer of the table";
    }
  }
}

TEST(IncludeRules, TheCheckReadsIncludesAndTheirLayers) {
  for (const char* line : {"#include <SDL.h>", "#include \"SDL2/SDL_video.h\"", "#include <unistd.h>",
                           "  #  include <sys/stat.h>", "#include <csignal>", "#include <windows.h>"})
    EXPECT_TRUE(is_system_header(included_header(line))) << line;
  for (const char* line : {"#include <cstdio>", "#include \"machine/keyboard/keyboard.h\"",
                           "#include <string>", "// mentions unistd.h in a comment",
                           "#include \"machine/sdl_free.h\""})
    EXPECT_FALSE(is_system_header(included_header(line))) << line;

  EXPECT_EQ(layer_named_by("catalog/private/undo_record.h"), "catalog/private");
  EXPECT_EQ(layer_named_by("machine/keyboard/keys.h"), "machine");
  EXPECT_EQ(layer_named_by("tools/kolmi_layout/kolmi_layout.h"), "tools/kolmi_layout");
  EXPECT_EQ(layer_named_by("tests/support/scratch_folder.h"), "tests");
  EXPECT_EQ(rule_of("backends/sdl/sdl_window.cpp")->layer, "backends/sdl");
  EXPECT_EQ(rule_of("machine/graphics/text.cpp")->layer, "machine");
  EXPECT_EQ(rule_of("tests/include_rules_test.cpp"), nullptr);
  EXPECT_FALSE(may_include(*rule_of("editor/main_loop.cpp"), "backends"));
  EXPECT_FALSE(may_include(*rule_of("tools/kolmi_catalog/main.cpp"), "editor"));
  EXPECT_FALSE(may_include(*rule_of("platform/file_names.h"), "catalog"));
}
