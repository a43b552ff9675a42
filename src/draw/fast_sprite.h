// SPDX-License-Identifier: MIT
#pragma once
// Fast sprites: every picture the frame draws, converted once at start-up to the library's
// run-length sprites, which draw pixel for pixel like draw_sprite (colour 0 see-through) but
// pass over each see-through run at once instead of testing every pixel. A picture drawn by
// depth gets one converted copy per depth it can be drawn at, each made by stretch_sprite
// itself, so it holds exactly the pixels stretch_sprite would draw.
//
// The library clips a stretched sprite as if it had drawn it whole and cut it at the edges,
// so a copy is drawn clipped the same way. A draw whose picture is not the one a copy was
// made from (the data file's handle points elsewhere, or the copies are unloaded), or at a
// depth without a copy, takes the library's own call instead.
//
// Globals owned here, one record per object of the data file, filled by load_fast_sprites():
//   fast_bug      "enemy.dat", unscaled and at every depth (BUG_SCALING).
//   fast_target   "target.dat", unscaled.
//   fast_disp     "disp.dat", unscaled; its shot mark also at every depth (MARK_SCALING).
//   fast_fx       "fx.dat", unscaled.

#include "assets/assets.h"
#include "draw/depth.h"

#include <allegro.h>

#include <cstdint>

// The depths anything is drawn at: a new shot's mark at -7, bugs from -6, both up to 10.
constexpr int32_t NEAREST_DRAWN_DEPTH = -7;
constexpr int32_t FARTHEST_DRAWN_DEPTH = 10;
constexpr int DEPTH_SLOTS = FARTHEST_DRAWN_DEPTH - NEAREST_DRAWN_DEPTH + 1;

struct tag_fast_sprite {
    const BITMAP *source;              // the picture the copies were made from
    RLE_SPRITE *plain;                 // as draw_sprite draws it
    depth_scaling scaling;             // what the copies by depth were sized with
    RLE_SPRITE *at_depth[DEPTH_SLOTS]; // as draw_at_depth draws it; none for unscaled pictures
};

// What an object index beyond a table finds: no copies, so the library's call draws it.
inline constexpr tag_fast_sprite NO_FAST_SPRITE{};

template <int N> const tag_fast_sprite &fast_entry(const tag_fast_sprite (&set)[N], int32_t k) {
    return k >= 0 && k < N ? set[k] : NO_FAST_SPRITE;
}

extern tag_fast_sprite fast_bug[ENEMY_OBJECTS];
extern tag_fast_sprite fast_target[TARGET_OBJECTS];
extern tag_fast_sprite fast_disp[DISP_OBJECTS];
extern tag_fast_sprite fast_fx[FX_OBJECTS];

// Start-up, once, by load_assets after the four data files are loaded; a second call makes
// the copies afresh.
void load_fast_sprites();
// Shutdown, by unload_assets before the data files are released: every copy freed, every
// record emptied, so later draws take the library's calls.
void unload_fast_sprites();

// draw_sprite(dest, sprite, x, y), through the copy when it was made from `sprite`. Called
// by the crosshair, the status display and the explosions, for each picture they draw.
void draw_fast(BITMAP *dest, const tag_fast_sprite &fast, BITMAP *sprite, int32_t x, int32_t y);
// draw_at_depth(dest, sprite, x, y, z, scaling), through the copy for depth z when there is
// one made from `sprite` with the same scaling. Called by the bugs' drawing and the shots'
// marks.
void draw_fast_at_depth(BITMAP *dest, const tag_fast_sprite &fast, BITMAP *sprite, int32_t x,
                        int32_t y, int32_t z, depth_scaling scaling);
