// Arbitrary bytes as a static definition file, drawn on the headless screen: the first byte
// chooses the group (-128 to 127, so -1, the group before any marker, is among them), the rest
// is the file. Drawing must end and stay on the screen.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"

namespace {

std::string& file_name() {
  // One file per fuzzing process, so that parallel jobs do not write over each other.
  static std::string name =
      (std::filesystem::temp_directory_path() /
       ("kolmi_static_file_fuzz_" + std::to_string(std::random_device{}()) + ".txt"))
          .string();
  return name;
}

void start_screen_once() {
  static bool started = false;
  if (started) return;
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  started = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  start_screen_once();
  const int group = static_cast<int8_t>(data[0]);
  {
    std::ofstream out(file_name(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  Imprime_Estaticos(group, file_name().data());
  return 0;
}
