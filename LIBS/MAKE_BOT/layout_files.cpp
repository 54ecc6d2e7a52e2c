// The layout definition files: the button definition file loaded into the button tables, the
// static definition file drawn group by group, and the listing of the loaded tables.
#include "LIBS/MAKE_BOT/layout_files.h"

#include <cstdlib>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "LIBS/MAKE_BOT/layout_scan.h"
#include "machine/console.h"
#include "platform/console_tty.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"
#include "platform/regular_file.h"

namespace {

constexpr int COMMENT_MARKER = '*';
constexpr int SEQUENCE_COUNT_MARKER = '#';
constexpr int SEQUENCE_MARKER = '!';
constexpr int BUTTON_MARKER = '$';
constexpr int GROUP_MARKER = 0xAD;  // inverted exclamation mark in code page 437
constexpr int PANEL_MARKER = '&';
constexpr int TEXT_MARKER = '|';

// Button indices and counts are 16-bit signed numbers, so no table holds more descriptors.
constexpr int MOST_DESCRIPTORS = 32767;

layout_file_fault fault{0, {}};

// The line is the one the record starts on; lee_objeto fills it in.
int refuse(std::string reason) {
  fault.reason = std::move(reason);
  return LAYOUT_FILE_INVALID;
}

// What a button definition file has built so far.
struct button_file_progress {
  bool counts_made = false;  // the '#' record was read
  int room = 0;              // descriptors the '!' records made room for
  int filled = 0;            // descriptors the '$' records filled
};

int read_sequence_count(layout_scanner& in, button_file_progress& progress) {
  const int16_t count = read_numeric_field(in, false).value;
  if (progress.counts_made) return refuse("a second '#' record");
  if (count < 0) return refuse("a '#' record with a count beyond 32767");
  // One element at least, so that a file of no sequences is not taken for a full memory.
  auto* counts = static_cast<int16_t*>(farcalloc(count > 0 ? count : 1, sizeof(int16_t)));
  if (counts == nullptr) {
    print_stdout("\nNo Hay suficiente Memoria, ni para un Boton\n\n");
    return LAYOUT_FILE_NO_MEMORY;
  }
  n_Botones_Secuencia = counts;
  Secuencias = count;
  progress.counts_made = true;
  return LAYOUT_FILE_DONE;
}

int read_sequence(layout_scanner& in, button_file_progress& progress) {
  const int16_t sequence = read_numeric_field(in).value;
  const int16_t buttons = read_numeric_field(in).value;
  if (!progress.counts_made) return refuse("a '!' record before the '#' record");
  if (sequence < 1 || sequence > Secuencias)
    return refuse("a '!' record for sequence " + std::to_string(sequence) + ", outside 1.." +
                  std::to_string(Secuencias));
  if (buttons < 0 || progress.room + buttons > MOST_DESCRIPTORS)
    return refuse("a '!' record that makes room for more than 32767 buttons");
  const int room = progress.room + buttons;
  auto* grown = static_cast<Make_Boton*>(
      farrealloc(Botones, static_cast<std::size_t>(room > 0 ? room : 1) * sizeof(Make_Boton)));
  if (grown == nullptr) {
    // The count of this sequence is not stored, so the counts never promise more buttons than
    // the table holds, and the table read so far stays for the exit handler to release.
    Secuencias = sequence;
    return LAYOUT_FILE_NO_MEMORY;
  }
  for (int i = progress.room; i < room; ++i) grown[i] = Make_Boton{};
  Botones = grown;
  memoria_asignada = 1;
  n_Botones_Secuencia[sequence - 1] = buttons;
  progress.room = room;
  return LAYOUT_FILE_DONE;
}

unsigned char low_byte(int16_t value) {
  return static_cast<unsigned char>(value);
}

// A '-' in the Down field marks a circular button, whatever digits stand beside it.
int16_t down_value(const numeric_field& down) {
  if (!down.minus || down.value < 0) return down.value;
  return down.value == 0 ? int16_t{-1} : static_cast<int16_t>(-down.value);
}

// Left, Up, Right, Down, Cdf, Cb1, Cb2, Ab, Pb: the fields that a button record and a panel
// record share, in their order. Returns whether the Ab field held a '-'.
bool read_frame_fields(layout_scanner& in, Make_Boton& b) {
  b.Left = read_numeric_field(in).value;
  b.Up = read_numeric_field(in).value;
  b.Right = read_numeric_field(in).value;
  b.Down = down_value(read_numeric_field(in));
  b.Cdf = low_byte(read_numeric_field(in).value);
  b.Cb1 = low_byte(read_numeric_field(in).value);
  b.Cb2 = low_byte(read_numeric_field(in).value);
  const numeric_field bevel = read_numeric_field(in);
  b.Ab = low_byte(bevel.value);
  b.Pb = low_byte(read_numeric_field(in).value);
  return bevel.minus;
}

int read_button(layout_scanner& in, button_file_progress& progress) {
  Make_Boton button{};
  read_frame_fields(in, button);
  button.Isc = low_byte(read_numeric_field(in).value);
  button.Sc = low_byte(read_numeric_field(in).value);
  if (progress.filled >= progress.room)
    return refuse("a '$' record beyond the " + std::to_string(progress.room) +
                  " buttons the '!' records made room for");
  Botones[progress.filled++] = button;
  return LAYOUT_FILE_DONE;
}

}  // namespace

