/*
 * Defines the shared palette bytes, three per colour, zero until written.
 */
#include "gfx/program_palette.h"

unsigned char dac[DAC_BYTES];
