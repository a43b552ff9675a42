// SPDX-License-Identifier: MIT
#pragma once
// X image: the screen of the library's X11 window driver is an image in the game's memory
// that the library sends to the X server line by line as each line is written (a whole line
// of the screen each time, borders and all). A frame written straight into the image's lines
// is sent once instead, as one rectangle: one request a frame in place of one a line. Kept
// apart so that the X headers' macros reach no other file. No globals.

// Whether the screen is the library's X window image, to be written straight into and then
// shown with show_screen_area. Called by the display before each copy of a frame.
bool screen_is_x_image();
// The screen's rectangle, just written into its lines, sent to the X server: converted first
// where the image's pixels are not the screen's. Called by the display after each copy.
void show_screen_area(int x, int y, int width, int height);
