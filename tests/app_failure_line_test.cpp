// Every failure that ends the program also says on standard error, in one line, which file
// failed and why, while the system's own text stays on standard output as it always was.
#include <gtest/gtest.h>

#include <fstream>

#include "backends/headless/headless.h"
#include "machine/backend.h"
#include "machine/cp437.h"
#include "machine/failure_line.h"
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

// A desktop that tells failures in a message box is given the system's text as lines of its
// own, in UTF-8, with the failure line under it; a back end that waits on its screen is given
// nothing, and the failure waits for its key.
std::string boxed;
bool record_box(const char* utf8_text) {
  boxed = utf8_text;
  return true;
}

TEST(FailureBox, ShowsTheSystemsTextAndTheFailureLineWhereTheDesktopHasABox) {
  struct box_case {
    const char* system_text;
    const char* subject;
    const char* shown;
  };
  const box_case boxes[] = {
      {"\n\rError en la CARGA DE BOTONES", "button table",
       "Error en la CARGA DE BOTONES\n\nbutton table: out of memory"},
      {CP437("No se encontró el archivo de iconos"), "C:\\kolmi\\Kolmi2.IMG",
       "No se encontr\u00f3 el archivo de iconos\n\nC:\\kolmi\\Kolmi2.IMG: out of memory"},
      {"Memoria_Insuficiente para el RATON\n\r", "pointer images",
       "Memoria_Insuficiente para el RATON\n\npointer images: out of memory"},
      {"EN USO POR\n\r  kolmi (12)\r\n", "CD_D01.dat",
       "EN USO POR\n  kolmi (12)\n\nCD_D01.dat: out of memory"},
  };
  headless::reset();
  backend with_box = current_backend();
  with_box.show_failure = record_box;
  use_backend(with_box);
  for (const box_case& c : boxes) {
    write_failure_line(c.subject, "out of memory");
    boxed.clear();
    EXPECT_TRUE(failure_shown_in_message_box(c.system_text)) << c.subject;
    EXPECT_EQ(boxed, c.shown) << c.subject;
  }

  headless::reset();
  boxed.clear();
  EXPECT_FALSE(failure_shown_in_message_box("\n\rError en la CARGA DE BOTONES"));
  EXPECT_EQ(boxed, "");
}

}  // namespace
