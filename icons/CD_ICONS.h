// The icon file: the pictures of the interface (category icons, pointer frames, the images of
// the category buttons) and the colours of palette entries 240 to 255.
#pragma once

#include <cstdio>

constexpr int ICON_SIDE = 47;
constexpr int ICON_BYTES = ICON_SIDE * ICON_SIDE;  // 2209
constexpr int ICON_COUNT = 18;
constexpr int ICON_STORE_BYTES = 40000;
constexpr int DOS_ICON = 11;
constexpr int WINDOWS_ICON = 17;

extern unsigned char* Icono;
extern const unsigned char Icon_inx[16];

void Inicializa_Iconos();
void Coloca_Iconos_Dos_Windows();
void Coloca_Iconos(int Start_Icon);
void Mete(FILE* P_R, int Color);
