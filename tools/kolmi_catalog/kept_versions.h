// Keeping in the user's store (catalog/kept_store.h) every catalog the tool replaces, whole, as
// a version with its time, so that an import, a repair or a restore can be undone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "catalog/kept_store.h"

// Where the tool keeps what it replaces: nullopt keeps nothing.
using kept_store_choice = std::optional<kept_store_place>;

// The catalog's full path as the store names it: its folder with every link resolved, and its
// own name as given.
std::string full_catalog_path(const std::string& path);

// Keeps the present content of the owned catalog `file` before `replaced_by` ("import",
// "repair", "restore") puts `new_bytes` in its place; a catalog that holds those bytes already
// loses nothing and is not kept. When it cannot be kept a warning says so on standard error, and
// the replacement goes on, as the editor's deletions do. The store is then brought within its
// limit.
void keep_before_replacing(catalog_file* file, const kept_store_choice& store,
                           const std::string& replaced_by, const std::vector<uint8_t>& new_bytes);
