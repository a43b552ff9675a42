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

// Start-up, once, after the background and before the bugs' file.
void load_target();
// Shutdown, once, first of the releases.
void unload_target();
// Reads the mouse once, writes player.x, player.y and player.target_status, draws the picture.
// Called by the composition after draw_weapon and before draw_fx.
void draw_target();
