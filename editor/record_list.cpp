// The list of records on the screen: its cells, its cursor and its scrolling.

#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "catalog/install_methods.h"
#include "editor/record_list_geometry.h"
#include "machine/graphics/graphics.h"

// The list opens on the first record, in the name column.
int16_t CurrTopLineKolmi = 1;
int16_t CurrRowKolmi = 1;
int16_t CurrColKolmi = 1;

namespace {

constexpr int16_t CLEAR_ROW = -1;
constexpr int16_t CLEAR_LIST = -2;

const char* yes_no(unsigned flag) { return flag ? "SI" : "NO"; }

void fill(const screen_rect& r) { bar(r.left, r.top, r.right, r.bottom); }

// The text of one of the eight places for the record in Kolmi1, at the place's top-left corner
// and in the current colour.
void draw_place(int column) {
  const CD_FILE& record = Kolmi1;
  const screen_rect place = place_rect(column, CurrRowKolmi);
  const auto draw = [&place](const char* text) {
    draw_text_in(place, place.left, place.top, text);
  };
  switch (column) {
    case 1: draw(field_text(record.Nombre).c_str()); break;
    case 2: draw(field_text(record.N_Install).c_str()); break;
    case 3: draw(field_text(record.N_Exe).c_str()); break;
    case 4: draw(install_method_list_text(record.Alt_Install)); break;
    case 5: draw(yes_no(record.Typo.Ejecutable)); break;
    case 6: draw(yes_no(record.Typo.T_Dibujo)); break;
    case DIRECTORY_COLUMN: draw(field_text(record.Dir_P).c_str()); break;
    case PICTURE_NAME_COLUMN: draw(field_text(record.N_Img).c_str()); break;
    default: break;
  }
}

void set_colours(int pen_and_fill) {
  setcolor(pen_and_fill);
  setfillstyle(SOLID_FILL, pen_and_fill);
}

int32_t record_in_row(int row) { return int32_t{CurrTopLineKolmi} + row - 1; }

}  // namespace

int32_t current_record_number() {
  return static_cast<int16_t>(CurrTopLineKolmi + CurrRowKolmi - 1);
}

int32_t editable_record_count() {
  const int64_t records = records_in_file(CD_cabecera);
  return static_cast<int32_t>(records < MAX_EDITABLE_RECORDS ? records : MAX_EDITABLE_RECORDS);
}

void Borra_Campo_Visual(int16_t Columna) {
  if (Columna >= 1 && Columna <= PICTURE_NAME_COLUMN) {
    fill(place_rect(Columna, CurrRowKolmi));
  } else if (Columna == CLEAR_ROW) {
    for (int column = 1; column <= LIST_CELL_COLUMNS; ++column)
      fill(place_rect(column, CurrRowKolmi));
    fill(DIRECTORY_FIELD);
    fill(PICTURE_NAME_FIELD);
  } else if (Columna == CLEAR_LIST) {
    for (const cell_span& cell : LIST_CELLS) bar(cell.left, LIST_AREA_TOP, cell.right, LIST_AREA_BOTTOM);
    fill(DIRECTORY_FIELD);
    fill(PICTURE_NAME_FIELD);
  }
}

void PrintLineKolmi() {
  set_colours(LIST_BACKGROUND);
  Borra_Campo_Visual(CLEAR_ROW);
  setcolor(LIST_TEXT);
  for (int column = 1; column <= PICTURE_NAME_COLUMN; ++column) draw_place(column);
}

void PrintLineKolmi2() {
  set_colours(LIST_BACKGROUND);
  Borra_Campo_Visual(DIRECTORY_COLUMN);
  Borra_Campo_Visual(PICTURE_NAME_COLUMN);
  setcolor(LIST_TEXT);
  draw_place(DIRECTORY_COLUMN);
  draw_place(PICTURE_NAME_COLUMN);
}

// Leaves the last record drawn in Kolmi1 and in the fields below; callers reload the current one.
void PrintWholeScreenKolmi() {
  const int16_t row_of_cursor = CurrRowKolmi;
  set_colours(LIST_BACKGROUND);
  Borra_Campo_Visual(CLEAR_LIST);
  // Records are read one by one from the file as the rows are drawn: the list keeps no cache.
  for (int16_t row = 1; row <= LIST_ROWS && record_in_row(row) <= editable_record_count(); ++row) {
    CurrRowKolmi = row;
    if (!read_record(record_in_row(row))) {
      report_read_failure();
      break;
    }
    PrintLineKolmi();
  }
  PrintLineKolmi2();
  CurrRowKolmi = row_of_cursor;
}

void EditCursorKolmi(int16_t ShowHide) {
  const bool show = ShowHide == 0;
  set_colours(show ? LIST_TEXT : LIST_BACKGROUND);
  Borra_Campo_Visual(CurrColKolmi);
  setcolor(show ? LIST_BACKGROUND : LIST_TEXT);
  draw_place(CurrColKolmi);
}

void Mueve_Abajo_Kolmi() {
  if (current_record_number() >= editable_record_count()) {
    BEEP();
    EditCursorKolmi(0);
    return;
  }
  if (CurrRowKolmi == LIST_ROWS) {
    ++CurrTopLineKolmi;
    PrintWholeScreenKolmi();
  } else {
    ++CurrRowKolmi;
  }
  GetLineKolmi();
  PrintLineKolmi2();
}

void Mueve_Arriba_Kolmi() {
  if (current_record_number() <= 1) {
    BEEP();
    EditCursorKolmi(0);
    return;
  }
  if (CurrRowKolmi == 1) {
    --CurrTopLineKolmi;
    PrintWholeScreenKolmi();
  } else {
    --CurrRowKolmi;
  }
  GetLineKolmi();
  PrintLineKolmi2();
}
