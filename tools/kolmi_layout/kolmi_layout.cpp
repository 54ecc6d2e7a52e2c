#include "tools/kolmi_layout/kolmi_layout.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "LIBS/MAKE_BOT/layout_files.h"
#include "gfx/graphics.h"
#include "gfx/headless/headless.h"
#include "tools/kolmi_layout/interface_palette.h"
#include "tools/kolmi_layout/layout_export.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_OUTPUT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

constexpr const char* usage_text =
    "Usage: kolmi-layout COMMAND ...\n"
    "\n"
    "Lists, draws and writes the layout definition files of the kolmi button toolkit.\n"
    "\n"
    "Commands:\n"
    "  dump BUTTONS.txt\n"
    "      Load a button definition file and list its buttons, sequence by sequence.\n"
    "  draw [--palette ICONFILE] STATIC.txt GROUP OUT.png\n"
    "      Draw one group of a static definition file on a black 640 x 480 screen and\n"
    "      write it as a PNG. The colours are those of the icon file given with --palette\n"
    "      (the program's Kolmi2.IMG), or else the built-in interface colours.\n"
    "  export DIR\n"
    "      Write the editor's own layout into DIR: BUTTONS.txt (the ten buttons of its\n"
    "      sequence 1) and STATIC.txt (groups 1 and 2 for the frames and captions of\n"
    "      layout modes 1 and 2, groups 100 to 113 for the message panels).\n"
    "  --help\n"
    "      Show this text.\n"
    "\n"
    "Exit status: 0 when done; the reader's result when it refuses a file (5 out of\n"
    "memory, 6 cannot be opened or read, 7 cannot be closed, 8 the file breaks the rules\n"
    "of its format); 1 when an output cannot be written or the icon file is not one;\n"
    "2 for a command line that cannot be followed.\n";

int usage_error(const std::string& what) {
  std::fprintf(stderr, "kolmi-layout: %s\nTry 'kolmi-layout --help'.\n", what.c_str());
  return EXIT_USAGE;
}

int reader_failure(int result, const std::string& path) {
  switch (result) {
    case LAYOUT_FILE_NO_MEMORY:
      std::fprintf(stderr, "kolmi-layout: %s: out of memory\n", path.c_str());
      break;
    case LAYOUT_FILE_NOT_OPENED:
      if (!last_layout_file_fault().reason.empty())
        std::fprintf(stderr, "kolmi-layout: %s: cannot be opened: %s\n", path.c_str(),
                     last_layout_file_fault().reason.c_str());
      else
        std::fprintf(stderr, "kolmi-layout: %s: cannot be opened or read\n", path.c_str());
      break;
    case LAYOUT_FILE_NOT_CLOSED:
      std::fprintf(stderr, "kolmi-layout: %s: cannot be closed\n", path.c_str());
      break;
    case LAYOUT_FILE_INVALID:
      std::fprintf(stderr, "kolmi-layout: %s:%d: %s\n", path.c_str(), last_layout_file_fault().line,
                   last_layout_file_fault().reason.c_str());
      break;
    default:
      std::fprintf(stderr, "kolmi-layout: %s: refused with result %d\n", path.c_str(), result);
      break;
  }
  return result;
}

int dump(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage_error("dump takes one file: dump BUTTONS.txt");
  std::string path = args[0];
  const int result = carga_botones(path.data());
  if (result != LAYOUT_FILE_DONE) return reader_failure(result, path);
  despliega_datos();
  return EXIT_DONE;
}

bool parse_group(const std::string& text, int* group) {
  int16_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return false;
  *group = value;
  return true;
}

bool start_headless_screen() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  return graphresult() == grOk;
}

int draw(std::vector<std::string> args) {
  std::optional<std::string> palette_path;
  if (!args.empty() && args[0] == "--palette") {
    if (args.size() < 2) return usage_error("--palette needs an icon file");
    palette_path = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 3)
    return usage_error("draw takes: draw [--palette ICONFILE] STATIC.txt GROUP OUT.png");
  int group = 0;
  if (!parse_group(args[1], &group))
    return usage_error("GROUP must be a whole number from -32768 to 32767, not '" + args[1] + "'");

  dac_table dac = built_in_interface_palette();
  if (palette_path) {
    std::string error;
    const auto from_file = icon_file_palette(*palette_path, &error);
    if (!from_file) {
      std::fprintf(stderr, "kolmi-layout: %s\n", error.c_str());
      return EXIT_OUTPUT_FAILED;
    }
    dac = *from_file;
  }
  if (!start_headless_screen()) {
    std::fprintf(stderr, "kolmi-layout: the drawing screen cannot be started\n");
    return EXIT_OUTPUT_FAILED;
  }
  std::string path = args[0];
  const int result = Imprime_Estaticos(group, path.data());
  if (result != LAYOUT_FILE_DONE) {
    closegraph();
    return reader_failure(result, path);
  }
  const bool written = headless::write_png_with_palette(args[2], dac.data());
  closegraph();
  if (!written) {
    std::fprintf(stderr, "kolmi-layout: %s: cannot be written\n", args[2].c_str());
    return EXIT_OUTPUT_FAILED;
  }
  return EXIT_DONE;
}

// Writes beside the target and renames, so that an old file is replaced whole or not at all.
bool write_whole_file(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) std::filesystem::remove(partial, error);
  return !error;
}

int export_files(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage_error("export takes one folder: export DIR");
  std::string error;
  const auto layout = export_layout(&error);
  if (!layout) {
    std::fprintf(stderr, "kolmi-layout: the layout cannot be written: %s\n", error.c_str());
    return EXIT_OUTPUT_FAILED;
  }
  const std::filesystem::path folder = args[0];
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  for (const auto& [name, contents] :
       {std::pair{"BUTTONS.txt", &layout->button_file}, {"STATIC.txt", &layout->static_file}}) {
    if (!write_whole_file(folder / name, *contents)) {
      std::fprintf(stderr, "kolmi-layout: %s: cannot be written\n",
                   (folder / name).string().c_str());
      return EXIT_OUTPUT_FAILED;
    }
  }
  return EXIT_DONE;
}

}  // namespace

int kolmi_layout_main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command given");
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(usage_text, stdout);
    return EXIT_DONE;
  }
  if (command == "dump") return dump(args);
  if (command == "draw") return draw(args);
  if (command == "export") return export_files(args);
  return usage_error("unknown command '" + command + "'");
}
