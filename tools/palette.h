// SPDX-License-Identifier: MIT
#pragma once
// The game palette (stored in back.pcx, read by every sprite) and the logo's own palette.
// Colours come in ramps of 16 entries, lightest first, so a shape can be shaded by stepping
// through one ramp: colour = ramp + shade, shade 0 (lightest) to 15 (darkest).

#include "assets/field.h"

#include <allegro.h>

constexpr int TRANSPARENT = 0;
constexpr int WHITE = 1; // indices 1 to 15: greys from white to near-black
constexpr int INK = 15;  // outlines: the darkest colour that still gets drawn
constexpr int BLUE = 16;
constexpr int GOLD = 32;
constexpr int RED = 48;
constexpr int GREEN = 64;
constexpr int WING = 80;
constexpr int BRASS = 96;
constexpr int FIRE = 112;
constexpr int SMOKE = 128;
constexpr int WOOD = 144; // two ramps: 144 to 175
constexpr int SCORCH = 176;
constexpr int VIOLET = 192;
constexpr int RAMP_SIZE = 16;

// The status bars take their colours straight from these ramps.
static_assert(LEVEL_BAR_COLOUR == BLUE + 4 && LEVEL_BAR_SHADE == BLUE + 8);
static_assert(KILL_BAR_COLOUR == GOLD + 8 && KILL_BAR_SHADE == GOLD + 13);
static_assert(PAUSE_TEXT_COLOUR == WHITE && PAUSE_SIGN_COLOUR == INK - 1);

inline int grey(int shade) {
    return shade < WHITE ? WHITE : (shade > INK ? INK : shade);
}

void make_game_palette(PALETTE pal);
// The same ramps for the bug and the lettering, with a night sky in place of the wood.
void make_logo_palette(PALETTE pal);
