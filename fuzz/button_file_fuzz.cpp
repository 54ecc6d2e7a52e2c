// Arbitrary bytes as a button definition file: the loader must end, store nothing outside the
// tables, and leave counts that every button they promise can be read under.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"

// Where the buttons read are summed, so that the reads cannot be left out.
static volatile unsigned button_checksum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::rewind(file);
  lee_objeto(file);
  std::fclose(file);

  if (memoria_asignada == 1 && n_Botones_Secuencia != nullptr) {
    unsigned checksum = 0;
    for (int k = 0; k < Secuencias; ++k) {
      if (n_Botones_Secuencia[k] < 0) std::abort();
      for (int i = 0; i < n_Botones_Secuencia[k]; ++i) {
        const Make_Boton& b = Botones[P_Sec(k) + i];  // the sanitizer checks the bounds
        checksum += static_cast<unsigned>(b.Up + b.Left + b.Down + b.Right) + b.Cdf + b.Sc;
      }
    }
    button_checksum = checksum;
  }
  Libera_Memoria();
  return 0;
}
