// SPDX-License-Identifier: MIT
#pragma once
// Control: the mouse and four keys turned into play. Escape quits, and so does a quit request
// (shell/quit.h), read in the same place; the keys 1 to 3 force a crosshair picture while
// held, releasing the left button fires, releasing the right button reloads. Button releases are
// seen between two frames, so a press and release inside one frame is not seen, and holding a
// button does nothing until it is let go.
//
// Globals owned here:
//   mouse_p   the button word as the previous frame saw it; survives rounds, so a button held
//             across the start of a round acts on its release in the new one.

#include <cstdint>

constexpr int LEFT_BUTTON = 1;
constexpr int RIGHT_BUTTON = 2;
// The pointer may reach one pixel past the last column and row.
constexpr int MOUSE_MAX_X = 640;
constexpr int MOUSE_MAX_Y = 480;

extern int32_t mouse_p;

// Mouse, keyboard, the pointer's range. Called once by main's start-up.
void install_control();
// Polls the mouse and keyboard where the platform needs it, before each reading of the input.
// Called by frame_work once per frame, and by the logo's wait on every pass.
void poll_input();
// The frame's input, on one reading of the button word, and the quit request. Called by
// frame_work, once per frame.
void check_control();
