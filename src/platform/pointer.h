// SPDX-License-Identifier: MIT
#pragma once
// Pointer: the library's mouse position mapped to frame pixels. In a window scaled k times
// the k x k block of a frame pixel aims at that pixel, so aiming is exact at any scale.
//
// Globals owned here:
//   display_scale  each frame pixel is a display_scale x display_scale block on the screen: 1
//                  in the start mode, the window's factor in a window. Set with the pointer's
//                  range after every change of display mode.

#include <cstdint>

// The pointer may reach one pixel past the last column and row.
constexpr int MOUSE_MAX_X = 640;
constexpr int MOUSE_MAX_Y = 480;

extern int32_t display_scale;

// The pointer in frame pixels: the library's position divided by the display's scale. Read by
// the crosshair once per frame, and by the display before it changes mode.
int32_t pointer_x();
int32_t pointer_y();
// The pointer's range for a display scaled `scale` times (up to one frame pixel past the last
// column and row, as at 1x), with the pointer put back on frame pixel (x, y). Called by the
// display after every change of mode.
void set_pointer_range(int32_t scale, int32_t x, int32_t y);
