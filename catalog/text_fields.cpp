// The text fields of a program record, where they lie and how long they may be.
#include "catalog/text_fields.h"

#include "catalog/header_and_record.h"

namespace {

constexpr std::size_t COMMENT_EDITOR_LIMIT = 35;

// The fields lie in the record's bytes where they lie in CD_FILE, which is packed to the file's
// layout.
std::vector<text_field> make_text_fields() {
  std::vector<text_field> fields = {
      {"Nombre", offsetof(CD_FILE, Nombre), sizeof(CD_FILE::Nombre), 26},
      {"N_Img", offsetof(CD_FILE, N_Img), sizeof(CD_FILE::N_Img), 8},
      {"Dir_P", offsetof(CD_FILE, Dir_P), sizeof(CD_FILE::Dir_P), 40},
      {"N_Install", offsetof(CD_FILE, N_Install), sizeof(CD_FILE::N_Install), 8},
      {"N_Exe", offsetof(CD_FILE, N_Exe), sizeof(CD_FILE::N_Exe), 8},
  };
  for (std::size_t line = 0; line < COMMENT_LINES; ++line)
    fields.push_back({"comment line " + std::to_string(line + 1),
                      offsetof(CD_FILE, Comentario) + line * COMMENT_LINE_BYTES, COMMENT_LINE_BYTES,
                      COMMENT_EDITOR_LIMIT});
  return fields;
}

}  // namespace

const std::vector<text_field>& record_text_fields() {
  static const std::vector<text_field> fields = make_text_fields();
  return fields;
}
