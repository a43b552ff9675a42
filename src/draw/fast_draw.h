// SPDX-License-Identifier: MIT
#pragma once
// Fast drawing: the pictures' fast copies (assets/fast_sprite.h) put into a frame, pixel for
// pixel as the library's draw_sprite and stretch_sprite would put their source picture. Owns
// no globals; changes nothing but the bitmap drawn into.

#include "assets/depth.h"
#include "assets/fast_sprite.h"

#include <allegro.h>

#include <cstdint>

// Draws the sprite masked into dest: unscaled at depth 0, stretched at any other depth, by the
// library's own calls. The pictures without copies for a depth, and the review sheets.
void draw_at_depth(BITMAP *dest, BITMAP *sprite, int32_t x, int32_t y, int32_t z,
                   depth_scaling scaling);
// draw_sprite(dest, fast.source, x, y) into an 8-bit memory bitmap. Called by the crosshair,
// the status display and the explosions, for each picture they draw.
void draw_fast(BITMAP *dest, const tag_fast_sprite &fast, int32_t x, int32_t y);
// draw_at_depth(dest, fast.source, x, y, z, fast.scaling), from the copy for depth z; at a
// depth without a copy, by the library's call. Called by the bugs' drawing and the shots' marks.
void draw_fast_at_depth(BITMAP *dest, const tag_fast_sprite &fast, int32_t x, int32_t y, int32_t z);
