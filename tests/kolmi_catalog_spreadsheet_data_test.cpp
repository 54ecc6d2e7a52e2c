// What spreadsheets and the programs around them do to the data they save: a text that starts
// with "=" saved as a formula without its value, a formula cell where a number belongs, UTF-8 read
// in the Windows code page, a byte order mark turned into text. Each is read as what it was, or
// refused with a line that says what happened.
#include <gtest/gtest.h>

#include <string>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/handmade_workbook.h"
#include "tools/kolmi_catalog/exchange/text_encoding.h"

namespace {

using kolmi_catalog_fixture::editor_like_catalog;
using test_support::workbook_with_rows;

// What a program that reads UTF-8 as Latin-1 and saves what it read as UTF-8 makes of a text: a
// character a byte.
std::string read_as_latin1(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

// The first error the data gives, read and built as the import does.
std::string refusal_of(const std::optional<catalog_data>& data, const std::string& read_error) {
  if (!data) return read_error;
  std::string error;
  catalog_builder builder({1, 5});
  for (const record_data& record : data->records) builder.add(record);
  EXPECT_FALSE(builder.finish(*data, &error)) << "built data that should be refused";
  return error;
}

}  // namespace

// A formula in a text column is its own text, "=" and the formula as written, as pandas and
// openpyxl save a text that starts with "="; in a number or flag column the value computed for
// it counts. A cell that had something never reads as empty: a formula without its text or
// without the value its column needs, or a spreadsheet's error, is refused naming the record,
// the column and the cell.
TEST(KolmiCatalogSpreadsheetData, FormulaCellsReadAsTheirTextOrTheirValue) {
  std::string error;
  const auto data = data_from_xlsx(
      workbook_with_rows("<row r=\"2\"><c r=\"A2\"><f>SUMA(1;2)</f><v></v></c>"
                         "<c r=\"B2\"><f>2+3</f><v>5</v></c>"
                         "<c r=\"C2\" t=\"b\"><f>1=1</f><v>1</v></c></row>"
                         "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
                         "</row>"),
      &error);
  ASSERT_TRUE(data) << error;
  ASSERT_EQ(data->records.size(), 2u);
  EXPECT_EQ(data->records[0].Nombre, "=SUMA(1;2)");
  EXPECT_EQ(data->records[0].Tipo_de_Programa, 5);
  EXPECT_EQ(data->records[0].typo_flags[3], true);
  EXPECT_EQ(data->records[1].Nombre, "=\"a\"&\"b\"");
  EXPECT_EQ(data->formula_texts, 2u);

  const struct {
    const char* cells;
    const char* refusal;
  } refused[] = {
      {"<c r=\"B2\"><f>2+3</f></c>",
       "record 1: Tipo_de_Programa: cell B2 holds a formula without a computed value, where its "
       "column needs a value: save the workbook with the values computed, or type the value in"},
      {"<c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>3</v></c>",
       "record 1: Nombre: cell A2 holds a formula whose text is another cell's (a shared "
       "formula); the import reads a formula in a text column as its text: type the text in, or "
       "save the workbook with one formula a cell"},
      {"<c r=\"B2\" t=\"e\"><v>#VALUE!</v></c>",
       "record 1: Tipo_de_Programa: cell B2 holds the spreadsheet's error #VALUE! in place of a "
       "value"},
  };
  for (const auto& one : refused) {
    SCOPED_TRACE(one.cells);
    EXPECT_FALSE(data_from_xlsx(
        workbook_with_rows(std::string("<row r=\"2\">") + one.cells + "</row>"), &error));
    EXPECT_EQ(error, one.refusal);
  }
}

// A flag or a number cell in a text column is the text the spreadsheet showed for it.
TEST(KolmiCatalogSpreadsheetData, AFlagOrANumberInATextColumnIsTheTextShown) {
  std::string error;
  const auto data =
      data_from_xlsx(workbook_with_rows("<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c></row>"
                                        "<row r=\"3\"><c r=\"A3\"><v>12</v></c></row>"),
                     &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->records.at(0).Nombre, "TRUE");
  EXPECT_EQ(data->records.at(1).Nombre, "12");
}

// UTF-8 that a program read in the Windows code page, and saved so, is named as such with the
// text it was, in CSV and in a workbook, whichever character it meets first; so is a byte
// order mark read as text, in front of the first column's name.
TEST(KolmiCatalogSpreadsheetData, Utf8ReadAsLatin1AndAByteOrderMarkReadAsTextAreNamed) {
  const std::string csv = export_csv(editor_like_catalog(), false);
  const std::string misread = read_as_latin1(csv);
  std::string error;
  EXPECT_EQ(refusal_of(data_from_csv(misread, &error), error),
            "record 1: Nombre: \"Programa Ã±andÃº\" is UTF-8 read as Latin-1 or cp1252 (it was "
            "\"Programa ñandú\"): the data was opened in another character set than its own. Open "
            "it as UTF-8 (in a spreadsheet's text import, the character set Unicode (UTF-8)) and "
            "save it again, or import the file as it was exported, without --encoding");
  // The same read by --encoding cp1252, where Ñ (C3 91) reads as Ã and a quotation mark.
  const auto as_cp1252 = text_as_utf8(csv, text_encoding::cp1252, &error);
  ASSERT_TRUE(as_cp1252) << error;
  EXPECT_NE(refusal_of(data_from_csv(*as_cp1252, &error), error)
                .find("is UTF-8 read as Latin-1 or cp1252 (it was "),
            std::string::npos);
  EXPECT_EQ(utf8_read_as_latin1("\\JUEGOS\\AÃ‘O"), "\\JUEGOS\\AÑO");
  EXPECT_EQ(utf8_read_as_latin1("Programa ñandú"), std::nullopt);  // no reading of UTF-8
  EXPECT_EQ(utf8_read_as_latin1("PROGRAMA"), std::nullopt);
  const std::string in_a_workbook = test_support::workbook_with_rows(
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>AÃ±o</t></is></c></row>");
  EXPECT_NE(refusal_of(data_from_xlsx(in_a_workbook, &error), error)
                .find("\"AÃ±o\" is UTF-8 read as Latin-1 or cp1252 (it was \"Año\")"),
            std::string::npos);

  const std::string with_mark = export_csv(editor_like_catalog(), false, {',', true});
  EXPECT_FALSE(data_from_csv(read_as_latin1(with_mark), &error));
  EXPECT_EQ(error,
            "column \"ï»¿\"number\"\": the data starts with its byte order mark read as the text "
            "\"ï»¿\": a program read the UTF-8 file in the Windows code page (Latin-1 or cp1252) "
            "and saved what it read, its accented letters too. Open the export as UTF-8 (in a "
            "spreadsheet's text import, the character set Unicode (UTF-8)), or import it as it "
            "was exported");
  EXPECT_FALSE(data_from_csv(std::string(BYTE_ORDER_MARK) + with_mark, &error));
  EXPECT_TRUE(
      error.ends_with("the data starts with two byte order marks, the second read as "
                      "text: save the file again with one, or none"))
      << error;
}
