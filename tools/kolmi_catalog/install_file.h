// Writing catalogs from the tool, through the catalog file layer: a catalog is written only while
// this process owns it, so no editor can be writing into it at the same time, and a new content
// takes its place whole, durable, keeping the old file's owner, group and mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "tools/kolmi_catalog/kept_versions.h"

// Owns the existing catalog `path` for a change; null and *error (naming the file and the
// program that holds it, or the system's reason) when it cannot be had. Leftovers of a change an
// earlier owner could not finish are finished or removed first.
catalog_file* own_catalog(const std::string& path, std::string* error);

// What a refused open means for the user, beginning with the file's name.
std::string open_refusal_text(const std::string& path, const catalog_open_result& refused);

// Puts `bytes` in place as the catalog `target`. A new target appears whole or not at all; an
// existing one is replaced only when `replace` is set, and only while no other program has it,
// after its content is kept in `store` as replaced by `replaced_by`. False and *error when
// anything fails; the target is then as it was.
bool install_catalog_file(const std::string& target, const std::vector<uint8_t>& bytes,
                          bool replace, std::string* error, const kept_store_choice& store = {},
                          const std::string& replaced_by = {});

// Replaces the content of the owned `file` by `bytes`; false and *error when it fails, the file
// then as it was.
bool replace_catalog_content(catalog_file* file, const std::vector<uint8_t>& bytes,
                             std::string* error);
