// SPDX-License-Identifier: MIT
// Screen: frame composition and display.
#include "shell/screen.h"

#include "assets/assets.h"
#include "draw/disp.h"
#include "draw/enemy_sprite.h"
#include "draw/target.h"
#include "play/fx.h"
#include "play/weapon.h"

BITMAP *page[PAGE_COUNT];
PALETTE pal;

void load_back() {
    BITMAP *back = load_asset_picture(BACK_FILE, pal);
    require_asset(BACK_FILE, picture_fault(back));
    destroy_bitmap(page[1]);
    page[1] = back;
    set_palette(pal);
}

void scroll_out() {
    blit(page[1], page[0], 0, 0, 0, 0, FIELD_W, FIELD_H);
}

// The X11 drivers, windowed and full screen, have no retrace to wait for: the library
// emulates vsync() with its timer, and the copy reaches the X server whenever it is made.
// Measured under Xvfb with the "X11 fullscreen" driver: 27.6 ms of wall time and 1.6 ms of
// processor per vsync(), synchronised with nothing, which only added lag and processor time
// to every frame. Every other driver keeps the wait: VGA, mode-X, SVGAlib and the frame buffer
// console wait for the card's real retrace, and DGA2, which could not be measured here, is
// left as the library has it.
bool retrace_is_real() {
    int driver = gfx_driver != nullptr ? gfx_driver->id : 0;
    return driver != GFX_XWINDOWS && driver != GFX_XWINDOWS_FULLSCREEN;
}

void wait_for_retrace() {
    if (retrace_is_real()) {
        vsync();
    }
}

void screen_out() {
    wait_for_retrace();
    blit(page[0], screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
}

// Later steps lie over earlier ones. draw_weapon takes the hit points of the bugs its shots
// meet and draw_target moves the aim: both act on the next frame.
void compose_frame() {
    scroll_out();
    draw_enemy();
    draw_weapon();
    draw_target();
    draw_fx();
    draw_disp();
}
