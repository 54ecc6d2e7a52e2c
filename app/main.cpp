#include "app/PRUEBA_B.h"
#include "gfx/backend.h"

int main() {
  choose_backend_from_environment();
  return kolmi_main();
}
