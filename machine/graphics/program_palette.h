// The program's palette: 256 entries of red, green and blue, each 0..63, as the DAC takes them.
// Start-up clears it, the icon loader fills its entries 240 to 255 and the fades work from it;
// the display shows it only once it is loaded into the DAC (machine/graphics/palette.h).
#pragma once

#include "machine/graphics/palette.h"

extern unsigned char dac[DAC_BYTES];
