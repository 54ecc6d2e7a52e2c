// Two versions of a catalog compared record by record and field by field. The records are
// matched as record_matching.h tells; a field is compared by what it means: a text up to its
// terminator (the bytes behind it mean nothing), a bit, the category, the installation method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"

// A field's value as the exchanged data has it: a text (UTF-8), a number, a flag, or the method
// by its digit and its name.
struct field_value {
  enum class type { text, number, flag, method } kind;
  std::string text;    // a text; a method's name
  int64_t number = 0;  // a number; a flag's 0 or 1; a method's digit, 0 for none
};

// A value as people read it: a text between quotes with its control bytes as the screen shows
// them, digits, true or false, a method's digit with its name.
std::string value_text(const field_value& value);

struct record_field;
struct named_value {
  std::string field;  // as the exchanged data names it: "N_Install", "Comentario_4", "VerHi"
  field_value value;
  const record_field* of_record = nullptr;  // the table's entry, for a record's field
};

// The fields of a header, and of a record's bytes (LSJ), in their table's order, as they are
// compared: the method stands for its six bits, which come one by one only with `method_bits`
// (a record with more than one of them set, which no one method tells); its name follows its
// digit.
std::vector<named_value> header_values(const Cabecera& header);
std::vector<named_value> record_values(const uint8_t* record, bool method_bits);
// Whether a record has more than one method bit set.
bool has_several_methods(const uint8_t* record);

struct field_difference {
  std::string field;  // as the exchanged data names it: "N_Install", "Comentario_4", "VerHi"
  field_value before, after;
};

enum class record_change { changed, added, deleted, moved };

struct record_difference {
  record_change change;
  std::optional<int64_t> old_number,
      new_number;                        // from 1; the added has no old, the deleted no new
  std::string name;                      // Nombre (UTF-8): the old record's, or the added one's
  std::vector<field_difference> fields;  // of a changed or moved record
};

struct catalog_difference {
  std::vector<field_difference>
      header;  // the texts and version bytes; the count follows the records
  std::vector<record_difference>
      records;  // in the order of the new version, deleted ones where they stood
  bool equal() const { return header.empty() && records.empty(); }
};

// The records of each are those the header counts and the file holds whole.
catalog_difference compare_catalogs(const catalog_image& before, const catalog_image& after);

// The fields that differ between two records' bytes (LSJ each), with the method bits of either
// that has several.
std::vector<field_difference> record_differences(const uint8_t* before, const uint8_t* after);

// The records' Nombre texts, as record_matching.h matches them.
std::vector<std::string> record_names(const catalog_image& image);

// Whether two records' bytes (LSJ each) mean the same: every text and every bit alike.
bool same_meaning(const uint8_t* a, const uint8_t* b);
