// JSON import reads its data in one pass, one record after another into the same record, and
// leaves the full parser to refused data: what it reads, and what it refuses, must not depend on
// the order the data gives its members in, on what the record before held, or on where in the
// text the JSON breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog_format.h"
#include "tests/support/catalog_exchange.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace {

// The refusal of data as the import command reads it, each record built as it is read; "" when
// the data gives a catalog.
std::string refusal_of(const std::string& json, const std::string& catalog = "") {
  catalog_builder builder({1, 5});
  read_options options;
  options.catalog = catalog;
  options.builder = &builder;
  std::string error;
  const auto data = data_from_json(json, &error, options);
  return data && builder.finish(*data, &error) ? "" : error;
}

TEST(KolmiCatalogJson, TheRefusalIsTheSameWhateverOrderTheMembersComeIn) {
  const struct {
    std::vector<std::string> orders;
    const char* refusal;
  } cases[] = {
      // An unknown member before a refused value of a known one.
      {{R"({"records":[{"Nombre":5,"Nombr":"x"}]})", R"({"records":[{"Nombr":"x","Nombre":5}]})"},
       "record 1: Nombr: not a member the import knows"},
      // Of two refused values, the one of the member read first.
      {{R"({"records":[{"N_Exe":1,"Nombre":2}]})", R"({"records":[{"Nombre":2,"N_Exe":1}]})"},
       "record 1: Nombre: must be a text"},
      {{R"({"records":[{"Typo":{"Tipo_de_Programa":"x","Install":3}}]})",
        R"({"records":[{"Typo":{"Install":3,"Tipo_de_Programa":"x"}}]})"},
       "record 1: Typo.Install: must be true or false"},
      {{R"({"records":[{"Comentario":"x","Typo":[]}]})",
        R"({"records":[{"Typo":[],"Comentario":"x"}]})"},
       "record 1: Comentario: must be a list of texts"},
      // The data's own parts before its records, and a name given twice before both.
      {{R"({"records":[{"Nombre":1}],"trailing_raw":"zz"})",
        R"({"trailing_raw":"zz","records":[{"Nombre":1}]})"},
       "trailing_raw: must be a text of hexadecimal digits"},
      {{R"({"records":[{"Nombre":1}],"header":{"raw":"z"}})",
        R"({"header":{"raw":"z"},"records":[{"Nombre":1}]})"},
       "header: raw: must be a text of hexadecimal digits"},
      {{R"({"records":[{"Nombre":1}],"header":{"raw":"z"},"mine":1,"mine":2})",
        R"({"mine":1,"mine":2,"header":{"raw":"z"},"records":[{"Nombre":1}]})"},
       "mine: given twice"},
      {{R"({"mine":1,"mine":2})", R"({"mine":1,"records":{},"mine":2})"},
       "the data must be an object with a list \"records\""},
      // The record refused first in the catalog's order, not in the data's.
      {{R"({"records":[{"number":2,"Nombre":"123456789012345678901234567"},{"number":1,"N_Exe":"123456789"}]})"},
       "record 2: N_Exe: 9 characters; the editor accepts 8"},
  };
  for (const auto& one : cases) {
    for (const std::string& json : one.orders) EXPECT_EQ(refusal_of(json), one.refusal) << json;
  }
}

// Data that is no JSON is refused as such, however much of it was read and refused first, with
// the line and column (in characters) where it breaks, why, and what stands there.
TEST(KolmiCatalogJson, TextThatIsNoJsonIsRefusedAsSuchWhereverItBreaks) {
  const std::string deep = std::string(1100, '[') + std::string(1100, ']');
  const struct {
    std::string json;
    const char* refusal;
  } cases[] = {
      // In a member the import passes over.
      {R"({"records":[],"mine":tru})",
       "line 1, column 22: a word that is none of true, false and null: tru}"},
      {R"({"records":[],"mine":"a\qb"})",
       "line 1, column 22: a text with an escape that is none: \"a\\qb\"}"},
      {R"({"records":[],"header":{"Records":01}})",
       "line 1, column 35: a number written wrongly, or too large to read: 01}}"},
      // Behind a refused record, on a later line, after letters of two bytes.
      {"{\"records\":[{\"Nombre\":1},\n  {\"N_Img\":\"ñandú\", \"N_Exe\": nul}]}",
       "line 2, column 30: a word that is none of true, false and null: nul}]}"},
      {R"({"records":[{"Nombre":"a"} {"Nombre":"b"}]})",
       "line 1, column 28: a comma, colon, bracket or brace missing or out of place: "
       "{\"Nombre\":\"b\"}]}"},
      {R"({"records":[{"Nombre":x}]})",
       "line 1, column 23: no value: a value is a text, a number, an object, a list, true, false "
       "or null: x}]}"},
      {"{\"records\":[]}\n{\"records\":[]}",
       "line 2, column 1: more behind the end of the data: {\"records\":[]}"},
      {R"({"records":[]}])", "line 1, column 15: more behind the end of the data: ]"},
      {R"({"records":[],"mine":)" + deep + "}",
       "line 1, column 1045: objects and lists nested more than 1024 deep: [[[[[[[[[[[[[[[["},
      {R"({"catalogs":[{"file":"CD_D05.dat","records":[]},{"file":"x","records":[}]})",
       "line 1, column 72: a comma, colon, bracket or brace missing or out of place: }]}"},
      {R"({"records":[{"Nombre":"abc}]})",
       "line 1, column 23: a text whose closing quote is missing: \"abc}]}"},
      {"{\"records\":[{\"Nombre\":\"a\tb\x1B\"}]}",
       "line 1, column 25: a control character in a text, which must be written escaped: "
       "\\u0009b\\u001b\"}]}"},
      {R"({"records":[{"Nombre":"a"})",
       "line 1, column 27: the data ends inside an object or a list"},
      {"  \n ", "the data is empty"},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(refusal_of(one.json, "CD_D05.dat"), std::string("not JSON: ") + one.refusal)
        << one.json;
  }
}

