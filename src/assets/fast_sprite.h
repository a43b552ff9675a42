// SPDX-License-Identifier: MIT
#pragma once
// Fast sprites: pictures converted once, at load, into forms that draw pixel for pixel what
// the library's draw_sprite and stretch_sprite draw (colour 0 see-through), for less. A
// picture drawn by depth gets one copy per depth it can be drawn at, each made by
// stretch_sprite itself, so it holds exactly the pixels stretch_sprite would draw. The library
// clips a stretched sprite as if it had drawn it whole and cut it at the edges, so a copy is
// drawn clipped the same way.
//
// Each copy takes one of two forms, whichever costs less to draw for its picture:
//   runs     the library's run-length sprite: one step per run of see-through or opaque
//            pixels. Cheapest for pictures of few, long runs.
//   blocks   16 pixels at a time under a mask of their opaque ones, see-through blocks left
//            out: one step per block, however many runs it holds. Cheapest for pictures of many
//            short runs (the scorch marks, the speckled explosions).
//
// The pictures are loaded assets, so their records live here, below the game: each module that
// owns a data file converts its own pictures in its load into records of its own
// (tag_fast_sprite) and frees them in its unload; the drawing (draw/fast_draw.h) draws from
// them. Owns no globals.

#include "assets/depth.h"

#include <allegro.h>

#include <cstdint>

// The depths anything is drawn at: a new shot's mark at -7, bugs from -6, both up to 10.
constexpr int32_t NEAREST_DRAWN_DEPTH = -7;
constexpr int32_t FARTHEST_DRAWN_DEPTH = 10;
constexpr int DEPTH_SLOTS = FARTHEST_DRAWN_DEPTH - NEAREST_DRAWN_DEPTH + 1;
constexpr int BLOCK_PIXELS = 16;

// A row's blocks: `column` from the copy's left edge, the pixels with colour 0 where the mask
// is 0, and the mask, 0xff over every opaque pixel.
struct fast_block {
    int32_t column;
    uint8_t pixels[BLOCK_PIXELS];
    uint8_t mask[BLOCK_PIXELS];
};

// One picture at one size, in one of the two forms (the other is null).
struct fast_copy {
    int32_t w, h;
    RLE_SPRITE *runs;
    fast_block *blocks; // every row's blocks, row after row
    int32_t *row_start; // row r's blocks are blocks[row_start[r] .. row_start[r + 1] - 1]
};

struct tag_fast_sprite {
    BITMAP *source;                  // the picture the copies were made from; null when empty
    depth_scaling scaling;           // what the copies by depth were sized with
    fast_copy plain;                 // as draw_sprite draws it
    fast_copy at_depth[DEPTH_SLOTS]; // as draw_at_depth draws it; none for unscaled pictures
};

// What an object index beyond a set finds: an empty record, which draws nothing.
inline constexpr tag_fast_sprite NO_FAST_SPRITE{};

template <int N> const tag_fast_sprite &fast_entry(const tag_fast_sprite (&set)[N], int32_t k) {
    return k >= 0 && k < N ? set[k] : NO_FAST_SPRITE;
}

// The copies of `picture` as draw_sprite draws it; an empty record when it is not a 256-colour
// bitmap. Whatever the record held before is freed first. Called by the modules' loads.
void make_fast_sprite(tag_fast_sprite &fast, BITMAP *picture);
// The same, and one copy per drawn depth as draw_at_depth draws it with `scaling`.
void make_fast_sprite_by_depth(tag_fast_sprite &fast, BITMAP *picture, depth_scaling scaling);
// Every copy freed, the record empty. Called by the modules' unloads.
void free_fast_sprite(tag_fast_sprite &fast);
// Record k of the set made from object k of `file`, unscaled, for every object up to the set's
// size or the file's end; objects that are no bitmaps, and records beyond the file, stay empty.
void make_fast_objects(tag_fast_sprite *set, int count, const DATAFILE *file);
void free_fast_objects(tag_fast_sprite *set, int count);
template <int N> void make_fast_set(tag_fast_sprite (&set)[N], const DATAFILE *file) {
    make_fast_objects(set, N, file);
}
template <int N> void free_fast_set(tag_fast_sprite (&set)[N]) {
    free_fast_objects(set, N);
}
