// The editor's screen as data: every descriptor, text, size, colour and position of the layout.
#include "layout/layout_tables.h"

#include <array>

#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keycodes.h"

namespace {

// Every command button has a light grey face, a white lit side and a shadowed side, and answers
// an extended key.
constexpr Make_Boton command_button(int16_t up, int16_t left, int16_t down, int16_t right,
                                    unsigned char bevel, int scan_code) {
  return {up, left, down, right, 253, 255, 254, bevel, 1, 0, static_cast<unsigned char>(scan_code)};
}

constexpr std::array<Make_Boton, 10> BUTTON_TABLE = {{
    command_button(30, 575, 90, 635, 5, SC_ALT_W),       // 1 Windows catalog
    command_button(30, 515, 90, 575, 5, SC_ALT_D),       // 2 DOS catalog
    command_button(30, 385, 58, 445, 3, SC_CTRL_LEFT),   // 3 previous category
    command_button(62, 385, 90, 445, 3, SC_CTRL_RIGHT),  // 4 next category
    command_button(447, 195, 475, 380, 3, SC_ALT_C),     // 5 credits
    command_button(447, 5, 475, 190, 3, SC_ALT_S),       // 6 leave
    command_button(30, 5, 58, 125, 3, SC_ALT_A),         // 7 add a record
    command_button(30, 130, 58, 250, 3, SC_ALT_B),       // 8 delete the record
    command_button(30, 255, 58, 380, 3, SC_ALT_E),       // 9 edit the comment
    command_button(30, 445, 90, 505, 5, SC_ALT_1),       // 10 open the category shown
}};

constexpr layout_step panel(int16_t up, int16_t left, int16_t down, int16_t right,
                            unsigned char face, unsigned char light, unsigned char shadow,
                            unsigned char bevel, unsigned char orientation) {
  return {false, {up, left, down, right, face, light, shadow, bevel, orientation, 0, 0},
          0, 0, 0, 0, 0, nullptr};
}

constexpr layout_step text(int x, int y, int size, int color, const char* cp437) {
  return {true, {}, x, y, size, HORIZ_DIR, color, cp437};
}

constexpr layout_step vertical_text(int x, int y, int size, int color, const char* cp437) {
  return {true, {}, x, y, size, VERT_DIR, color, cp437};
}

// The title is followed by eight spaces and the credit of the project.
constexpr const char* title =
    CP437("  Utilidad de introdución de datos para ZEFRAL        Kolmi 2026");

constexpr std::array<layout_step, 6> STATIC_FRAMES = {{
    panel(1, 1, 479, 639, 253, 255, 254, 2, 2),  // background
    panel(5, 5, 25, 635, 240, 254, 255, 2, 2),   // title bar
    text(10, 7, 5, 255, title),
    text(11, 8, 5, 251, title),
    panel(95, 385, 475, 635, 250, 255, 254, 2, 1),   // comment area
    panel(100, 390, 470, 630, 240, 254, 255, 2, 1),  // comment well
}};

// A header cell and the list column below it share their left and right edges.
constexpr layout_step column_cell(int16_t up, int16_t down, int16_t left, int16_t right) {
  return panel(up, left, down, right, 240, 255, 254, 2, 2);
}

constexpr const char* column_titles =
    " Nombre                     N_Install  N_Exe    Inst EXE   Img";
constexpr const char* exit_caption = "    S A L I R";
// The marks underline the hot-key letter: their leading spaces match the caption's.
constexpr const char* mark_after_four_spaces = "    _";
constexpr const char* mark_after_two_spaces = "  _";
constexpr const char* mark_first_letter = "_";
constexpr const char* credits_caption = "  C R E D I T O S";
constexpr const char* add_caption = CP437("A Ñ A D I R");
constexpr const char* delete_caption = "B O R R A R";
constexpr const char* comment_caption = "  Editar comentario";
constexpr const char* installation_label_1 = "Tipos de";
constexpr const char* installation_label_2 = CP437("instalación");

// Each caption is drawn twice, the second pass offset by a pixel as its shadow.
constexpr std::array<layout_step, 54> CAPTIONS_AND_FRAMES = {{
    text(5, 452, 6, 241, mark_after_four_spaces),
    text(6, 453, 6, 0, mark_after_four_spaces),
    text(5, 450, 6, 255, exit_caption),
    text(6, 451, 6, 0, exit_caption),
    text(195, 452, 6, 241, mark_after_two_spaces),
    text(196, 453, 6, 240, mark_after_two_spaces),
    text(195, 450, 6, 255, credits_caption),
    text(196, 451, 6, 240, credits_caption),
    text(11, 35, 6, 241, mark_first_letter),
    text(12, 36, 6, 0, mark_first_letter),
    text(11, 33, 6, 255, add_caption),
    text(12, 34, 6, 0, add_caption),
    text(136, 35, 6, 241, mark_first_letter),
    text(137, 36, 6, 240, mark_first_letter),
    text(136, 33, 6, 255, delete_caption),
    text(137, 34, 6, 240, delete_caption),
    text(257, 39, 4, 241, mark_after_two_spaces),
    text(258, 40, 4, 240, mark_after_two_spaces),
    text(257, 38, 4, 255, comment_caption),
    text(258, 39, 4, 240, comment_caption),
    column_cell(62, 90, 5, 172),
    column_cell(62, 90, 172, 230),
    column_cell(62, 90, 230, 288),
    column_cell(62, 90, 288, 318),
    column_cell(62, 90, 318, 350),
    column_cell(62, 90, 350, 380),
    text(11, 71, 4, 242, column_titles),
    text(10, 70, 4, 255, column_titles),
    column_cell(95, 330, 5, 172),
    column_cell(95, 330, 172, 230),
    column_cell(95, 330, 230, 288),
    column_cell(95, 330, 288, 318),
    column_cell(95, 330, 318, 350),
    column_cell(95, 330, 350, 380),
    text(11, 335, 5, 255, "Directorio"),
    text(12, 336, 5, 240, "Directorio"),
    panel(335, 120, 355, 380, 240, 255, 254, 2, 2),
    text(11, 355, 5, 255, "Nombre Imagen"),
    text(12, 356, 5, 240, "Nombre Imagen"),
    panel(355, 120, 375, 178, 240, 255, 254, 2, 2),
    // The turned labels fall where the font places turned text from these points: both stand
    // left of the installation panel.
    vertical_text(200, 390, 4, 255, installation_label_1),
    vertical_text(201, 391, 4, 240, installation_label_1),
    vertical_text(210, 375, 4, 255, installation_label_2),
    vertical_text(211, 376, 4, 240, installation_label_2),
    panel(360, 226, 442, 380, 250, 255, 254, 2, 2),  // installation types
    panel(365, 231, 437, 375, 240, 254, 255, 2, 2),
    text(231, 370, 4, 255, "  1 Imagen de VGA_COPY"),
    text(231, 380, 4, 255, "  2 Descompresor ARJ"),
    text(231, 390, 4, 255, "  3 Descompresor ZIP"),
    text(231, 400, 4, 255, "  4 XCopy"),
    text(231, 410, 4, 255, "  5 Programa propio"),
    text(231, 420, 4, 255, "  6 No Instalable"),
    panel(380, 5, 442, 190, 250, 255, 254, 2, 2),  // information panel
    panel(385, 10, 437, 185, 240, 254, 255, 2, 2),
}};

constexpr message_panel message(const char* first_line, const char* second_line) {
  return {{
      panel(212, 200, 267, 440, 251, 255, 254, 2, 1),
      panel(217, 205, 262, 435, 253, 254, 255, 2, 1),
      text(210, 222, 5, 240, first_line),
      text(210, 242, 5, 240, second_line),
  }};
}

constexpr int FIRST_PANEL = 100;
constexpr std::array<message_panel, 14> MESSAGE_PANELS = {{
    message(CP437("     Error en asignación"), "   de memoria CONVENCIONAL"),
    message(CP437("   Error en asignación"), "     de memoria XMS"),
    message("   Error  cargando ICONOS", "   y punteros de RATON..."),
    message("   Error cargando PCX", "        de Fondo."),
    message("   Error cargando ficheros", "       de sonido WAV"),
    message("   Error intentando ejecutar", "   el programa deseado..."),
    message("   Error intentando ejecutar", "   el programa deseado..."),
    message("   ERROR    D E    TIPO", "   D E S C O N O C I D O"),
    message("   ERROR ABRIENDO", "      FICHERO"),
    message("   ERROR de ESCRITURA", "    DISCO PROTEGIDO."),
    // This line was written in code page 850, whose byte D6h is the accented I of FÍSICO; the
    // screen's code page 437 font shows that byte as its own glyph.
    message("   ERROR de LECTURA", CP437("   POSIBLE DAÑO F╓SICO")),
    message("   ERROR INTENTANDO", "    CERRAR FICHERO"),
    message("   ERROR INTENTANDO", "    CARGAR BOTONES"),
    message("   Icono ha cambiado.", "   Cargando nuevo archivo..."),
}};

}  // namespace

std::span<const Make_Boton> layout_button_table() { return BUTTON_TABLE; }

message_panel layout_message_panel(const char* first_line, const char* second_line) {
  return message(first_line, second_line);
}

std::span<const layout_step> layout_steps(int mode) {
  if (mode == 1) return STATIC_FRAMES;
  if (mode == 2) return CAPTIONS_AND_FRAMES;
  if (mode >= FIRST_PANEL && mode < FIRST_PANEL + static_cast<int>(MESSAGE_PANELS.size()))
    return MESSAGE_PANELS[static_cast<std::size_t>(mode - FIRST_PANEL)];
  return {};
}
