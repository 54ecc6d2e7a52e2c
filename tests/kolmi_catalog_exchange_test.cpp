// kolmi-catalog's data as spreadsheets and people's tools write it: CSV dialects and code pages,
// texts a spreadsheet would run as formulas, workbooks, and one-column edits of a full export.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/kolmi_catalog_fixture.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/table.h"
#include "tools/kolmi_catalog/listing.h"
#include "tools/kolmi_catalog/exchange/text_encoding.h"

namespace {

using kolmi_catalog_fixture::built;
using kolmi_catalog_fixture::editor_like_catalog;

// The data as the import reads it: in UTF-8 first, then parsed.
std::optional<catalog_data> read_csv(const std::string& bytes, text_encoding encoding,
                                     std::string* error,
                                     std::optional<char> separator = std::nullopt) {
  // Decoding comes first because the CSV reader works on UTF-8 only. A byte that fits no character
  // of the encoding ends the read here, with the message text_as_utf8 left in error.
  const auto text = text_as_utf8(bytes, encoding, error);
  if (!text) return std::nullopt;
  read_options options;
  // Left unset, the separator is found by the reader itself: the comma, semicolon and tab dialects
  // below are read without naming one.
  options.separator = separator;
  return data_from_csv(*text, error, options);
}

// A whole export's rows and cells; the fixture's texts hold no "," of their own.
std::vector<std::vector<std::string>> csv_cells(const std::string& csv) {
  // Each row, the last one too, must end in CRLF, since the search for the row's end has no other
  // stop. Doubled quotes and guarding apostrophes stay in the cells as they are, so a caller can
  // write the cells back between quotes without escaping them again.
  std::vector<std::vector<std::string>> rows;
  for (std::size_t start = 0; start < csv.size();) {
    const std::size_t end = csv.find("\r\n", start);
    // For the row "a","b" the end is at 7, so five characters from position 1 are taken, giving
    // a","b with only the inner quotes left.
    const std::string line = csv.substr(start + 1, end - start - 2);  // without the outer quotes
    std::vector<std::string>& row = rows.emplace_back();
    // In a","b the separator is found at 1, which gives the cell a, and the next cell starts at 1
    // + 3 = 4. The last cell has no separator behind it and runs to the end of the line.
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find("\",\"", from);
      row.push_back(line.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 3;
    }
    start = end + 2;
  }
  return rows;
}

std::string exported_again(const catalog_data& data, bool csv) {
  // built() reports a refused build as a test failure and hands back no bytes, so a broken import
  // shows up there before the exports are compared.
  const catalog_image image{built(data)};
  return csv ? export_csv(image, false) : export_json(image, false);
}

}  // namespace

