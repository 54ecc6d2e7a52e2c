// Start-up and shut-down: the order, the console texts with their own line ends, the exit codes,
// and the failures of the graphics start, in-process and through the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/PRUEBA_B.h"
#include "app/SUPERVGA.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

using program_runner::run_headless;

const std::string farewell =
    "Gracias por utilizar mi Software\n\r"
    "                                  Ardovin\n\r"
    "\n\r";

TEST(StartUp, DetectionAlwaysAnswersTheSuperVgaMode) { EXPECT_EQ(DetectVGA256(), 2); }

TEST(StartUp, ANormalRunFadesInThenOutAndSaysFarewell) {
  const test_support::scratch_folder folder({.with_icon_file = true, .as_working_folder = true});
  headless::reset();
  ASSERT_TRUE(headless::load_script("key a\nkey enter\n"));

  EXPECT_EQ(kolmi_main(), 0);

  EXPECT_EQ(headless::console_bytes(), farewell);
  EXPECT_FALSE(graphics_mode_on()) << "text mode is back before the farewell";
  const auto& shown = headless::retrace_dacs();
  ASSERT_EQ(shown.size(), 64u + 63u) << "a 64-frame fade-in and a 63-frame fade-out";
  // Nothing shows before the fade-in: the whole DAC is black when its first frame is loaded.
  for (uint8_t component : shown.front()) ASSERT_EQ(component, 0);
  // The fade-out starts from the palette the fade-in ended on.
  const std::array<uint8_t, 768> palette = [] {
    std::array<uint8_t, 768> p{};
    std::copy_n(dac, 768, p.begin());
    return p;
  }();
  EXPECT_EQ(shown[64], palette);
  EXPECT_EQ(headless::steps_left(), 0u);
  EXPECT_TRUE(std::filesystem::exists("CD_D01.dat")) << "the editor ran on the DOS catalog of category 1";
}

struct program_case {
  const char* name;
  const char* script;
  const char* failures;  // KOLMI_HEADLESS_FAIL
  int exit_code;
  const char* prompt;    // after the graphics failure's message
  const char* console;   // the whole console text, when no prompt is given
};

class ProgramEnd : public ::testing::TestWithParam<program_case> {};

TEST_P(ProgramEnd, ExitCodeAndTextsOfTheWholeProgram) {
  const program_case& c = GetParam();
  const auto result =
      run_headless(c.script, c.failures ? std::vector<std::string>{std::string("KOLMI_HEADLESS_FAIL=") + c.failures}
                                        : std::vector<std::string>{});
  EXPECT_EQ(result.exit_code, c.exit_code) << result.standard_error;
  if (c.prompt == nullptr)
    EXPECT_EQ(result.standard_output, c.console);
  else
    EXPECT_TRUE(program_runner::is_graphics_failure(result.standard_output, c.prompt))
        << "standard output was: [" << result.standard_output << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramEnd,
    ::testing::Values(
        program_case{"normal_run", "key x\n", nullptr, 0, nullptr, farewell.c_str()},
        // Still in text mode: the library's own English prompt.
        program_case{"font_not_registered", "key x\n", "font", 1, "Press any key to halt:", nullptr},
        program_case{"no_display", "key x\n", "display", 1, "Presione una tecla para finalizar:",
                     nullptr},
        // The font is registered before the display is opened, so its failure comes first.
        program_case{"font_before_display", "key x\n", "display,font", 1, "Press any key to halt:",
                     nullptr},
        // No memory for the button table: the panel waits for a key on a black screen.
        program_case{"button_table_not_built", "key x\n", "memory_after=0", 112, nullptr,
                     "\n\rError en la CARGA DE BOTONES"},
        // The button table takes three requests; the animated pointer's images come next.
        program_case{"no_memory_for_the_pointer", "mouse 10 10\nkey x\n", "memory_after=3", 1,
                     nullptr, "Memoria_Insuficiente para el RATON\n\r"}),
    [](const ::testing::TestParamInfo<program_case>& each) { return std::string(each.param.name); });

TEST(ProgramSettings, WrongSettingsOfTheBackEndStopBeforeTheProgramRuns) {
  struct settings_case {
    std::vector<std::string> environment;
    std::string complaint;
  };
  const settings_case cases[] = {
      {{"KOLMI_BACKEND=window"}, "KOLMI_BACKEND"},
      {{"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=/nonexistent/script.txt"}, "cannot read the script"},
      {{"KOLMI_BACKEND=headless", "KOLMI_HEADLESS_FAIL=memory"}, "KOLMI_HEADLESS_FAIL"},
  };
  for (const auto& c : cases) {
    const test_support::scratch_folder folder({.with_icon_file = true});
    program_runner::running_program program(folder.root(), c.environment);
    const auto result = program.wait();
    EXPECT_EQ(result.exit_code, 2) << c.complaint;
    EXPECT_NE(result.standard_error.find(c.complaint), std::string::npos) << result.standard_error;
    EXPECT_EQ(result.standard_output, "") << c.complaint;
  }
}

TEST(ProgramSettings, AScriptLineTheBackEndCannotReadIsNamed) {
  const auto result = run_headless("key a\nfly to the moon\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("script"), std::string::npos) << result.standard_error;
  EXPECT_EQ(result.standard_output, "");
}

}  // namespace
