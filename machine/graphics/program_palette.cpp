// The program's palette, defined once.
#include "gfx/program_palette.h"

unsigned char dac[DAC_BYTES];
