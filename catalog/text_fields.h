// The text fields of a program record where they lie in its 1259 bytes, with the most characters
// the editor's line input takes into each: what check looks at and repair mends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct text_field {
  std::string name;          // "Nombre", ..., "comment line 32"
  std::size_t offset;        // in the record's bytes
  std::size_t width;         // the field's bytes, its terminator included
  std::size_t editor_limit;  // the most characters the editor's line input takes
};

// The five text fields in the order they lie in the record, then the 32 comment lines; all from
// the record's table of fields (record_fields.h).
const std::vector<text_field>& record_text_fields();
