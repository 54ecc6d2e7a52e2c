// A catalog difference written out: as lines for people, one a change; as CSV and JSON for
// programs, with the values as the exports write them.
#pragma once

#include <string>

#include "tools/kolmi_catalog/versions/catalog_diff.h"

// "record 3 (Doom): N_Install: "DOOM" -> "DOOM2"", "record 5 (Quake): added", ...
std::string difference_text(const catalog_difference& difference);
// Columns change, old_number, new_number, name, field, old, new: a row a field that differs, or
// one for a record added, deleted or moved as it was.
std::string difference_csv(const catalog_difference& difference);
// {"old": FILE, "new": FILE, "equal": ..., "header": [...], "records": [...]}.
std::string difference_json(const catalog_difference& difference, const std::string& old_file,
                            const std::string& new_file);
