// The kolmi-layout program.
#include "tools/kolmi_layout/kolmi_layout.h"

int main(int argc, char** argv) {
  return kolmi_layout_main(argc, argv);
}
