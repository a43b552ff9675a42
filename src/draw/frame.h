// SPDX-License-Identifier: MIT
#pragma once
// Frame: the off-screen frame, the background it starts from, and its composition. Every frame
// starts again from the background, the modules draw over it in stacking order, and the
// finished frame is handed to the display (platform/display.h) by the round loop.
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

// The two pages, empty, for the logo and the background to replace. Start-up, once, right
// after the graphics mode is set (or the library started in memory).
void make_pages();
// The background and its palette, set at once without a fade. Start-up, once, by
// load_assets.
void load_back();
// A frame's reflash is its composition, then its display; the two are apart so that the tests
// and the benchmark compose frames without a screen.
//
// The composition into page[0]: background, bugs, shots (with their hit test), crosshair
// (which moves the aim), explosions, status display, and the results panel while Tab is held.
// Called by frame_work, once per frame.
void compose_frame();
// The background over the whole frame. Called by compose_frame.
void scroll_out();
