// The picture of the icon file: where each piece of art lies in it.
#pragma once

#include <filesystem>
#include <span>

#include "tools/icon_builder/art_files.h"

namespace icon_builder {

constexpr int SHEET_WIDTH = 320;
constexpr int SHEET_HEIGHT = 200;

struct sheet_area {
  const char* art;  // the grid file, relative to the assets folder
  int left, top, width, height;
  // The program reads the category-button images bottom-right first onto the screen, so they
  // are stored turned by a half turn; their grids are drawn the way the screen shows them.
  bool half_turn;
};

std::span<const sheet_area> sheet_areas();

// The whole picture: every area filled from its grid, the rest in the bevel shadow colour.
indexed_picture assemble_sheet(const std::filesystem::path& assets, const palette_file& palette);

}  // namespace icon_builder
