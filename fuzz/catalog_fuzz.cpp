// Arbitrary bytes opened as a catalog, listed, walked, edited, grown and shrunk. The input's
// first bytes are the user's moves; the rest is the file, whose count may claim any number of
// records.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "tests/support/catalog_fixture.h"

namespace {

constexpr std::size_t MOVES = 16;
constexpr std::size_t LARGEST_FILE = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    char name[] = "/tmp/kolmi_fuzz_XXXXXX";
    std::filesystem::path path = mkdtemp(name);
    std::filesystem::current_path(path);
    return path;
  }();
  if (size < MOVES) return 0;
  std::vector<uint8_t> file(data + MOVES, data + std::min(size, MOVES + LARGEST_FILE));
  if (file.size() < static_cast<std::size_t>(LSC + LSJ)) file.resize(LSC + LSJ);
  if (std::FILE* out = std::fopen("CD_D01.dat", "wb")) {
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
  }

  start_editor_state();
  Abre_Ficha_Kolmi();
  PrintWholeScreenKolmi();
  GetLineKolmi();
  for (std::size_t i = 0; i < MOVES; ++i) {
    const uint8_t move = data[i];
    CurrColKolmi = static_cast<int16_t>(1 + (move >> 4) % 8);
    switch (move & 7) {
      case 0: Mueve_Abajo_Kolmi(); break;
      case 1: Mueve_Arriba_Kolmi(); break;
      case 2: AddRecordKolmi(); break;
      case 3: DeleteRecordKolmi(); break;
      case 4:
        std::memset(Kolmi1.Nombre, move, sizeof Kolmi1.Nombre);  // no terminator at all
        PutLineKolmi();
        GetLineKolmi();
        break;
      case 5: PrintLineKolmi(); break;
      case 6: EditCursorKolmi(0); break;
      default: Borra_Campo_Visual(static_cast<int16_t>(static_cast<int8_t>(move) >> 3)); break;
    }
    if (current_record_number() < 1 || current_record_number() > editable_record_count()) __builtin_trap();
  }
  catalog_fixture::close_catalog();
  return 0;
}
