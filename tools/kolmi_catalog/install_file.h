// Puts a new catalog in place without ever leaving a half-written or truncated file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `bytes` to a temporary file in the target's folder, makes it durable and renames it
// into place. An existing target is replaced only when `replace` is set. False and *error when
// anything fails; the target is then as it was.
bool install_catalog_file(const std::string& target, const std::vector<uint8_t>& bytes,
                          bool replace, std::string* error);
