// The colours the layout tool draws with: the program's palette, entries 240 to 255 from the
// icon file, every entry below 240 black.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using dac_table = std::array<uint8_t, 768>;  // 256 x red, green, blue, each 0..63

// The interface colours the icon file of this project carries, built in for drawing without one.
dac_table built_in_interface_palette();

// Entries 240 to 255 from an icon file, read the way the program reads them: the pixel data
// decoded row by row, the palette marker after the last pixel skipped, the 8-bit values shifted
// to the DAC's 6 bits, and bytes past the end of the file counted as 255. Empty, with *error
// set, when the file cannot be opened or does not start with the PCX manufacturer byte.
std::optional<dac_table> icon_file_palette(const std::string& path, std::string* error);
