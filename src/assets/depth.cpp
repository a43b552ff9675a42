// SPDX-License-Identifier: MIT
// Depth: sizing sprites by depth.
#include "assets/depth.h"

#include <cstdlib>

sprite_place place_at_depth(int32_t w, int32_t h, int32_t x, int32_t y, int32_t z,
                            depth_scaling scaling) {
    int32_t dw = w - w / std::abs(z);
    int32_t dh = h - h / std::abs(z);
    // Farther shrinks, nearer grows, by the same amounts.
    int32_t sign = z > 0 ? 1 : -1;
    return {x + sign * (dw / scaling.shift_div), y + sign * (dh / scaling.shift_div),
            w - sign * (dw / scaling.size_div), h - sign * (dh / scaling.size_div)};
}
