// SPDX-License-Identifier: MIT
#pragma once
// Disp: the status display over the play field. One cartridge per shot left, a reload
// picture while the magazine is empty, one heart per hit point, the kill bar towards the
// next level and the level bar. Drawn from the player record alone; keeps no state.
//
// Globals owned here:
//   disp_img    "disp.dat": the shot mark (drawn by the shots) and the display's pictures.
//   fast_disp   fast copies of disp_img's pictures, made by load_disp(); the shot mark's also
//               at every depth (MARK_SCALING). What the display and the marks are drawn from.

#include "assets/asset_table.h"
#include "assets/depth.h"
#include "assets/fast_sprite.h"

#include <allegro.h>

#include <cstdint>

// Where the pieces go, in pixels of the frame.
constexpr int32_t AMMO_ROW_Y = 430;
constexpr int32_t AMMO_STEP = 21;
constexpr int32_t HEART_ROW_X = 350;
constexpr int32_t HEART_ROW_Y = 430;
constexpr int32_t HEART_STEP = 10;
constexpr int32_t EMPTY_PICTURE_X = 280;
constexpr int32_t EMPTY_PICTURE_Y = 200;
constexpr int32_t BAR_UNIT = 10; // pixels per kill and per level
constexpr int32_t KILL_BAR_TOP = 0;
constexpr int32_t LEVEL_BAR_TOP = 22;
constexpr int32_t BAR_HEIGHT = 21; // rows, both edges included
constexpr int32_t BAR_SHADE_ROWS = 4;
// The shots' marks change size faster with depth than bugs do: half size far away, 1.5 times
// near.
constexpr depth_scaling MARK_SCALING = {4, 2};

extern DATAFILE *disp_img;
extern tag_fast_sprite fast_disp[DISP_OBJECTS];

// Start-up, once, by load_assets: "disp.dat" and its fast copies.
void load_disp();
// Shutdown, once, by unload_assets: the fast copies and "disp.dat" released.
void unload_disp();
// The fast copies made afresh from whatever disp_img holds. Called by load_disp(), and by
// tests that put other art there.
void convert_disp_img();
// The whole display into page[0], over everything else. Called by compose_frame, once per
// frame.
void draw_disp();
