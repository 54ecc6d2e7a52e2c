// The low-level palette module: the palette fades and the VESA helpers.
#pragma once

// The program's palette `dac` belongs to the platform layer, which the icon loader fills it from.
#include "machine/graphics/program_palette.h"

extern unsigned char BUFFER_SVGA[256];

void ENCIENDE_PANTALLA(const unsigned char* palette);
void APAGA_PANTALLA(const unsigned char* palette);
int SET_VESA(int mode);
void CHANGE_BANK(int bank);
