// SPDX-License-Identifier: MIT
#pragma once
// Frame format: the one picture format the game draws in and the display shows, 640x480 pixels
// of 256 colours, as the screen mode the game was made for. The play field fills it
// (assets/field.h). No globals.

constexpr int FIELD_W = 640;
constexpr int FIELD_H = 480;
constexpr int GAME_COLOUR_DEPTH = 8;
