// Reading back what a snapshot step of a script showed, as palette indices: the DAC is loaded
// with one distinct colour per index, so the PNG's colours name the indices again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace screen_capture {

// A whole screen of palette indices, row after row.
using screen_copy = std::vector<uint8_t>;

void load_identifying_dac();

// The indices of a snapshot taken under load_identifying_dac; empty when it cannot be read or
// is not a whole screen.
screen_copy indices_of_snapshot(const std::string& path);

int pixel_of(const screen_copy& indices, int x, int y);

}  // namespace screen_capture
