// SPDX-License-Identifier: MIT
#pragma once
// Asset table: the ten files the game reads at start-up, and inside each the objects that the
// modules draw by, with the sizes and aiming points the game relies on. The asset generator in
// tools/ builds the files from the same numbers. No globals.

#include <cstdint>

// File names, in the order in which start-up reads them.
constexpr const char *LOGO_FILE = "logo.pcx";
constexpr const char *BACK_FILE = "back.pcx";
constexpr const char *TARGET_FILE = "target.dat";
constexpr const char *ENEMY_FILE = "enemy.dat";
constexpr const char *DISP_FILE = "disp.dat";
constexpr const char *FX_FILE = "fx.dat";
constexpr const char *RELOAD_FILE = "reload.wav";
constexpr const char *FIRE_FILE = "fire.wav";
constexpr const char *DEAD_FILE = "dead.wav";
constexpr const char *FALL_FILE = "fall.wav";
constexpr const char *ASSET_FILES[] = {LOGO_FILE, BACK_FILE,   TARGET_FILE, ENEMY_FILE, DISP_FILE,
                                       FX_FILE,   RELOAD_FILE, FIRE_FILE,   DEAD_FILE,  FALL_FILE};

// "target.dat": the crosshair pictures, chosen by player.target_status.
constexpr int32_t TARGET_PLAIN = 0;
constexpr int32_t TARGET_OVER_ENEMY = 1;
constexpr int32_t TARGET_EMPTY = 2;
constexpr int32_t TARGET_EXTRA = 3;
constexpr int TARGET_OBJECTS = 4;
// The aiming point inside every crosshair picture: it sits on the mouse position.
constexpr int32_t TARGET_AIM_X = 15;
constexpr int32_t TARGET_AIM_Y = 35;

// "enemy.dat": two frames per animation row, in row order (front, falling, side).
constexpr int ENEMY_OBJECTS = 6;
constexpr int32_t ENEMY_W = 50;
constexpr int32_t ENEMY_H = 60;

// "disp.dat": the shot mark and the status display. Objects 2 to 12 only keep the places.
constexpr int DISP_MARK = 0;
constexpr int DISP_AMMO = 1;
constexpr int DISP_EMPTY = 13;
constexpr int DISP_HEART = 14;
constexpr int DISP_OBJECTS = 15;
constexpr int32_t MARK_SIZE = 30;
// The shot's aiming point, from the mark's unscaled top-left corner.
constexpr int32_t MARK_AIM = 15;

// "fx.dat": picture 0 is never shown, 1 to 4 animate, 5 stays on the field.
constexpr int FX_OBJECTS = 6;
constexpr int32_t FX_LAST_PICTURE = 5;
// An explosion's top-left corner, from the biting bug's position.
constexpr int32_t FX_OFFSET_X = 45;
constexpr int32_t FX_OFFSET_Y = 40;
