// Two versions of a catalog, each made from one common version, merged record by record: what
// one side changed, added, deleted or moved and the other left alone is taken; a record both
// changed, or one changed and deleted, is a conflict, named, and nothing is merged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"

struct merge_result {
  std::optional<std::vector<uint8_t>> bytes;  // the merged catalog, when nothing conflicts
  std::vector<std::string> conflicts;         // "record 3 (Doom): changed in both (ours: ...)"
};

// The merged catalog is `ours` as the editor would have left it after making `theirs`' changes
// too: its header (or theirs, where only theirs changed it) with the count of the records, the
// records, and the bytes of `ours` behind them, since the editor never shortens a file.
merge_result merge_catalogs(const catalog_image& base, const catalog_image& ours,
                            const catalog_image& theirs);
