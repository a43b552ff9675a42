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

void screen_out() {
    vsync();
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
