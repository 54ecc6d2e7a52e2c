// What a file has of its own beyond its bytes and its name, as its system keeps it: on POSIX
// systems its owner, group, mode, access control list and extended attributes; on Windows its
// attributes, its owner and its access list.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A text of what `file` has of its own: equal for two files exactly when they have the same.
std::string file_identity(const std::filesystem::path& file);

// Gives `file` what a new file in its folder never gets by itself (a mode of its own; hidden and
// system attributes and an access list of its own); false when the system refuses.
bool give_unusual_identity(const std::filesystem::path& file);

// Whether no one but its owner may read or write `file`.
bool only_its_owner_may_use(const std::filesystem::path& file);

// Makes every new file in `folder` take an access list from it that lets everyone do everything;
// false where the system gives no such thing (see the Windows form).
bool give_wide_default_access(const std::filesystem::path& folder);

}  // namespace test_support
