// Reading the command line into the settings the program starts with.
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "machine/failure_line.h"
#include "platform/user_folders.h"
#include "platform/utf8_paths.h"
#include "tools/man_pages/manual_page.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* VERSION_TEXT = "kolmi " KOLMI_VERSION;
constexpr int LARGEST_SCALE = 16;

// These rows feed both the help footer and the manual page option, so an exit code is described in
// one place.
const exit_status_meaning EXIT_STATUSES[] = {
    {"0", "after SALIR (Alt+S) or a closed window"},
    {"1", "after a fatal error; standard error names the file and the reason"},
    {"2", "a command line that cannot be followed"},
    {"112", "the buttons cannot be built"},
};

// The desktop menu starts the editor here: a folder of the user's own, never the home folder.
std::string user_catalog_folder() {
  // An unknown data folder gives an empty string, not a relative path; read_command_line turns it
  // into a refusal before any folder is created.
  const std::string data = user_data_folder();
  return data.empty() ? std::string() : utf8_of(path_of(data) / "kolmi" / "catalogs");
}

// run stays false in the result, so main returns the exit code before it enters a folder or
// chooses a back end.
start_request refused(const std::string& reason) {
  std::fprintf(stderr, "kolmi: %s\n", reason.c_str());
  return start_request{false, COMMAND_LINE_EXIT_CODE, {}, {}, {}};
}

// CLI11's texts end with a pointer to --help on a line of their own; one line says it all.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

start_request read_command_line(int argc, const char* const* argv) {
  CLI::App app{"The catalog editor of the ZEFRAL menu program. It works on the catalogs "
               "CD_D01.dat to CD_W15.dat and reads the icon file Kolmi2.IMG of FOLDER.",
               "kolmi"};
  app.set_version_flag("--version", VERSION_TEXT);
  // CLI11 holds references to the variables bound below and writes them during parse, so they must
  // live until it ends; a field whose option is absent keeps its default.
  start_request request;
  bool user_catalogs = false, window = false;
  app.add_option("FOLDER", request.folder, "the folder of the catalogs (default: the current one)");
  auto* user = app.add_flag("--user-catalogs", user_catalogs,
                            std::string("work in the user's catalog folder, ") +
                                user_data_folder_name() + "/kolmi/catalogs, made on first use");
  auto* fullscreen = app.add_flag("--fullscreen", request.window.fullscreen, "start fullscreen");
  auto* windowed = app.add_flag("--window", window, "start in a window (the default)");
  app.add_option("--scale", request.window.scale,
                 "show each pixel as N x N (default: the largest that fits)")
      ->check(CLI::Range(1, LARGEST_SCALE))
      ->option_text("N");
  fullscreen->excludes(windowed);
  // Giving both makes parse throw, which ends as a refusal with exit code 2, so request.folder is
  // still empty when the user's catalog folder is put into it below.
  user->excludes("FOLDER");
  app.footer(exit_status_help(EXIT_STATUSES));
  add_manual_page_option(app, {KOLMI_VERSION, EXIT_STATUSES});

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // --help and --version arrive here too, as a parse that succeeded and ends the program.
    if (failure.get_exit_code() != 0) return refused(first_line(failure.what()));
    // Prints the help or version text; main then ends with the 0 returned here.
    app.exit(failure);
    return start_request{false, 0, {}, {}, {}};
  }

  if (user_catalogs) {
    request.folder = user_catalog_folder();
    if (request.folder.empty())
      return refused(std::string("--user-catalogs: ") + user_data_folder_unknown_reason());
    std::error_code error;
    // A folder that already exists sets no error, so later runs pass here just as the first one
    // does.
    fs::create_directories(path_of(request.folder), error);
    if (error) return refused(request.folder + ": " + error.message());
  }
  if (!request.folder.empty()) {
    std::error_code error;
    // The overloads taking an error code answer false where a lookup fails instead of throwing, so
    // such a path also ends as a one-line refusal.
    if (!fs::is_directory(path_of(request.folder), error))
      return refused(
          request.folder + ": " +
          (fs::exists(path_of(request.folder), error) ? "not a folder" : "no such folder"));
  }
  request.run = true;
  return request;
}

bool enter_working_folder(start_request& request) {
  std::error_code error;
  // With no folder requested nothing is changed and error stays clear, so the program goes on in
  // the current folder.
  if (!request.folder.empty()) fs::current_path(path_of(request.folder), error);
  if (error) {
    write_failure_line(request.folder, error.message());
    return false;
  }
  // Failing to read the path back does not stop the start: the folder is then noted as "." and the
  // title stays plain.
  const fs::path folder = fs::current_path(error);
  request.working_folder = error ? std::string(".") : utf8_of(folder);
  request.window.title = error ? "kolmi" : "kolmi - " + utf8_of(folder);
  return true;
}
