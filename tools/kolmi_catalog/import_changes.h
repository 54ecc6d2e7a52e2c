// What an import changes in the catalog it replaces, record by record and field by field, so
// that no value changes without a word: the summary every import ends with, the list --dry-run
// prints, and the changes that look like a spreadsheet's own rather than the user's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"

struct field_change {
  std::string field;  // the column it has in the exchanged data, or what else it is
  std::string before, after;
  std::optional<std::string_view> reformat;  // what a spreadsheet did, when it looks like that
};

struct record_change {
  int64_t record = 0;                // in the new catalog, from 1; 0 for a record removed
  int64_t before = 0;                // in the old catalog, from 1; 0 for a record added
  std::string name;                  // its Nombre, to tell it by
  std::vector<field_change> fields;  // of a record changed
};

struct import_changes {
  int64_t records = 0;      // in the new catalog
  bool new_file = true;     // no file was there
  bool was_catalog = true;  // the file replaced was a catalog
  std::vector<record_change> changed, added, removed;
  std::size_t fields_changed = 0;
  int64_t unchanged = 0;
  bool header_changed = false;    // beyond its count of records
  bool trailing_changed = false;  // the bytes behind the last record
  bool trailing_dropped = false;  // ... which the new catalog has none of
  std::size_t trailing_before = 0;

  std::size_t reformats() const;
};

// The changes from `before` (null where no file was there) to `after`. `numbers` gives, for each
// record of `after` in its order, the number its data gave it (0 for none), which tells the
// record of `before` it was: an export numbers each record by its place.
import_changes changes_of(const catalog_image* before, const catalog_image& after,
                          const std::vector<int64_t>& numbers);

// One line a change, "record 3: Nombre: "Viejo" -> "Nuevo"", each beginning with `file`.
std::vector<std::string> change_lines(const import_changes& changes, const std::string& file);

// The one line an import ends with: records read, changed (and fields), added, removed, as they
// were; `formula_texts` formula cells read as their text.
std::string summary_line(const import_changes& changes, const std::string& file,
                         std::size_t formula_texts, bool dry_run);