// Two records as each dialect writes them: a name with a quote, a comma, a semicolon and an ñ,
// and a record without a method.
TEST(KolmiCatalogCsv, EveryDialectGivesTheSameRecords) {
  // The ñ is written as the bytes C3 B1 in UTF-8, F1 in Windows-1252 and A4 in code page 437, so
  // the encoding given with the bytes has to match them for the name to come out the same.
  struct dialect {
    const char* what;
    std::string bytes;
    text_encoding encoding;
  } dialects[] = {
      {"the export's own: comma, every value quoted, CRLF",
       "\"Nombre\",\"N_Exe\",\"method\",\"Ejecutable\"\r\n"
       "\"Juego \"\"a\xC3\xB1o\"\", uno; dos\",\"JUEGO\",\"3\",\"true\"\r\n"
       "\"Otro\",\"\",\"\",\"false\"\r\n",
       text_encoding::utf8},
      {"European spreadsheet: semicolon, quoted where needed, LF, byte order mark",
       "\xEF\xBB\xBFNombre;N_Exe;method;Ejecutable\n"
       "\"Juego \"\"a\xC3\xB1o\"\", uno; dos\";JUEGO;3;VERDADERO\n"
       "Otro;;;FALSO\n",
       text_encoding::utf8},
      {"semicolons between quoted names and values",
       "\"Nombre\";\"N_Exe\";\"method\";\"Ejecutable\"\r\n"
       "\"Juego \"\"a\xC3\xB1o\"\", uno; dos\";\"JUEGO\";3;TRUE\r\n"
       "\"Otro\";;;FALSE\r\n",
       text_encoding::utf8},
      {"tab-separated, CR line ends, a bare quote inside a value",
       "Nombre\tN_Exe\tmethod\tEjecutable\r"
       "Juego \"a\xC3\xB1o\", uno; dos\tJUEGO\t3\tTRUE\r"
       "Otro\t\t\tFALSE\r",
       text_encoding::utf8},
      {"columns in another order, an empty line, no line end at the end",
       "Ejecutable,method,N_Exe,Nombre\r\n"
       "true,3,JUEGO,\"Juego \"\"a\xC3\xB1o\"\", uno; dos\"\r\n\r\n"
       "false,,,Otro",
       text_encoding::utf8},
      {"saved in Windows-1252",
       "Nombre;N_Exe;method;Ejecutable\r\n\"Juego \"\"a\xF1o\"\", uno; dos\";JUEGO;3;true\r\n"
       "Otro;;;false\r\n",
       text_encoding::cp1252},
      {"saved in code page 437",
       "Nombre,N_Exe,method,Ejecutable\r\n\"Juego \"\"a\xA4o\"\", uno; dos\",JUEGO,3,true\r\n"
       "Otro,,,false\r\n",
       text_encoding::cp437},
  };
  for (const dialect& one : dialects) {
    SCOPED_TRACE(one.what);
    std::string error;
    const auto data = read_csv(one.bytes, one.encoding, &error);
    // A dialect that cannot be read ends the whole test, because the lines below dereference the
    // data.
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->records.size(), 2u);
    const catalog_image image{built(*data)};
    // The listing is compared instead of the parsed data, so the flags and the method are checked
    // as the catalog stores them: method 3 has to come out as Zip, VERDADERO, TRUE and true alike
    // as SI, and the empty method as NO I.
    EXPECT_EQ(list_catalog(image),
              "1\tJuego \"a\xC3\xB1o\", uno; dos\t\tJUEGO\tZip\tSI\tNO\t\t\n"
              "2\tOtro\t\t\tNO I\tNO\tNO\t\t\n");
  }
}

// A refusal can come from decoding, from the CSV reader or from the build, and the three share one
// error text. The byte 0x80 passes the first two, as Windows-1252 has the euro sign U+20AC there,
// and only the build refuses it; 0x81 has no character in that code page and fails at once.
TEST(KolmiCatalogCsv, RefusedDataNamesWhereItBreaks) {
  struct refused {
    std::string bytes;
    text_encoding encoding;
    // Only the last case sets this: with a comma forced on semicolon data, the header line is a
    // single column called "Nombre;N_Exe", which the import does not know.
    std::optional<char> separator;
    const char* message;
  } cases[] = {
      {"Nombre\r\nuno\r\n\"dos\r\n",
       text_encoding::utf8,
       {},
       "not CSV: line 3: a quoted value is never closed"},
      {"Nombre,N_Exe\r\n\"uno\"x,UNO\r\n",
       text_encoding::utf8,
       {},
       "not CSV: line 2: a closing quote is followed by more of the value"},
      {"Nombre\r\nuno\r\nA\xF1o\r\n",
       text_encoding::utf8,
       {},
       "not UTF-8: line 3 has the byte 0xF1, which starts no UTF-8 character; if the data is in "
       "another code page, say which with --encoding cp1252 or --encoding cp437"},
      {"Nombre\r\nA\xED\xA0\x80o\r\n",
       text_encoding::utf8,
       {},
       "not UTF-8: line 2 has the byte 0xED"},
      {"Nombre\r\nA\x81o\r\n", text_encoding::cp1252, {}, "not cp1252: line 2 has the byte 0x81"},
      {"Nombre\r\n5 \x80\r\n",
       text_encoding::cp1252,
       {},
       "record 1: Nombre: the character U+20AC cannot be typed into the editor"},
      {"Nombre;N_Exe\r\nuno;UNO\r\n", text_encoding::utf8, ',',
       "column \"Nombre;N_Exe\": not a column the import knows"},
  };
  for (const refused& one : cases) {
    std::string error;
    const auto data = read_csv(one.bytes, one.encoding, &error, one.separator);
    // Data that was read without complaint must fail in the build, which then writes the error
    // compared below.
    if (data) {
      EXPECT_FALSE(build_catalog(*data, {1, 5}, &error)) << one.message;
    }
    // Only the beginning is compared, so a case may leave out the rest of a longer message.
    EXPECT_TRUE(error.starts_with(one.message)) << error;
  }
}

