// The catalog file layer's side-file names and the state behind the test hooks of
// catalog_file.h (the recorder, the writes made to fail, the size of a copied block), apart from
// the order of the changes that catalog_file.cpp makes with them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalog_file.h"

// Side files, named from the catalog's real name so that each catalog has its own.
constexpr const char* NEW_CONTENT_SUFFIX = ".kolmi-new";
constexpr const char* UNDO_SUFFIX = ".kolmi-undo";

// The recorder that catalog_file_set_recorder set, or null.
catalog_write_recorder* catalog_file_recorder();

// Asks, before a write of `count` bytes at `offset`, whether catalog_file_fail_writes_after lets
// it through. When it does not, `torn_bytes` says how many of its first bytes still reach the
// file (the whole pages before its middle, as a killed process leaves them; 0 for a plain
// refusal), and the caller fails the write as a full disk.
bool catalog_file_write_allowed(int64_t offset, std::size_t count, std::size_t& torn_bytes);

// Bytes copied per read and write by catalog_file_replace.
std::size_t catalog_file_copy_block_bytes();
