// SPDX-License-Identifier: MIT
#pragma once
// Target: the crosshair. Drawing it is also what moves the player's aim: every frame it copies
// the mouse into player.x and player.y (where the next shot starts) and settles which picture
// shows, from what lies under the aiming point and whether the magazine is empty.
//
// Writes the game's records: the rules move the aim where the crosshair is drawn, so
// draw_target writes player.x, player.y and player.target_status (play/player.h).
//
// Globals owned here:
//   target_img    "target.dat": object k is crosshair picture k.
//   fast_target   fast copies of target_img's pictures, made by load_target(); what the
//                 crosshair is drawn from.

#include "assets/asset_table.h"
#include "assets/fast_sprite.h"

#include <allegro.h>

extern DATAFILE *target_img;
extern tag_fast_sprite fast_target[TARGET_OBJECTS];

// Start-up, once, by load_assets: "target.dat" and its fast copies.
void load_target();
// Shutdown, once, by unload_assets: the fast copies and "target.dat" released.
void unload_target();
// The fast copies made afresh from whatever target_img holds. Called by load_target(), and by
// tests that put other art there.
void convert_target_img();
// Reads the mouse once, writes player.x, player.y and player.target_status, draws the picture.
// Called by compose_frame, once per frame.
void draw_target();