// Texts a spreadsheet would run as formulas, or read as numbers, dates and flags, come back from
// CSV and from a workbook with every byte.
TEST(KolmiCatalogSpreadsheet, TextsThatLookLikeSomethingElseComeBackWhole) {
  const std::vector<std::string> names = {"=SUMA(1;2)",  "=HYPERLINK(\"http://x\")",
                                          "+34 600 000", "-menos",
                                          "@arroba",     "'comilla",
                                          "''",          "007",
                                          "1/2",         "TRUE",
                                          "3,5",         "2024-01-02",
                                          "_x0041_"};
  catalog_data data;
  for (const std::string& name : names) {
    record_data& record = data.records.emplace_back();
    record.Nombre = name;
    // The cut to eight characters keeps the telling first character: the second name becomes
    // =HYPERLI and still looks like a formula.
    record.N_Install = name.substr(0, 8);
    record.Comentario = std::vector<std::string>{name, "- una lista"};
  }
  const catalog_image original{built(data)};

  const std::string csv = export_csv(original, false);
  // The export puts an apostrophe before texts that start with =, +, -, @ or an apostrophe.
  // Guarding the apostrophe as well is what lets the import take exactly one away: '' is written
  // as ''' and comes back as '', where an unguarded '' would lose one of its own.
  for (const char* guarded : {"\"'=SUMA(1;2)\"", "\"'+34 600 000\"", "\"'-menos\"", "\"'@arroba\"",
                              "\"''comilla\"", "\"'''\"", "\"'- una lista\""})
    EXPECT_NE(csv.find(guarded), std::string::npos) << guarded;
  // No quoted cell behind a separator may start with a bare equals sign.
  EXPECT_EQ(csv.find(",\"="), std::string::npos);

  std::string error;
  const auto from_csv = data_from_csv(csv, &error);
  ASSERT_TRUE(from_csv) << error;
  // Both catalogs are built with the same platform and category, so a difference in the bytes can
  // only come from the texts or from how they were read back.
  EXPECT_EQ(built(*from_csv), original.bytes);

  const catalog_image editor_made = editor_like_catalog();
  // The first image holds the awkward texts; the second adds CP437 letters, the methods, flags and
  // bytes behind terminators.
  for (const catalog_image* image : {&original, &editor_made}) {
    for (const bool raw : {false, true}) {
      const auto workbook = export_xlsx({{"", image}}, raw, &error);
      ASSERT_TRUE(workbook) << error;
      const auto from_workbook = data_from_xlsx(*workbook, &error);
      ASSERT_TRUE(from_workbook) << error;
      const catalog_image again{built(*from_workbook)};
      // Without raw only what the listing and the record views show is compared; equality of the
      // bytes is asked of the raw export alone.
      EXPECT_EQ(list_catalog(again), list_catalog(*image));
      for (int64_t n = 1; n <= image->complete_records(); ++n)
        EXPECT_EQ(show_record(again, n), show_record(*image, n));
      // The editor-like file has seven records counted by its header and a deleted eighth behind
      // them. The comparison stops after the counted ones, so the workbook is not expected to
      // bring the deleted record back.
      const auto counted = static_cast<std::ptrdiff_t>(bytes_needed_for(image->claimed_records()));
      if (raw) {
        EXPECT_EQ(again.bytes,
                  std::vector<uint8_t>(image->bytes.begin(), image->bytes.begin() + counted));
      }
    }
  }
}

TEST(KolmiCatalogSpreadsheet, WhatIsNoWorkbookIsRefused) {
  std::string error;
  // The text starts with the signature of a ZIP file, the container of an xlsx, so a look at the
  // first four bytes is not enough to refuse it.
  EXPECT_FALSE(data_from_xlsx("PK\x03\x04 not really", &error));
  EXPECT_TRUE(error.starts_with("not a workbook (xlsx): ")) << error;
}

