// The program's palette, defined once.
#include "machine/graphics/program_palette.h"

unsigned char dac[DAC_BYTES];
