// The stroked glyphs of code page 437, taken from the Hershey sets or composed from them.
#pragma once

#include <array>
#include <optional>

#include "tools/font_builder/hershey.h"

namespace font_builder {

struct hershey_sources {
  hershey_set latin;  // simplex sans: ASCII
  hershey_set greek;  // simplex Greek, on the Latin keys (a = alpha, p = pi, ...)
  hershey_set math;   // simplex mathematical signs
};

// One entry per byte; empty for the bytes that draw nothing (below 32, 255) and for the line,
// block and shade characters, which the program draws from the character cell itself.
using code_page_glyphs = std::array<std::optional<glyph>, 256>;

code_page_glyphs compose_code_page(const hershey_sources& sources);

}  // namespace font_builder