// Each column of a full export changed alone, in the fourth record (method 3, ZIP), is what the
// record holds afterwards; only the columns that tell the method follow a change of it, and a
// renumbered record moves. The platform and the category alone are the catalog's own.
TEST(KolmiCatalogEdits, EveryColumnOfAFullCsvExportTakesAnEditOfItsOwn) {
  const std::string csv = export_csv(editor_like_catalog(), false);
  const auto rows = csv_cells(csv);
  const std::vector<std::string>& header = rows[0];
  const std::size_t edited = 4;  // the fourth record's row
  // The method bits are the six named Usar_.
  const auto method_column = [](const std::string& name) {
    return name == "method" || name == "method_name" || name.starts_with("Usar_");
  };
  for (std::size_t column = 0; column < header.size(); ++column) {
    const std::string& name = header[column];
    SCOPED_TRACE(name);
    std::string value = rows[edited][column] == "true"    ? "false"
                        : rows[edited][column] == "false" ? "true"
                                                          : "Nuevo " + std::to_string(column);
    if (name == "number") value = "100";
    if (name == "method") value = "5";
    if (name == "method_name") value = "XCopy";
    if (name == "Tipo_de_Programa") value = "7";
    if (name == "N_Install" || name == "N_Exe" || name == "N_Img") value = "NUEVO";
    auto changed = rows;
    changed[edited][column] = value;
    std::string text;
    for (const auto& row : changed) {
      for (std::size_t i = 0; i < row.size(); ++i) text += (i ? ",\"" : "\"") + row[i] + "\"";
      text += "\r\n";
    }
    std::string error;
    const auto data = data_from_csv(text, &error);
    ASSERT_TRUE(data) << error;
    if (name == "Tipo_de_Programa" || name == "DOS_WINDOWS") {
      // The platform and the category are the catalog's: an edit of them would make the record
      // another catalog's, and is refused.
      catalog_builder builder({1, 5});
      for (const record_data& record : data->records) builder.add(record);
      EXPECT_FALSE(builder.finish(*data, &error));
      EXPECT_TRUE(error.starts_with("record 4: Typo: ")) << error;
      continue;
    }
    const auto again = csv_cells(exported_again(*data, true));
    ASSERT_EQ(again.size(), rows.size());
    if (name == "number") {  // the record is now the last one, and the next one took its place
      for (std::size_t i = 1; i < header.size(); ++i) {
        EXPECT_EQ(again.back()[i], rows[edited][i]) << header[i];
        EXPECT_EQ(again[edited][i], rows[edited + 1][i]) << header[i];
      }
      continue;
    }
    EXPECT_EQ(again[edited][column], value);
    for (std::size_t other = 0; other < header.size(); ++other) {
      const bool follows = other == column || (method_column(name) && method_column(header[other]));
      if (!follows) {
        EXPECT_EQ(again[edited][other], rows[edited][other]) << header[other];
      }
    }
  }
}

