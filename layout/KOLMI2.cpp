// The editor's screen layout: mode 0 builds the button table, the other modes draw the steps of
// their table.
#include "layout/KOLMI2.h"

#include "machine/console.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"
#include "layout/layout_tables.h"

Make_Boton Bot_Static = {};

namespace {

constexpr int LAYOUT_DONE = 1;
constexpr int LAYOUT_OUT_OF_MEMORY = 5;
constexpr int EDITOR_TEXT_SIZE = 4;

int build_button_table() {
  if (!start_button_table()) return LAYOUT_OUT_OF_MEMORY;
  Secuencias = 1;
  n_Botones_Secuencia = static_cast<int16_t*>(farmalloc(sizeof(int16_t)));
  if (n_Botones_Secuencia == nullptr) {
    print_stdout("\nNo Hay suficiente Memoria, ni para un Boton\n\n");
    return LAYOUT_OUT_OF_MEMORY;
  }
  const auto table = layout_button_table();
  auto* grown = static_cast<Make_Boton*>(farrealloc(Botones, table.size() * sizeof(Make_Boton)));
  if (grown == nullptr) {
    // The one-button block is given up rather than lost, and the sequence left empty, so that
    // nothing can read buttons that are not there.
    farfree(Botones);
    Botones = nullptr;
    n_Botones_Secuencia[0] = 0;
    return LAYOUT_OUT_OF_MEMORY;
  }
  Botones = grown;
  n_Botones_Secuencia[0] = static_cast<int16_t>(table.size());
  memoria_asignada = 1;
  for (std::size_t i = 0; i < table.size(); ++i) Botones[i] = table[i];
  return LAYOUT_DONE;
}

void draw_panel(const Make_Boton& panel) {
  Bot_Static.Up = panel.Up;
  Bot_Static.Left = panel.Left;
  Bot_Static.Down = panel.Down;
  Bot_Static.Right = panel.Right;
  Bot_Static.Cdf = panel.Cdf;
  Bot_Static.Cb1 = panel.Cb1;
  Bot_Static.Cb2 = panel.Cb2;
  Bot_Static.Ab = panel.Ab;
  Bot_Static.Pb = panel.Pb;
  Imprime_Boton(1, Bot_Static);
}

void draw_text(const layout_step& step) {
  setcolor(step.color);
  settextstyle(SMALL_FONT, step.direction, step.size);
  outtextxy(step.x, step.y, step.text);
}

void draw_steps(std::span<const layout_step> steps) {
  for (const layout_step& step : steps) {
    if (step.is_text)
      draw_text(step);
    else
      draw_panel(step.panel);
  }
  // The editor writes in the small horizontal font of size 4; a layout drawing hands it back so.
  settextstyle(SMALL_FONT, HORIZ_DIR, EDITOR_TEXT_SIZE);
}

}  // namespace

int Fichero_kolmi2(char Dinamicos_Estaticos) {
  if (Dinamicos_Estaticos == LAYOUT_BUTTON_TABLE) return build_button_table();
  const auto steps = layout_steps(Dinamicos_Estaticos);
  if (steps.empty()) return LAYOUT_DONE;  // not a layout code: nothing to draw
  draw_steps(steps);
  return LAYOUT_DONE;
}

void draw_message_panel(const char* first_line, const char* second_line) {
  draw_steps(layout_message_panel(first_line, second_line));
}
