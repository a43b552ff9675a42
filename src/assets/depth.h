// SPDX-License-Identifier: MIT
#pragma once
// Depth: how a sprite is sized by its depth z. Own size at depths -1, 0 and 1, smaller
// farther away (z > 0), larger nearer (z < 0), kept about centred on its unscaled place.
// Sizes the copies of a picture made at load for every depth (assets/fast_sprite.h) and places
// them when drawn (draw/fast_draw.h); the bugs and the shots' marks have factors of their own.
// No globals.

#include <cstdint>

// With dw = w - w / |z|: the size changes by dw / size_div, the corner moves by dw / shift_div.
struct depth_scaling {
    int32_t shift_div;
    int32_t size_div;
};

// Where and how large a w by h sprite whose unscaled corner is (x, y) is drawn at depth z.
struct sprite_place {
    int32_t pos_x, pos_y;
    int32_t end_x, end_y;
};

sprite_place place_at_depth(int32_t w, int32_t h, int32_t x, int32_t y, int32_t z,
                            depth_scaling scaling);
