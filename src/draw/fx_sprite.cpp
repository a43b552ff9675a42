// SPDX-License-Identifier: MIT
// Fx sprites: drawing the explosions.
#include "draw/fx_sprite.h"

#include "draw/fast_draw.h"
#include "draw/frame.h"
#include "play/fx.h"

void draw_fx() {
    for (int32_t i = 0; i < cnt_fx; i++) {
        draw_fast(page[0], fast_entry(fast_fx, fx[i].num), fx[i].x, fx[i].y);
    }
}
