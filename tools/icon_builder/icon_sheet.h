// The picture of the icon file: where each piece of art lies in it.
#pragma once

#include <filesystem>

#include "tools/icon_builder/art_files.h"

namespace icon_builder {

constexpr int SHEET_WIDTH = 320;
constexpr int SHEET_HEIGHT = 200;

// The whole picture: every area filled from its grid, the rest in the bevel shadow colour.
indexed_picture assemble_sheet(const std::filesystem::path& assets, const palette_file& palette);

}  // namespace icon_builder
