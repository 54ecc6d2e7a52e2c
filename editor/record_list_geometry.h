// Where the record list and the two fields below it lie on the screen.
#pragma once

#include <cstdint>

#include "editor/screen_rect.h"

// Row r (1 to 19) spans y 12r + 86 to 12r + 96; its texts start at the row's top.
constexpr int list_row_top(int row) { return 12 * row + 86; }
constexpr int list_row_bottom(int row) { return 12 * row + 96; }
// The full clear reaches three pixel lines below row 19.
constexpr int LIST_AREA_TOP = 98, LIST_AREA_BOTTOM = 327;

// The x range of the six cells of a row, columns 1 to 6 in order: name, installer, executable,
// installation method, executable flag, picture flag.
struct cell_span {
  int left, right;
};
constexpr cell_span LIST_CELLS[6] = {{8, 169}, {175, 227}, {233, 285},
                                     {291, 315}, {321, 347}, {353, 377}};
constexpr int LIST_CELL_COLUMNS = 6;

// Columns 7 and 8: the directory and the picture name of the current record.
constexpr int DIRECTORY_COLUMN = 7, PICTURE_NAME_COLUMN = 8;
constexpr screen_rect DIRECTORY_FIELD = {123, 338, 377, 352};
constexpr screen_rect PICTURE_NAME_FIELD = {123, 358, 175, 372};

// The rectangle of place `column` (1 to 8) with the cursor in list row `row`: a cell of that
// row, or one of the two fields, which are the same for every row. Empty for any other column.
constexpr screen_rect place_rect(int column, int row) {
  if (column >= 1 && column <= LIST_CELL_COLUMNS) {
    const cell_span& cell = LIST_CELLS[column - 1];
    return {cell.left, list_row_top(row), cell.right, list_row_bottom(row)};
  }
  if (column == DIRECTORY_COLUMN) return DIRECTORY_FIELD;
  if (column == PICTURE_NAME_COLUMN) return PICTURE_NAME_FIELD;
  return {0, 0, -1, -1};
}

// The list's colours: normal cells and the cell under the cursor swap them.
constexpr int LIST_BACKGROUND = 240, LIST_TEXT = 255;
