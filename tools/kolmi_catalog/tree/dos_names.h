// Names and paths as DOS reads them: a drive letter, folders split at backslashes, and each name
// at most eight characters, a dot and three more, of the characters a DOS directory may hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A path as DOS takes it apart: "D:\JUEGOS\DOOM" is drive D, from the root, JUEGOS then DOOM.
// A forward slash separates folders too, as the DOS calls take it; "." and empty parts between
// two separators stay in the parts, for dos_name_fault to name.
struct dos_path {
  std::optional<char> drive;  // upper case
  bool from_root = false;     // starts with a separator
  std::vector<std::string> parts;
};
dos_path parse_dos_path(std::string_view text);
// The path written back as DOS writes it, with backslashes.
std::string dos_path_text(const dos_path& path);

// Why DOS cannot hold `name` as one entry of a folder (code page 437 bytes), or nothing when it
// can: more than 8 characters before the dot or 3 after it, a second dot, an empty name, a
// character DOS refuses in names, or a name DOS keeps for a device (CON, NUL, LPT1, ...).
std::optional<std::string> dos_name_fault(std::string_view name);
