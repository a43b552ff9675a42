// SPDX-License-Identifier: MIT
// Pointer: mouse positions in frame pixels.
#include "platform/pointer.h"

#include <allegro.h>

int32_t display_scale = 1;
int32_t display_left = 0;
int32_t display_top = 0;

int32_t pointer_x() {
    return (mouse_x - display_left) / display_scale;
}

int32_t pointer_y() {
    return (mouse_y - display_top) / display_scale;
}

// The middle of the frame pixel's block, so that the pointer's next move starts from there.
void set_pointer_range(int32_t scale, int32_t left, int32_t top, int32_t x, int32_t y) {
    display_scale = scale;
    display_left = left;
    display_top = top;
    const int32_t k = display_scale;
    set_mouse_range(left, top, left + MOUSE_MAX_X * k, top + MOUSE_MAX_Y * k);
    position_mouse(left + x * k + k / 2, top + y * k + k / 2);
}
