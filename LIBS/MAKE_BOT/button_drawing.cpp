// Drawing of button descriptors: the raised look, the pressed look and the release.
#include <array>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"

unsigned char True_Push = 0;
unsigned char Push = 0;
unsigned char* arrow = nullptr;

namespace {

// A vertex of a bevel polygon: on the left or right edge and the top or bottom edge of the
// button, each either on the outline or moved inwards by the bevel width.
struct bevel_vertex {
  bool right;
  bool x_inset;
  bool bottom;
  bool y_inset;
};
using bevel_polygon = std::array<bevel_vertex, 7>;  // the seventh vertex closes the polygon

constexpr bevel_polygon TOP_LEFT_BEVEL = {{{false, false, false, false},
                                           {true, false, false, false},
                                           {true, true, false, true},
                                           {false, true, false, true},
                                           {false, true, true, true},
                                           {false, false, true, false},
                                           {false, false, false, false}}};
constexpr bevel_polygon BOTTOM_RIGHT_BEVEL = {{{true, false, false, false},
                                               {true, false, true, false},
                                               {false, false, true, false},
                                               {false, true, true, true},
                                               {true, true, true, true},
                                               {true, true, false, true},
                                               {true, false, false, false}}};
constexpr bevel_polygon TOP_RIGHT_BEVEL = {{{false, false, false, false},
                                            {true, false, false, false},
                                            {true, false, true, false},
                                            {true, true, true, true},
                                            {true, true, false, true},
                                            {false, true, false, true},
                                            {false, false, false, false}}};
constexpr bevel_polygon BOTTOM_LEFT_BEVEL = {{{false, true, false, true},
                                              {false, true, true, true},
                                              {true, true, true, true},
                                              {true, false, true, false},
                                              {false, false, true, false},
                                              {false, false, false, false},
                                              {false, true, false, true}}};

// Pb 2 mirrors a rectangular button: its light falls from the top right.
constexpr bool mirrored(const Make_Boton& b) {
  return b.Pb == 2;
}
const bevel_polygon& first_bevel(const Make_Boton& b) {
  return mirrored(b) ? TOP_RIGHT_BEVEL : TOP_LEFT_BEVEL;
}
const bevel_polygon& second_bevel(const Make_Boton& b) {
  return mirrored(b) ? BOTTOM_LEFT_BEVEL : BOTTOM_RIGHT_BEVEL;
}

void draw_bevel(const bevel_polygon& bevel, const Make_Boton& b, int color) {
  int puntos[14];
  for (std::size_t i = 0; i < bevel.size(); ++i) {
    const bevel_vertex& v = bevel[i];
    const int a = b.Ab;
    puntos[2 * i] = v.right ? b.Right - (v.x_inset ? a : 0) : b.Left + (v.x_inset ? a : 0);
    puntos[2 * i + 1] = v.bottom ? b.Down - (v.y_inset ? a : 0) : b.Up + (v.y_inset ? a : 0);
  }
  setcolor(color);
  setfillstyle(SOLID_FILL, color);
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  fillpoly(7, puntos);
}

struct face_rect {
  int left, top, right, bottom;
};
face_rect face_of(const Make_Boton& b) {
  return {b.Left + b.Ab + 1, b.Up + b.Ab + 1, b.Right - b.Ab - 1, b.Down - b.Ab - 1};
}

// Bevels of two pixels or more get a black outline; thinner ones would vanish under it.
void draw_outline_if_wide(const Make_Boton& b) {
  if (b.Ab < 2) return;
  setcolor(NEGRO);
  setfillstyle(EMPTY_FILL, b.Cdf);
  if (b.Down < 0)
    circle(b.Left, b.Up, b.Right);
  else
    rectangle(b.Left, b.Up, b.Right, b.Down);
}

// The rings of a round button: the first colour on one half, the second on the other, each
// inner ring turned one degree further than the ring outside it.
void draw_rings(const Make_Boton& b) {
  const int start_deg = b.Pb == 0 ? 60 : 120;
  const int end_deg = b.Pb == 0 ? 240 : 300;
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  setcolor(b.Cb1);
  setfillstyle(SOLID_FILL, b.Cb1);
  for (int i = 0; i < b.Ab; ++i) arc(b.Left, b.Up, start_deg + i, end_deg + i, b.Right - i);
  setcolor(b.Cb2);
  setfillstyle(SOLID_FILL, b.Cb2);
  for (int i = 0; i < b.Ab; ++i) arc(b.Left, b.Up, end_deg + i, start_deg + i, b.Right - i);
}

void release_saved_face() {
  farfree(arrow);
  arrow = nullptr;
}

}  // namespace

// A rectangle too small for its bevels is drawn as its polygons fall; the drawing calls keep
// every write on the screen, so nothing worse than an odd picture can come of it.
void Imprime_Boton(int D_Bord, Make_Boton Bot_Imp) {
  const Make_Boton& b = Bot_Imp;
  if (b.Down < 0) {
    draw_rings(b);
    if (D_Bord != 0) {
      setcolor(b.Cdf);
      setfillstyle(SOLID_FILL, b.Cdf);
      pieslice(b.Left, b.Up, 0, 360, b.Right - b.Ab);
    }
  } else {
    draw_bevel(first_bevel(b), b, b.Cb1);
    draw_bevel(second_bevel(b), b, b.Cb2);
    if (D_Bord != 0) {
      const face_rect f = face_of(b);
      setcolor(b.Cdf);
      setfillstyle(SOLID_FILL, b.Cdf);
      bar(f.left, f.top, f.right, f.bottom);
    }
  }
  draw_outline_if_wide(b);
}

void Imprime_Boton_i(Make_Boton Bot_Imp) {
  const Make_Boton& b = Bot_Imp;
  if (b.Down < 0) {
    // A round face cannot be moved; the rings alone show the press.
    draw_rings(b);
    draw_outline_if_wide(b);
    return;
  }
  draw_bevel(first_bevel(b), b, b.Cb2);
  const face_rect f = face_of(b);
  if (True_Push == 1) {
    // Only one face is ever held; a press that was never released gives its buffer up here.
    release_saved_face();
    arrow = static_cast<unsigned char*>(farmalloc(Vel_imagesize(f.left, f.top, f.right, f.bottom)));
    if (arrow == nullptr)
      Push = 0;  // no room for the face: the press falls back to swapping the bevel colours
    else
      getimage(f.left, f.top, f.right, f.bottom, arrow);
  }
  if (Push == 1 && True_Push == 1) {
    // The face sinks a - 1 pixels down and towards the shadow side of the button.
    const int a = b.Ab;
    putimage(mirrored(b) ? b.Left + 1 : b.Left + 2 * a, b.Up + 2 * a, arrow, COPY_PUT);
  } else {
    draw_bevel(second_bevel(b), b, b.Cb1);
  }
  draw_outline_if_wide(b);
}

void Deprime_Image(Make_Boton Bot_Imp) {
  if (arrow == nullptr) return;
  const face_rect f = face_of(Bot_Imp);
  putimage(f.left, f.top, arrow, COPY_PUT);
  release_saved_face();
}

uint32_t Vel_imagesize(int left, int top, int right, int bottom) {
  const uint32_t x_width =
      static_cast<uint32_t>(right >= left ? right - left + 1 : left - right + 1);
  const uint32_t y_width =
      static_cast<uint32_t>(bottom >= top ? bottom - top + 1 : top - bottom + 1);
  return x_width * y_width + 4;  // the 4 bytes hold the image's width and height
}
