// The editor's screen layout, held as data: the button table, the static frames and the title,
// the captions and the list frames, and the message panels.
#pragma once

#include "LIBS/MAKE_BOT/MAKE_BOT.h"

// Layout modes.
constexpr char LAYOUT_BUTTON_TABLE = 0;
constexpr char LAYOUT_STATIC_FRAMES = 1;
constexpr char LAYOUT_CAPTIONS = 2;
// Message panels 100 to 113, drawn over (200, 212)-(440, 267).
constexpr char PANEL_NO_MEMORY = 100;
constexpr char PANEL_ICON_FILE_DAMAGED = 103;
constexpr char PANEL_FILE_NOT_OPENED = 108;
constexpr char PANEL_WRITE_ERROR = 109;
constexpr char PANEL_READ_ERROR = 110;
constexpr char PANEL_BUTTONS_NOT_LOADED = 112;
constexpr char PANEL_LOADING_CATALOG = 113;
constexpr int PANEL_LEFT = 200, PANEL_TOP = 212, PANEL_RIGHT = 440, PANEL_BOTTOM = 267;

extern Make_Boton Bot_Static;

// 1 after every mode that succeeds and for an unknown code; 5 when mode 0 runs out of memory.
int Fichero_kolmi2(char Dinamicos_Estaticos);

// Draws a message panel of the same look as 100 to 113 with two lines of CP437 text, and hands
// the editor's text style back.
void draw_message_panel(const char* first_line, const char* second_line);
