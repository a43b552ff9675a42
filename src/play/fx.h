// SPDX-License-Identifier: MIT
#pragma once
// Fx: the explosions a bite leaves. Each steps through the pictures of "fx.dat" one per frame
// and then stays on its last picture until the round ends; draw_fx (draw/fx_sprite.h) draws
// them.
//
// Globals owned here:
//   fx, cnt_fx   live effects are fx[0 .. cnt_fx - 1], oldest first; none leaves in a round.
//   fx_img       "fx.dat": object k is animation picture k.
//   fast_fx      fast copies of fx_img's pictures, made by load_fx(); what effects are drawn
//                from.

#include "assets/asset_table.h"
#include "assets/fast_sprite.h"

#include <allegro.h>

#include <cstdint>

constexpr int FX_RECORDS = 200;
constexpr int32_t MAX_FX = 100; // effects in use at once
constexpr int32_t FX_KIND_EXPLOSION = 1;

struct tag_fx {
    int32_t x, y;    // top-left of the sprite
    int32_t num;     // picture shown
    int32_t end_num; // last picture
    int32_t type;    // always 0
};

extern tag_fx fx[FX_RECORDS];
extern int32_t cnt_fx;
extern DATAFILE *fx_img;
extern tag_fast_sprite fast_fx[FX_OBJECTS];

// Start-up, once, by load_assets: "fx.dat" and its fast copies.
void load_fx();
// Shutdown, once, by unload_assets: the fast copies and "fx.dat" released.
void unload_fx();
// The fast copies made afresh from whatever fx_img holds. Called by load_fx(), and by tests
// that put other art there.
void convert_fx_img();
// Every effect leaves the field. Called by begin_round, every round.
void init_fx();
// A new effect of kind `num` with its top-left corner at (x, y); only kind 1 exists, and a
// full table takes nothing. Called by the bugs' update when a bug bites.
void add_fx(int32_t num, int32_t x, int32_t y);
// Every effect one picture on, up to its last; a bite's new effect already shows picture 1 in
// the frame of the bite. Called by the frame update, once per frame.
void process_fx();
