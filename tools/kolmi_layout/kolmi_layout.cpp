// The kolmi-layout commands: dump, draw and export.
#include "tools/kolmi_layout/kolmi_layout.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "LIBS/MAKE_BOT/layout_files.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "platform/file_patterns.h"
#include "platform/utf8_paths.h"
#include "tools/kolmi_layout/interface_palette.h"
#include "tools/kolmi_layout/layout_export.h"
#include "tools/man_pages/manual_page.h"

namespace {

// Turns a command line into one of three jobs and its outcome into an exit status. The main
// function parses first and then runs a single job: dump loads a button file and lists it, draw
// renders a static group on a headless screen and saves it as a PNG, and export writes the two
// texts that export_layout builds. The reader keeps its state outside this code: despliega_datos
// takes no arguments and needs a successful carga_botones before it, and the last_... functions
// tell of the latest read, so they are asked before another one starts.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_OUTPUT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
// The reader's results, 5 to 8, are returned unchanged as exit statuses, so a new status here must
// stay clear of them.
constexpr int EXIT_NO_SUCH_GROUP = 3;

// Feeds both the footer of --help and the manual page, so a changed status needs changing here
// only.
const exit_status_meaning EXIT_STATUSES[] = {
    {"0", "done"},
    {"1", "an output cannot be written, or the icon file is not one"},
    {"2", "a command line that cannot be followed"},
    {"3", "the static file has no group of that number"},
    {"5, 6, 7, 8",
     "the reader refused the file: out of memory, cannot be opened or read,\n"
     "cannot be closed, breaks the rules of its format"},
};

// Must hold the same names as the add_subcommand calls below: a command missing here is refused
// before the parser sees it.
constexpr const char* command_names[] = {"dump", "draw", "export"};

// Returns the status as well as printing, so that a caller can report and leave in one statement.
int usage_error(const std::string& what) {
  std::fprintf(stderr, "kolmi-layout: %s\nTry 'kolmi-layout --help'.\n", what.c_str());
  return EXIT_USAGE;
}

// Prints the message for a refused file and hands the result back as the exit status. The details
// come from last_layout_file_fault, so call it straight after the failed read.
int reader_failure(int result, const std::string& path) {
  switch (result) {
    case LAYOUT_FILE_NO_MEMORY:
      std::fprintf(stderr, "kolmi-layout: %s: out of memory\n", path.c_str());
      break;
    case LAYOUT_FILE_NOT_OPENED:
      // The reason can be empty; the message without it also allows for a file that opened but
      // could not be read.
      if (!last_layout_file_fault().reason.empty())
        std::fprintf(stderr, "kolmi-layout: %s: cannot be opened: %s\n", path.c_str(),
                     last_layout_file_fault().reason.c_str());
      else
        std::fprintf(stderr, "kolmi-layout: %s: cannot be opened or read\n", path.c_str());
      break;
    case LAYOUT_FILE_NOT_CLOSED:
      std::fprintf(stderr, "kolmi-layout: %s: cannot be closed\n", path.c_str());
      break;
    // Only a format fault has a line to point at, printed as file:line: reason.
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

// The path is taken by value so that data() gives a writable pointer to a copy of its own.
int dump(std::string path) {
  const int result = carga_botones(path.data());
  if (result != LAYOUT_FILE_DONE) return reader_failure(result, path);
  despliega_datos();
  return EXIT_DONE;
}

bool start_headless_screen() {
  headless::reset();
  int driver = DETECT, mode = 0;
  // initgraph returns nothing; its outcome has to be fetched with graphresult.
  initgraph(&driver, &mode, "");
  return graphresult() == grOk;
}

// The palette is read before the screen starts, so a bad icon file needs no cleaning up. Once the
// screen is open, each way out calls closegraph.
int draw(const std::optional<std::string>& palette_path, std::string path, int group,
         const std::string& picture) {
  dac_table dac = built_in_interface_palette();
  if (palette_path) {
    std::string error;
    const auto from_file = icon_file_palette(*palette_path, &error);
    if (!from_file) {
      std::fprintf(stderr, "kolmi-layout: %s\n", error.c_str());
      return EXIT_OUTPUT_FAILED;
    }
    // Replaces the whole table, so no built-in colour remains among those of the icon file.
    dac = *from_file;
  }
  if (!start_headless_screen()) {
    std::fprintf(stderr, "kolmi-layout: the drawing screen cannot be started\n");
    return EXIT_OUTPUT_FAILED;
  }
  const int result = Imprime_Estaticos(group, path.data());
  if (result != LAYOUT_FILE_DONE) {
    closegraph();
    return reader_failure(result, path);
  }
  // A mistyped group would give a black picture that looks like an empty group's.
  if (!last_static_group_found()) {
    closegraph();
    std::fprintf(stderr, "kolmi-layout: %s: no group %d\n", path.c_str(), group);
    return EXIT_NO_SUCH_GROUP;
  }
  // The picture is taken while the screen is still open, and the result is kept so that closegraph
  // runs whether or not the write succeeded.
  const bool written = headless::write_png_with_palette(picture, dac.data());
  closegraph();
  if (!written) {
    std::fprintf(stderr, "kolmi-layout: %s: cannot be written\n", picture.c_str());
    return EXIT_OUTPUT_FAILED;
  }
  return EXIT_DONE;
}

// Writes beside the target and renames, so that an old file is replaced whole or not at all.
bool write_whole_file(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::path partial = path;
  // Appends to the full name, as in STATIC.txt.partial, which keeps the file in the target's
  // folder and the rename within one file system.
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closed by hand because the last buffered bytes are written here; the destructor would close
    // the file too, but a failure would go unseen.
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

int export_files(const std::string& folder_name) {
  std::string error;
  // Both texts are complete before the folder is made, so a layout that cannot be written leaves
  // the disk untouched.
  const auto layout = export_layout(&error);
  if (!layout) {
    std::fprintf(stderr, "kolmi-layout: the layout cannot be written: %s\n", error.c_str());
    return EXIT_OUTPUT_FAILED;
  }
  const std::filesystem::path folder = path_of(folder_name);
  std::error_code made;
  // The error code is not looked at: if the folder could not be made, opening the first file in it
  // fails and is reported there.
  std::filesystem::create_directories(folder, made);
  // The pairs point at the texts inside layout, which outlives the loop, rather than copying them.
  for (const auto& [name, contents] :
       {std::pair{"BUTTONS.txt", &layout->button_file}, {"STATIC.txt", &layout->static_file}}) {
    if (!write_whole_file(folder / name, *contents)) {
      std::fprintf(stderr, "kolmi-layout: %s: cannot be written\n", utf8_of(folder / name).c_str());
      return EXIT_OUTPUT_FAILED;
    }
  }
  return EXIT_DONE;
}

}  // namespace

int kolmi_layout_main(int given_argc, char** given_argv) {
  command_line_arguments arguments = file_patterns_expanded(given_argc, given_argv);
  if (!arguments.refusal.empty()) return usage_error(arguments.refusal);
  std::vector<char*> words = arguments.argv();
  const int argc = arguments.argc();
  // Points into words, which must stay alive and unchanged until parsing is done.
  char** argv = words.data();
  // Catches a mistyped command early to answer with the list of valid ones. Words starting with
  // '-' are left to the parser, and an empty word is refused here.
  if (argc >= 2 && argv[1][0] != '-' &&
      std::find(std::begin(command_names), std::end(command_names), std::string(argv[1])) ==
          std::end(command_names))
    return usage_error(std::string("'") + argv[1] +
                       "' is not a command; the commands are dump, draw, export");
  CLI::App app{"Lists, draws and writes the layout definition files of the kolmi button toolkit.",
               "kolmi-layout"};
  app.set_version_flag("--version", "kolmi-layout " KOLMI_VERSION);
  // Exactly one command is required, which is why export needs no test of its own at the end.
  app.require_subcommand(1);
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return "kolmi-layout: " + std::string(error.what()) + "\nTry 'kolmi-layout --help'.\n";
  });

  // Both dump and draw bind file; only one command is accepted, so they cannot overwrite each
  // other's value.
  std::string file, folder, picture;
  std::optional<std::string> palette;
  // The narrow type sets the range: 40000 does not fit, so the parser refuses it as a usage error.
  int16_t group = 0;
  auto* dumping = app.add_subcommand(
      "dump", "List the buttons of a button definition file, sequence by sequence");
  dumping->add_option("BUTTONS.txt", file, "button definition file")->required();
  auto* drawing = app.add_subcommand(
      "draw", "Draw one group of a static definition file on a black 640 x 480 screen as a PNG");
  drawing
      ->add_option("--palette", palette,
                   "ICONFILE whose colours to draw in (the program's Kolmi2.IMG); else the "
                   "built-in interface colours")
      ->option_text("ICONFILE");
  drawing->add_option("STATIC.txt", file, "static definition file")->required();
  drawing->add_option("GROUP", group, "the group's number, -32768 to 32767")->required();
  drawing->add_option("OUT.png", picture, "the picture to write")->required();
  auto* exporting = app.add_subcommand(
      "export",
      "Write the editor's own layout into DIR: BUTTONS.txt (the ten buttons of its "
      "sequence 1) and STATIC.txt (groups 1 and 2 for the frames and captions, 100 to "
      "113 for the message panels)");
  exporting
      ->add_option("DIR", folder,
                   "folder to write into: BUTTONS.txt gets the ten buttons of the editor's "
                   "sequence 1, STATIC.txt groups 1 and 2 for the frames and captions and 100 to "
                   "113 for the message panels")
      ->required();

  // Set last, so that the commands' own helps do not repeat it.
  app.footer(exit_status_help(EXIT_STATUSES));
  add_manual_page_option(app, {KOLMI_VERSION, EXIT_STATUSES});
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // CLI11 also throws for --help and --version, with code 0, and exit prints what is due. Its
    // other codes are folded into 2, so that they cannot be mistaken for a reader's result.
    const int code = app.exit(failure);
    return code == 0 ? EXIT_DONE : EXIT_USAGE;
  }
  if (*dumping) return dump(file);
  if (*drawing) return draw(palette, file, group, picture);
  return export_files(folder);
}
