// SPDX-License-Identifier: MIT
#pragma once
// Target: the crosshair. Drawing it is also what moves the player's aim: every frame it copies
// the mouse into player.x and player.y (where the next shot starts) and settles which picture
// shows, from what lies under the aiming point and whether the magazine is empty.
//
// Globals owned here:
//   target_img   "target.dat": object k is crosshair picture k.

#include <allegro.h>

extern DATAFILE *target_img;

// Start-up, once, by load_assets.
void load_target();
// Shutdown, once, by unload_assets.
void unload_target();
// Reads the mouse once, writes player.x, player.y and player.target_status, draws the picture.
// Called by compose_frame, once per frame.
void draw_target();