const layout_file_fault& last_layout_file_fault() {
  return fault;
}

namespace {

// A FIFO or a device named as a layout file would hang the reader or never end: only a regular
// file is opened, and the reason for any refusal is kept for the caller to show.
FILE* open_layout_file(const char* path) {
  std::string why;
  FILE* file = open_regular_file(path, "r", &why);
  fault = {0, file == nullptr ? why : std::string()};
  return file;
}

}  // namespace

int lee_objeto(FILE* fichero) {
  Secuencias = 0;
  fault = {0, {}};
  if (!start_button_table()) return LAYOUT_FILE_NO_MEMORY;

  layout_scanner in(fichero);
  button_file_progress progress;
  for (int c = in.next(); c != EOF; c = in.next()) {
    const int record_line = in.line();
    int result = LAYOUT_FILE_DONE;
    switch (c) {
      case COMMENT_MARKER:
        skip_rest_of_line(in);
        break;
      case SEQUENCE_COUNT_MARKER:
        result = read_sequence_count(in, progress);
        break;
      case SEQUENCE_MARKER:
        result = read_sequence(in, progress);
        break;
      case BUTTON_MARKER:
        result = read_button(in, progress);
        break;
      default:
        break;
    }
    if (result == LAYOUT_FILE_INVALID) fault.line = record_line;
    if (result != LAYOUT_FILE_DONE) return result;
  }
  return LAYOUT_FILE_DONE;
}

int carga_botones(char* f_datos) {
  // A file that cannot be opened leaves no table of an earlier load behind.
  Libera_Memoria();
  Secuencias = 0;  // no table is left to count
  FILE* file = open_layout_file(f_datos);
  if (file == nullptr) return LAYOUT_FILE_NOT_OPENED;
  int result = lee_objeto(file);
  // A file that opens but cannot be read (a failing disk) is not taken for an empty
  // one: the loader says it could not get at it.
  if (std::ferror(file) != 0 && result == LAYOUT_FILE_DONE) result = LAYOUT_FILE_NOT_OPENED;
  if (std::fclose(file) != 0) return LAYOUT_FILE_NOT_CLOSED;
  return result;
}

namespace {

void draw_panel(layout_scanner& in) {
  Make_Boton panel{};
  // A '-' in the bevel field draws the frame alone and leaves the face as it is.
  const bool frame_only = read_frame_fields(in, panel);
  Imprime_Boton(frame_only ? 0 : 1, panel);
}

void draw_text(layout_scanner& in) {
  const int x = read_numeric_field(in).value;
  const int y = read_numeric_field(in).value;
  const int font = read_numeric_field(in).value;
  const int size = read_numeric_field(in).value;
  const int direction = read_numeric_field(in).value;
  const int colour = read_numeric_field(in).value;
  const std::string text = read_text_field(in);
  setcolor(colour);
  settextstyle(font, direction, size);
  outtextxy(x, y, text.c_str());
}

}  // namespace

namespace {
bool static_group_found = false;
}  // namespace

bool last_static_group_found() {
  return static_group_found;
}

int Imprime_Estaticos(int Sec_st, char* file) {
  static_group_found = false;
  FILE* fichero = open_layout_file(file);
  if (fichero == nullptr) return LAYOUT_FILE_NOT_OPENED;
  layout_scanner in(fichero);
  int group = -1;
  // The records of other groups are not read as records: their digits, commas and texts are
  // scanned like anything between records, so a group marker inside such a text starts a group.
  for (int c = in.next(); c != EOF; c = in.next()) {
    if (c == COMMENT_MARKER) {
      skip_rest_of_line(in);
    } else if (c == GROUP_MARKER) {
      group = read_numeric_field(in).value;
      if (group == Sec_st) static_group_found = true;
    } else if (c == PANEL_MARKER && group == Sec_st) {
      draw_panel(in);
    } else if (c == TEXT_MARKER && group == Sec_st) {
      draw_text(in);
    }
  }
  const bool unreadable = std::ferror(fichero) != 0;
  if (std::fclose(fichero) != 0) return LAYOUT_FILE_NOT_CLOSED;
  return unreadable ? LAYOUT_FILE_NOT_OPENED : LAYOUT_FILE_DONE;
}

void despliega_datos() {
  clrscr();
  if (memoria_asignada == 0 || Botones == nullptr || n_Botones_Secuencia == nullptr) return;
  for (int sequence = 0; sequence < Secuencias; ++sequence) {
    const int first = P_Sec(sequence);
    for (int i = 0; i < n_Botones_Secuencia[sequence]; ++i) {
      const Make_Boton& b = Botones[first + i];
      print_stdout("!%d,%02d U/L/R/D: %d-%d-%d-%d, C: %d-%d-%d Ab/Pb %d-%d, Isc-Sc %03d%03d\n",
                   sequence, i, b.Up, b.Left, b.Right, b.Down, b.Cdf, b.Cb1, b.Cb2, b.Ab, b.Pb,
                   b.Isc, b.Sc);
    }
  }
}
