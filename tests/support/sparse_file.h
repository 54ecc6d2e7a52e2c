// Files of terabytes that take no room: their length is set without writing the bytes between.
#pragma once

#include <cstdint>
#include <filesystem>

namespace test_support {

// Makes the existing file `path` `length` bytes long, the added bytes holes that read as zeros;
// false when the file system keeps no such file.
bool grow_sparse(const std::filesystem::path& path, std::uintmax_t length);

}  // namespace test_support
