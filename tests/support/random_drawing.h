// Random sequences of everything that changes what a window shows: every primitive, saved and
// restored images, texts in every style, the driver's cursor, DAC changes and fades, and
// presents in between, for the tests that compare a window with a full redraw.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace test_support {

// One random step, a present among them. The mouse must be attached and graphics mode on.
void random_drawing_step(std::mt19937& random);

// The picture a window of 640 x 480 times `scale` must show now, worked out pixel by pixel from
// the frame as shown and the DAC: 0xAARRGGBB, row by row.
std::vector<uint32_t> full_redraw(int scale);

}  // namespace test_support
