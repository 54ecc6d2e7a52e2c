// Every failure that ends the program also says on standard error, in one line, which file
// failed and why, while the system's own text stays on standard output as it always was.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using program_runner::running_program;
using test_support::scratch_folder;

struct failure_case {
  const char* what;
  void (*prepare)(const fs::path& folder);
  const char* system_text;  // on standard output, exactly as before
  const char* error_line;   // the whole of standard error
};

const failure_case cases[] = {
    {"a catalog that is a folder",
     [](const fs::path& folder) { fs::create_directory(folder / "CD_D01.dat"); },
     "NO SE PUDO ABRIR EL FICHERO INDICE EN LA 2º PASADA", "kolmi: CD_D01.dat: Is a directory\n"},
    {"a catalog too short for its header",
     [](const fs::path& folder) { std::ofstream(folder / "CD_D01.dat") << "short"; },
     "NO SE PUDO LEER EN EL FICHERO: INDICE",
     "kolmi: CD_D01.dat: too short to hold a catalog header\n"},
    {"a damaged icon file",
     [](const fs::path& folder) { std::ofstream(folder / "Kolmi2.IMG", std::ios::binary) << "x"; },
     "El archivo de iconos, esta dañado",
     "kolmi: Kolmi2.IMG: damaged: not a picture this program can read\n"},
};

TEST(FailureLines, EachFatalFailureNamesItsFileAndReasonOnStandardError) {
  for (const failure_case& c : cases) {
    scratch_folder folder({.with_icon_file = true});
    c.prepare(folder.root());
    std::ofstream(folder.root() / "script.txt") << "key enter\n";
    running_program program(folder.root(), {"KOLMI_BACKEND=headless",
                                          "KOLMI_SCRIPT=" + (folder.root() / "script.txt").string()});
    const auto result = program.wait();
    EXPECT_EQ(result.exit_code, 1) << c.what;
    EXPECT_NE(result.standard_output.find(c.system_text), std::string::npos)
        << c.what << ": " << result.standard_output;
    EXPECT_EQ(result.standard_error, c.error_line) << c.what;
  }
}

}  // namespace
