// SPDX-License-Identifier: MIT
#pragma once
// Screen: the off-screen frame, the background, and composing and showing a frame. Every
// frame starts again from the background, the modules draw over it in stacking order, and
// the finished frame is copied whole to the screen after the vertical retrace.
//
// Globals owned here:
//   page[0]   the frame being composed (after the logo, the logo's cleared bitmap); every
//             drawing module draws into it.
//   page[1]   the background picture, "back.pcx"; only read.
//   pal       the palette: the logo's during the logo, then the background's for good. Every
//             sprite and bar colour is an index into it.

#include <allegro.h>

constexpr int PAGE_COUNT = 2;

extern BITMAP *page[PAGE_COUNT];
extern PALETTE pal;

// The background and its palette, set at once without a fade. Start-up, once, by
// load_assets.
void load_back();
// A frame's reflash is its composition, then its display; the two are apart so that the tests
// and the benchmark compose frames without a screen.
//
// The composition into page[0]: background, bugs, shots (with their hit test), crosshair
// (which moves the aim), explosions, status display. Called by frame_work, once per frame.
void compose_frame();
// The background over the whole frame. Called by compose_frame.
void scroll_out();
// Wait for the retrace where there is one, then the frame to the screen. Called by play_frame.
void screen_out();
// True unless the screen's driver only emulates the retrace (the X11 drivers), where waiting
// for it synchronises with nothing.
bool retrace_is_real();
// vsync() where the retrace is real, nothing otherwise. Called by screen_out before its copy.
void wait_for_retrace();
