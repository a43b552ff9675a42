// SPDX-License-Identifier: MIT
#pragma once
// Weapon sprites: every shot's mark drawn into the frame, its size showing its depth. Reads the
// shots (play/weapon.h); no globals of its own.
//
// Writes the game's records: the rules test a shot where its mark is drawn, so draw_weapon runs
// each shot's hit test (hit_test_weapon), which takes hit points from the bugs it meets.

// For each shot, oldest first, its hit test, then its mark scaled by depth. Called by
// compose_frame, once per frame, after the bugs and before the crosshair.
void draw_weapon();
