// SPDX-License-Identifier: MIT
// X image: frames written straight into the library's X window image, sent as one rectangle.
#include "platform/x_image.h"

#include <allegro.h>
// The library's X11 header, after allegro.h: its display, image and the call that sends it.
#include <xalleg.h>

bool screen_is_x_image() {
    return gfx_driver != nullptr && gfx_driver->id == GFX_XWINDOWS && _xwin.ximage != nullptr &&
           _xwin.window != 0;
}

// What the library does for each line it updates, once for the whole rectangle: its
// conversion into the image where the pixels differ, then the image to the window. The
// display lock keeps the library's input thread, which redraws on exposure, off meanwhile.
void show_screen_area(int x, int y, int width, int height) {
    XLOCK();
    if (_xwin.screen_to_buffer != nullptr) {
        _xwin.screen_to_buffer(x, y, width, height);
    }
    _xwin_window_redrawer(x - _xwin.scroll_x, y - _xwin.scroll_y, width, height);
    XUNLOCK();
}
