// The text fields of a program record, where they lie and how long they may be.
#include "catalog/text_fields.h"

#include <algorithm>

#include "catalog/record_fields.h"

namespace {

std::vector<text_field> make_text_fields() {
  std::vector<text_field> fields;
  for (const record_field& field : RECORD_FIELDS) {
    if (field.kind == field_kind::text)
      fields.push_back({std::string(field.name), field.offset, field.width, field.most});
  }
  // In the order they lie in the record, as check and repair name them.
  std::sort(fields.begin(), fields.end(),
            [](const text_field& a, const text_field& b) { return a.offset < b.offset; });
  const record_field& comment = record_field_of(field_id::Comentario);
  for (std::size_t line = 0; line < COMMENT_LINES; ++line)
    fields.push_back({"comment line " + std::to_string(line + 1),
                      comment.offset + line * comment.width, comment.width, comment.most});
  return fields;
}

}  // namespace

const std::vector<text_field>& record_text_fields() {
  static const std::vector<text_field> fields = make_text_fields();
  return fields;
}
