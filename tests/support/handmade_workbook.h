// Workbooks written part by part, as spreadsheets lay them out, around a worksheet of the test's
// own: cells of every type, formulas, shared texts, and whatever a hostile workbook plants.
#pragma once

#include <string>
#include <vector>

#include "tests/support/zip_container.h"

namespace test_support {

// The worksheet's start, with the header row Nombre, Tipo_de_Programa, Ejecutable (columns A to
// C), and its end.
extern const std::string SHEET_HEAD;
extern const std::string SHEET_TAIL;

// The parts of a workbook of one worksheet, `sheet`, which takes the worksheet's name.
std::vector<packed_part> workbook_parts(packed_part sheet);

// A workbook whose worksheet holds the header row and then `rows`, with `shared` as the content
// of its shared texts part when given.
std::string workbook_with_rows(const std::string& rows, const std::string& shared = "");

}  // namespace test_support
