// SPDX-License-Identifier: MIT
#pragma once
// Test support: the library without a display, the game's real assets loaded once per run,
// and helpers that drive whole frames the way the game loop does (minus the screen).

#include <allegro.h>

#include <string>

// Folder of the generated asset files (set by the build).
std::string data_dir();

// Back to a clean start of round: the four resets, no input held, mouse at (320, 240),
// the remembered mouse buttons cleared, rand() seeded with `seed`, page[0] cleared.
void reset_game(unsigned seed = 1);

// The input globals the library would keep current.
void hold_keys(std::initializer_list<int> keys);
void release_all_keys();
void set_mouse(int x, int y, int buttons);

// One frame's own work as the game loop does it (frame_work), without the display and the wait.
void run_frame();

// Palette index of a pixel of the composed frame.
int pixel(int x, int y);
