// What a file has of its own beyond its bytes and its name, as its system keeps it: on POSIX
// systems its owner, group and mode; on Windows its attributes, its owner and its access list.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A text of what `file` has of its own: equal for two files exactly when they have the same.
std::string file_identity(const std::filesystem::path& file);

// Gives `file` what a new file in its folder never gets by itself (a mode of its own; hidden and
// system attributes and an access list of its own); false when the system refuses.
bool give_unusual_identity(const std::filesystem::path& file);

}  // namespace test_support
