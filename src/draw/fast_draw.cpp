// SPDX-License-Identifier: MIT
// Fast drawing: the fast copies put into a frame, and the library's drawing by depth.
#include "draw/fast_draw.h"

#include <algorithm>
#include <cstring>

// Sixteen pixels in one register: the compiler's vector type, so a block is merged in a few
// instructions on any processor it builds for.
using pixel_block = uint8_t __attribute__((vector_size(BLOCK_PIXELS)));

namespace {

bool made(const fast_copy &copy) {
    return copy.runs != nullptr || copy.blocks != nullptr;
}

void put_block(uint8_t *at, const fast_block &block) {
    pixel_block frame;
    pixel_block pixels;
    pixel_block mask;
    std::memcpy(&frame, at, sizeof frame);
    std::memcpy(&pixels, block.pixels, sizeof pixels);
    std::memcpy(&mask, block.mask, sizeof mask);
    frame = (frame & ~mask) | pixels;
    std::memcpy(at, &frame, sizeof frame);
}

// A block across a clipping edge, pixel by pixel.
void put_clipped_block(uint8_t *row, int32_t x, const fast_block &block, int32_t left,
                       int32_t right) {
    int32_t from = std::max(0, left - x);
    int32_t to = std::min(BLOCK_PIXELS, right - x);
    for (int32_t i = from; i < to; i++) {
        if (block.mask[i] != 0) {
            row[x + i] = block.pixels[i];
        }
    }
}

struct clip_box {
    int32_t left, top, right, bottom; // right and bottom just outside
};

clip_box clip_of(const BITMAP *dest) {
    if (dest->clip == 0) {
        return {0, 0, dest->w, dest->h};
    }
    return {dest->cl, dest->ct, dest->cr, dest->cb};
}

void draw_blocks(BITMAP *dest, const fast_copy &copy, int32_t x, int32_t y) {
    clip_box clip = clip_of(dest);
    if (x >= clip.right || x + copy.w <= clip.left) {
        return;
    }
    int32_t first = std::max(0, clip.top - y);
    int32_t last = std::min(copy.h, clip.bottom - y);
    for (int32_t r = first; r < last; r++) {
        uint8_t *row = dest->line[y + r];
        for (int32_t i = copy.row_start[r]; i < copy.row_start[r + 1]; i++) {
            const fast_block &block = copy.blocks[i];
            int32_t at = x + block.column;
            if (at >= clip.left && at + BLOCK_PIXELS <= clip.right) {
                put_block(row + at, block);
            } else {
                put_clipped_block(row, at, block, clip.left, clip.right);
            }
        }
    }
}

void draw_copy(BITMAP *dest, const fast_copy &copy, int32_t x, int32_t y) {
    if (copy.runs != nullptr) {
        draw_rle_sprite(dest, copy.runs, x, y);
    } else if (copy.blocks != nullptr) {
        draw_blocks(dest, copy, x, y);
    }
}

} // namespace

void draw_at_depth(BITMAP *dest, BITMAP *sprite, int32_t x, int32_t y, int32_t z,
                   depth_scaling scaling) {
    // Depth 0 takes the unscaled path, so the sizing never divides by zero.
    if (z == 0) {
        draw_sprite(dest, sprite, x, y);
        return;
    }
    sprite_place place = place_at_depth(sprite->w, sprite->h, x, y, z, scaling);
    stretch_sprite(dest, sprite, place.pos_x, place.pos_y, place.end_x, place.end_y);
}

void draw_fast(BITMAP *dest, const tag_fast_sprite &fast, int32_t x, int32_t y) {
    draw_copy(dest, fast.plain, x, y);
}

void draw_fast_at_depth(BITMAP *dest, const tag_fast_sprite &fast, int32_t x, int32_t y,
                        int32_t z) {
    if (z == 0) {
        draw_fast(dest, fast, x, y);
        return;
    }
    bool in_range = z >= NEAREST_DRAWN_DEPTH && z <= FARTHEST_DRAWN_DEPTH;
    if (in_range && made(fast.at_depth[z - NEAREST_DRAWN_DEPTH])) {
        sprite_place place = place_at_depth(fast.source->w, fast.source->h, x, y, z, fast.scaling);
        draw_copy(dest, fast.at_depth[z - NEAREST_DRAWN_DEPTH], place.pos_x, place.pos_y);
        return;
    }
    if (fast.source != nullptr && fast.scaling.size_div != 0) {
        draw_at_depth(dest, fast.source, x, y, z, fast.scaling);
    }
}
