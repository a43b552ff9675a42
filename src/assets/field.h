// SPDX-License-Identifier: MIT
#pragma once
// Field: the play field's size and colour depth, and the colours of the palette of "back.pcx"
// that the game gives by number. The field fills the whole frame, and so does every full-screen
// picture; the asset generator in tools/ paints with the same indices, so art and code cannot
// drift apart. No globals.

// FIELD_W x FIELD_H pixels of GAME_COLOUR_DEPTH bits: the frame's format.
#include "platform/frame_format.h"

// Colours of the palette of "back.pcx" that the status display fills its bars with.
constexpr int KILL_BAR_COLOUR = 40;
constexpr int KILL_BAR_SHADE = 45;
constexpr int LEVEL_BAR_COLOUR = 20;
constexpr int LEVEL_BAR_SHADE = 24;
// The pause sign: white letters and frame on a near-black plate, from the palette's greys.
constexpr int PAUSE_TEXT_COLOUR = 1;
constexpr int PAUSE_SIGN_COLOUR = 14;
// On the sign and the results panel: the figures' names and the hint in lighter and darker
// greys, the best in the kill bar's gold, the level in the level bar's blue.
constexpr int PAUSE_NAME_COLOUR = 5;
constexpr int PAUSE_HINT_COLOUR = 4;
constexpr int PAUSE_BEST_COLOUR = KILL_BAR_COLOUR;
constexpr int PANEL_LEVEL_COLOUR = LEVEL_BAR_COLOUR;
