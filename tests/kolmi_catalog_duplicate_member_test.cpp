// A member given twice in JSON data would keep one value and drop the other unseen: the import
// refuses such data and names the record and the member.
#include <gtest/gtest.h>

#include "tools/kolmi_catalog/exchange/exchange.h"

TEST(KolmiCatalogJson, AMemberGivenTwiceIsRefusedNamingRecordAndMember) {
  const struct {
    const char* json;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {R"({"records":[{"Nombre":"a","Nombre":"b"}]})", "record 1: Nombre: given twice"},
      {R"({"records":[{}, {"Typo":{"Install":true,"Ejecutable":true,"Install":false}}]})",
       "record 2: Typo.Install: given twice"},
      {R"({"records":[{"Comentario":["x"]}, {}, {"method":{"digit":1,"digit":2}}]})",
       "record 3: method.digit: given twice"},
      {R"({"header":{"raw":"00","raw":"11"},"records":[]})", "header.raw: given twice"},
      {R"({"records":[],"records":[{}]})", "records: given twice"},
      {R"({"records":[{"N_Exe":"A.EXE","N_Exe":"B.EXE"}]})", "record 1: N_Exe: given twice"},
      {R"({"records":[{"Nombre":"a"},{"Nombre":"b","N_Exe":"a"}],"other":{"Nombre":1}})", ""},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.json);
    std::string error;
    const bool read = data_from_json(one.json, &error).has_value();
    EXPECT_EQ(read ? "" : error, one.refusal);
  }
}