TEST(KolmiCatalogEdits, EveryMemberOfTheMethodInAFullJsonExportTakesAnEditOfItsOwn) {
  using json = nlohmann::ordered_json;
  const json original = json::parse(export_json(editor_like_catalog(), false));
  // Pointers count from 0, so /records/3 is the fourth record, the one with ZIP. Each edit changes
  // a single place and leaves the other members that tell the method as they were.
  const struct edit {
    const char* pointer;
    json value;
  } edits[] = {
      {"/records/3/method/digit", 5},
      {"/records/3/method/name", "XCopy"},
      {"/records/3/Alt_Install/Usar_ZIP", false},
      {"/records/3/Alt_Install/Usar_ARJ", true},
      {"/records/0/Alt_Install/Usar_Install_P", true},  // a record without a method
      {"/records/3/Nombre", "Nuevo"},
      {"/records/3/Comentario/7", "nueva"},
      {"/records/3/Typo/Ejecutable", false},
  };
  for (const edit& one : edits) {
    SCOPED_TRACE(one.pointer);
    // Every edit starts from a fresh copy, so none builds on the one before.
    json changed = original;
    changed[json::json_pointer(one.pointer)] = one.value;
    std::string error;
    const auto data = data_from_json(changed.dump(), &error);
    ASSERT_TRUE(data) << error;
    const json again = json::parse(exported_again(*data, false));
    EXPECT_EQ(again[json::json_pointer(one.pointer)], one.value);
  }

  json moved = original;
  // 0 sorts before the other records' numbers, so the fourth record must come out first,
  // recognised by its N_Exe P3.EXE.
  moved["records"][3]["number"] = 0;
  std::string error;
  const auto data = data_from_json(moved.dump(), &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(json::parse(exported_again(*data, false))["records"][0]["N_Exe"],
            original["records"][3]["N_Exe"]);
}

// Unlike in the one-column edits above, no two of the values given here agree on a method, so
// nothing tells which one was meant. In the first case the digit says 2, the ZIP bit gives 3 and
// the name is a third method.
TEST(KolmiCatalogEdits, MethodTextsThatContradictEachOtherAreRefused) {
  struct refused {
    const char* csv;
    const char* message;
  } cases[] = {
      {"method,method_name,Usar_ZIP\r\n2,XCopy,true\r\n",
       "record 1: method: 2 disagrees with the Alt_Install bits, which give 3"},
      {"method,method_name\r\n2,XCopy\r\n",
       "record 1: method: 2 and method_name \"XCopy\" name different methods"},
      {"method_name\r\nRAR\r\n", "record 1: method_name: \"RAR\" is none of Imagen de VGA_COPY"},
  };
  for (const refused& one : cases) {
    std::string error;
    const auto data = data_from_csv(one.csv, &error);
    // Reading must succeed: the contradiction is found only when the record is built.
    ASSERT_TRUE(data) << error;
    EXPECT_FALSE(build_catalog(*data, {1, 5}, &error));
    EXPECT_TRUE(error.starts_with(one.message)) << error;
  }
}

// The import builds each record as it is read; the catalog, or the refusal, must be the one that
// reading the whole data first and building it then gives: records put in the order of their
// numbers, the first refused record in that order named, a reader's refusal before any record's.
TEST(KolmiCatalogEdits, BuildingRecordsAsTheyAreReadGivesWhatBuildingTheWholeDataGives) {
  const std::string header = "\"number\",\"Nombre\",\"Comentario_1\"\r\n";
  // Forty characters are over the 35 a comment line may have, which makes a record that reads well
  // but is refused when built.
  const std::string too_long(40, 'x');
  // A refusal names the record's position in the data, not its number: with number 9 first and
  // number 1 second, both too long, number 1 is built first and the message says record 2. In the
  // last case record 1 is already refused when the reader meets the number "uno" in record 2, and
  // the reader's message still has to win.
  const struct {
    const char* what;
    std::string rows;
    const char* refusal;  // nullptr for a catalog
  } cases[] = {
      {"in order", "1,Uno,a\r\n2,Dos,b\r\n", nullptr},
      {"renumbered", "5,Cinco,a\r\n2,Dos,b\r\n,Sin,c\r\n", nullptr},
      {"no records", "", nullptr},
      {"the later record comes first", "9,Nueve," + too_long + "\r\n1,Uno," + too_long + "\r\n",
       "record 2: Comentario line 1: 40 characters; the editor accepts 35"},
      {"the same number keeps the data's order",
       "3,Tres," + too_long + "\r\n3,Tres," + too_long + "\r\n",
       "record 1: Comentario line 1: 40 characters; the editor accepts 35"},
      {"the reader refuses after a refused record", "1,Uno," + too_long + "\r\nuno,Uno,a\r\n",
       "record 2: number: must be a whole number"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    const std::string csv = header + one.rows;
    std::string whole_error, built_error;
    const auto data = data_from_csv(csv, &whole_error);
    // If reading fails there is nothing to build, and whole_error keeps the reader's message.
    const auto whole = data ? build_catalog(*data, {1, 5}, &whole_error) : std::nullopt;
    catalog_builder builder({1, 5});
    read_options options;
    // The options hold only a pointer, so the builder has to outlive the read; finish then gets
    // the data that same read returned.
    options.builder = &builder;
    const auto read = data_from_csv(csv, &built_error, options);
    const auto built_as_read = read ? builder.finish(*read, &built_error) : std::nullopt;
    EXPECT_EQ(built_as_read, whole);
    EXPECT_EQ(built_error, whole_error);
    // For an accepted case this also asks that the error text stays empty.
    EXPECT_EQ(built_error, one.refusal ? one.refusal : "");
    EXPECT_EQ(built_as_read.has_value(), one.refusal == nullptr);
  }
}

// Values that double a quote are copied out of the text and the others read where they lie,
// several of each in one row; a short row after a full one takes nothing of the record before.
TEST(KolmiCatalogCsv, ValuesComeBackWholeWhereverTheyAreReadFrom) {
  // The cell "c""1""" stands for c"1" and """c2" for "c2, so doubled quotes are met at the start,
  // in the middle and at the end of a value. The second row has one cell for eight columns.
  const std::string csv =
      "\"Nombre\",\"N_Install\",\"N_Exe\",\"Comentario_1\",\"Comentario_2\",\"method\","
      "\"Ejecutable\",\"raw\"\r\n"
      "\"a\"\"b\",\"INS\",\"E\"\"X\",\"c\"\"1\"\"\",\"\"\"c2\",\"3\",\"true\",\"00ff\"\r\n"
      "\"plain\"\r\n";
  std::string error;
  const auto data = read_csv(csv, text_encoding::utf8, &error);
  ASSERT_TRUE(data) << error;
  ASSERT_EQ(data->records.size(), 2u);
  const record_data& full = data->records[0];
  EXPECT_EQ(full.Nombre, "a\"b");
  EXPECT_EQ(full.N_Install, "INS");
  EXPECT_EQ(full.N_Exe, "E\"X");
  EXPECT_EQ(full.Comentario, (std::vector<std::string>{"c\"1\"", "\"c2"}));
  EXPECT_EQ(full.method, 3);
  // Index 3 is the flag of the Ejecutable column.
  EXPECT_EQ(full.typo_flags[3], true);
  // Two hexadecimal digits make a byte. Reading alone takes a raw value this short.
  EXPECT_EQ(full.raw, (std::vector<uint8_t>{0x00, 0xFF}));
  const record_data& short_row = data->records[1];
  EXPECT_EQ(short_row.Nombre, "plain");
  // The fields must be unset, not merely empty or false: the test on typo_flags[3] asks whether a
  // value is there, not what it is.
  EXPECT_FALSE(short_row.N_Install || short_row.N_Exe || short_row.Comentario ||
               short_row.method || short_row.typo_flags[3] || short_row.raw);
}

// An export handed on a block at a time arrives whole and in order, as the same export made into
// one text; a block its reader could not write is reported when the export is finished.
TEST(KolmiCatalogExport, TextHandedOnInBlocksArrivesWholeAndAFailedBlockIsReported) {
  catalog_data data;
  record_data record;
  record.Nombre = "Programa \"de\" prueba";
  // Each line is 34 characters but 35 bytes in UTF-8, within what the editor accepts. 4000 records
  // of 32 such lines give about 4.5 million bytes of comments alone, enough to fill several
  // blocks.
  record.Comentario = std::vector<std::string>(32, std::string(33, 'x') + "\xC3\xB1");
  data.records.assign(4000, record);  // some megabytes of text
  const catalog_image image{built(data)};
  for (const bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "CSV" : "JSON");
    const auto export_into = [&](text_output& out) {
      if (csv)
        export_csv({{"", &image}}, false, {}, out);
      else
        export_json({{"", &image}}, false, out);
      // The export calls give no result here, so finish is the one place where a failed block can
      // be seen.
      return out.finish();
    };
    std::string blocks;
    std::size_t count = 0;
    text_output out([&](std::string_view block) {
      blocks += block;
      ++count;
      return true;
    });
    EXPECT_TRUE(export_into(out));
    // With a single block the comparison below would say nothing about order.
    EXPECT_GT(count, 2u);
    EXPECT_EQ(blocks, csv ? export_csv(image, false) : export_json(image, false));

    text_output refusing([&](std::string_view) { return false; });
    EXPECT_FALSE(export_into(refusing));
  }
}
