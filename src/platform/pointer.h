// SPDX-License-Identifier: MIT
#pragma once
// Pointer: the library's mouse position mapped to frame pixels. On a screen that shows the
// frame k times enlarged, with its top left corner at (left, top), the k x k block of a frame
// pixel aims at that pixel, so aiming is exact at any scale and wherever the frame lies.
//
// Globals owned here:
//   display_scale  each frame pixel is a display_scale x display_scale block on the screen: 1
//                  in the library's 640x480 mode, the factor of a window or of the desktop-size
//                  full screen. Set with the pointer's range after every change of display mode.
//   display_left, display_top   where the frame's top left pixel lies on the screen: 0 but in
//                  the desktop-size full screen, which centres the frame. Set with the scale.

#include <cstdint>

// The pointer may reach one pixel past the last column and row.
constexpr int MOUSE_MAX_X = 640;
constexpr int MOUSE_MAX_Y = 480;

extern int32_t display_scale;
extern int32_t display_left;
extern int32_t display_top;

// The pointer in frame pixels: the library's position less the frame's corner, divided by the
// display's scale. Read by the crosshair once per frame, and by the display before it changes
// mode.
int32_t pointer_x();
int32_t pointer_y();
// The pointer's range for a display scaled `scale` times with the frame's corner at (left,
// top): the frame's pixels and one frame pixel past the last column and row, as at 1x; the
// black around the frame is outside it. The pointer is put back on frame pixel (x, y). Called
// by the display after every change of mode and once the mouse is installed.
void set_pointer_range(int32_t scale, int32_t left, int32_t top, int32_t x, int32_t y);