// Each record starts from nothing: a member the record before gave is not carried over.
TEST(KolmiCatalogJson, EachRecordHoldsWhatItsOwnDataSaysAndNoMore) {
  const std::string json = R"({"records":[
    {"Nombre" : "Uno \"entre comillas\" \u00e9" , "N_Exe":"UNO.EXE", "Comentario":["a","b","c"],
     "Typo":{"Install":true,"Tipo_de_Programa":4}, "Alt_Install":{"bit_7":true},
     "method":{"digit":2,"name":"ARJ"}, "number":7, "raw":")" +
                           std::string(2 * LSJ, '0') + R"("},
    {"Nom\u0062re":"Dos", "Comentario":["d"]},
    {}
  ]})";
  std::string error;
  const auto data = data_from_json(json, &error);
  ASSERT_TRUE(data) << error;
  ASSERT_EQ(data->records.size(), 3u);
  const record_data& first = data->records[0];
  EXPECT_EQ(first.Nombre, "Uno \"entre comillas\" é");
  EXPECT_EQ(first.N_Exe, "UNO.EXE");
  EXPECT_EQ(first.Comentario, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(first.typo_flags[2], true);
  EXPECT_EQ(first.Tipo_de_Programa, 4);
  EXPECT_EQ(first.alt_install[7], true);
  EXPECT_EQ(first.method, 2);
  EXPECT_EQ(first.method_name, "ARJ");
  EXPECT_EQ(first.number, 7);
  EXPECT_EQ(first.raw, std::vector<uint8_t>(LSJ));
  const record_data& second = data->records[1];
  EXPECT_EQ(second.Nombre, "Dos");
  EXPECT_EQ(second.Comentario, std::vector<std::string>{"d"});
  for (const record_data* later : {&second, &data->records[2]}) {
    EXPECT_FALSE(later->N_Exe);
    EXPECT_FALSE(later->typo_flags[2]);
    EXPECT_FALSE(later->Tipo_de_Programa);
    EXPECT_FALSE(later->alt_install[7]);
    EXPECT_FALSE(later->method);
    EXPECT_FALSE(later->method_name);
    EXPECT_FALSE(later->number);
    EXPECT_FALSE(later->raw);
  }
  EXPECT_FALSE(data->records[2].Nombre);
  EXPECT_FALSE(data->records[2].Comentario);

  // Built as they are read, the records give the catalog of the whole data.
  catalog_builder builder({1, 5});
  read_options options;
  options.builder = &builder;
  const auto read = data_from_json(json, &error, options);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(builder.finish(*read, &error), build_catalog(*data, {1, 5}, &error));
}

// Of several catalogs, only the named one's records are read, wherever the list stands and
// whatever the data holds beside it, also records of its own read before the list.
TEST(KolmiCatalogJson, OfSeveralCatalogsTheNamedOneIsReadWhereverTheListStands) {
  const std::string catalogs =
      R"("catalogs":[{"file":"CD_D01.dat","records":[{"Nombre":"otro"}]},
                     {"records":[{"Nombre":"este"},{"Nombre":"y este"}],"file":"cd_d05.DAT"},
                     {"file":"CD_D07.dat","records":[{"Nombre":"123456789012345678901234567"}]}])";
  record_data este, y_este;
  este.Nombre = "este";
  y_este.Nombre = "y este";
  catalog_data wanted;
  wanted.records = {este, y_este};
  std::string error;
  const auto expected = build_catalog(wanted, {1, 5}, &error);
  for (const std::string& json :
       {"{" + catalogs + "}",
        R"({"records":[{"Nombre":"suyo"}],"header":{"raw":"00"},)" + catalogs + "}"}) {
    catalog_builder builder({1, 5});
    read_options options;
    options.catalog = "datos/CD_D05.dat";
    options.builder = &builder;
    const auto read = data_from_json(json, &error, options);
    ASSERT_TRUE(read) << error;
    EXPECT_FALSE(read->header_raw);
    EXPECT_EQ(builder.finish(*read, &error), expected) << json;
  }
}

// Texts are converted to code page 437 several bytes at a time; a letter outside ASCII or a
// character the editor cannot type is found wherever it stands.
TEST(KolmiCatalogJson, EveryCharacterOfATextIsConvertedWhereverItStands) {
  for (std::size_t at = 0; at < 20; ++at) {
    SCOPED_TRACE(at);
    const std::string before(at, 'a');
    record_data record;
    record.Dir_P = before + "é" + "bcdefghij";
    record.Comentario = std::vector<std::string>{before + "\x01" + "bc"};
    catalog_data data;
    data.records = {record};
    std::string error;
    EXPECT_FALSE(build_catalog(data, {1, 5}, &error));
    EXPECT_EQ(error,
              "record 1: Comentario line 1: the character U+0001 cannot be typed into the "
              "editor (code page 437, no control characters)");
    data.records[0].Comentario.reset();
    const auto bytes = build_catalog(data, {1, 5}, &error);
    ASSERT_TRUE(bytes) << error;
    const CD_FILE built = decode_record(bytes->data() + LSC);
    EXPECT_EQ(std::string(built.Dir_P), before + "\x82" + "bcdefghij");
  }
}

}  // namespace
