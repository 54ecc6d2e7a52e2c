// The low-level palette module: the palette fades and the VESA helpers.
#pragma once

// The program's palette, 256 entries of red, green and blue, each 0..63.
extern unsigned char dac[768];
extern unsigned char BUFFER_SVGA[256];

void ENCIENDE_PANTALLA(const unsigned char* palette);
void APAGA_PANTALLA(const unsigned char* palette);
int SET_VESA(int mode);
void CHANGE_BANK(int bank);
