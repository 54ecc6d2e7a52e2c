// kolmi-catalog deleted and restore: what the user's store of deleted records and replaced
// catalogs holds, its limit, and bringing an entry back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/kept_versions.h"

struct deleted_options {
  std::vector<std::string> catalogs;  // only the entries of these; none: all of them
  bool purge = false;                 // remove the entries instead of listing them
  std::optional<int64_t> keep_days;   // a new limit for the store
  std::optional<int64_t> keep_megabytes;
};
// Lists the entries, newest first, one a line: id, time, catalog, record number, name; or sets
// the store's limit, or purges it.
int deleted_command(const kept_store_choice& store, const deleted_options& options);

struct restore_options {
  std::string id;
  std::optional<std::string> into;  // else the catalog the entry came from
  std::optional<int64_t> at;        // the record's number; else the one it had
};
// Puts a deleted record back into a catalog, or a replaced catalog's version in place of the
// catalog, and takes the entry out of the store.
int restore_command(const kept_store_choice& store, const restore_options& options);
