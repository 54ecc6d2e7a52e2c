// Which record of one version of a catalog is which record of another. Records are matched by
// their names in the order both versions keep (an insertion leaves every other record matched),
// then by name where a record moved, then by place among what is left between two matched
// records (a record whose name was changed where it stands).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct record_matching {
  std::vector<std::optional<std::size_t>> new_of_old;  // each old record's new index, if any
  std::vector<std::optional<std::size_t>> old_of_new;
  std::vector<bool> moved;  // by old index: matched by name across records that stayed
};

// The names are the records' Nombre texts, in their files' order.
record_matching match_records(const std::vector<std::string>& old_names,
                              const std::vector<std::string>& new_names);
