// SPDX-License-Identifier: MIT
#pragma once
// Lettering: words in the library's own 8x8 font, drawn at a whole multiple of its size so
// that every pixel of a letter is a clean square block, in a colour of the game's palette.
// What the PAUSED sign and the results panel are written with. Nothing is allocated while
// drawing: the letters are set in a strip made once at start-up and stretched from there.
//
// Globals owned here:
//   letter_strip   one row of letters at the font's own size, LETTERING_MAX_CHARS wide; made
//                  by load_lettering(), written by draw_lettering() only.

#include <allegro.h>

constexpr int FONT_CELL = 8;
// The widest text, in characters, that one call draws: the whole width of the frame.
constexpr int LETTERING_MAX_CHARS = 80;

extern BITMAP *letter_strip;

// Start-up, once, by load_assets, before anything is lettered; and its release at shutdown.
void load_lettering();
void unload_lettering();
// The width of `text` in pixels at `scale`. Longer texts are cut at LETTERING_MAX_CHARS.
int lettering_width(const char *text, int scale);
// The largest scale up to `largest` at which `text` is at most `room` pixels wide; 1 at least.
int fitting_scale(const char *text, int largest, int room);
// `text` with its top left at (x, y) of `dest`, `scale` times the font's size, in `colour`;
// only the letters are drawn, what lies between them is left. Clipped to `dest`.
void draw_lettering(BITMAP *dest, const char *text, int x, int y, int scale, int colour);
// The same, centred on column `centre_x`.
void draw_lettering_centred(BITMAP *dest, const char *text, int centre_x, int y, int scale,
                            int colour);
