// SPDX-License-Identifier: MIT
#pragma once
// Control: the mouse and four keys turned into play. Escape quits, and so does a quit request
// (platform/quit.h), read in the same place; the keys 1 to 3 force a crosshair picture while
// held, releasing the left button fires, releasing the right button reloads. Button releases are
// seen between two frames, so a press and release inside one frame is not seen, and holding a
// button does nothing until it is let go.
//
// Beside the game's own keys, Tab shows the round's results while held, and four that serve
// the desktop: P pauses and resumes, F11 and Alt+Enter switch between full screen and a
// window, M mutes and unmutes. Each of the four acts once per press, however short
// (input/presses.h). The controls only ask; the round loop pauses and mutes, and the display
// changes mode (platform/display.h). On the title screen Enter or Space leave it. Every input
// read here is in the key list (input/key_list.h), which --help and the manuals follow.
//
// Globals owned here:
//   mouse_p           the button word as the previous frame saw it; survives rounds, so a
//                     button held across the start of a round acts on its release in the new
//                     one. While paused it follows the buttons, so a release during the pause
//                     acts on nothing.
//   pause_request     1 when P was pressed, or the window lost the focus; taken by the round
//                     loop, which pauses or resumes.
//   display_request   1 when F11 or Alt+Enter was pressed; taken by the round loop, which
//                     switches the display.
//   mute_request      1 when M was pressed; taken by the round loop (and on the title screen by
//                     its wait), which mutes or unmutes.
//   results_held      1 while Tab is held, as this frame's controls saw it: the frame then
//                     shows the results panel (draw/results.h).

#include <cstdint>

constexpr int LEFT_BUTTON = 1;
constexpr int RIGHT_BUTTON = 2;

extern int32_t mouse_p;
extern int32_t pause_request;
extern int32_t display_request;
extern int32_t mute_request;
extern int32_t results_held;

// Mouse, keyboard (with its handler's events for the presses), the pointer's range. Called
// once by main's start-up.
void install_control();
// Polls the mouse and keyboard where the platform needs it, before each reading of the input.
// Called by frame_work once per frame, and by the logo's wait on every pass.
void poll_input();
// The frame's input, on one reading of the button word, and the quit request. Called by
// frame_work, once per frame.
void check_control();
// The input while paused: only P, Escape (and a quit request) and the display keys act; the
// buttons are followed but fire nothing. Called once per tick of a pause, after poll_input.
void check_pause_control();
// Whether a key that leaves the title screen is held: Enter or Space. Called by the logo's
// wait on every pass.
bool title_key_held();
// Whether a request was made since the last take; taking clears it. Called by the round loop
// after each tick's controls.
bool take_pause_request();
bool take_display_request();
bool take_mute_request();
