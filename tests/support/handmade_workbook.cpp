// Workbooks of a hand-written worksheet.
#include "tests/support/handmade_workbook.h"

namespace test_support {

// Builds a workbook in memory around one worksheet: workbook_with_rows sets the rows between head
// and tail, workbook_parts adds the workbook and its relationships, and zip_container packs the
// list. The head leaves sheetData open and the tail closes it, so rows must go between them. The
// id rId1 ties the sheet entry to its relationship and must stay the same in both.
const std::string SHEET_HEAD =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nombre</t></is></c>"
    "<c r=\"B1\" t=\"inlineStr\"><is><t>Tipo_de_Programa</t></is></c>"
    "<c r=\"C1\" t=\"inlineStr\"><is><t>Ejecutable</t></is></c></row>";
const std::string SHEET_TAIL = "</sheetData></worksheet>";

std::vector<packed_part> workbook_parts(packed_part sheet) {
  // Replaces whatever name the caller gave with the one the relationship targets, which is why
  // workbook_with_rows can pass an empty name.
  sheet.name = "xl/worksheets/sheet1.xml";
  return {packed("xl/workbook.xml",
                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<sheets><sheet name=\"catalog\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                 "</workbook>"),
          packed("xl/_rels/workbook.xml.rels",
                 "<Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"http://"
                 "schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/>"
                 "</Relationships>"),
          std::move(sheet)};
}

std::string workbook_with_rows(const std::string& rows, const std::string& shared) {
  auto parts = workbook_parts(packed("", SHEET_HEAD + rows + SHEET_TAIL));
  // With no shared texts the part is left out altogether, not written empty.
  if (!shared.empty())
    parts.push_back(
        packed("xl/sharedStrings.xml",
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                   shared + "</sst>"));
  return zip_container(parts);
}

}  // namespace test_support
