// SPDX-License-Identifier: MIT
// Frame: the pages, the background and the composition.
#include "draw/frame.h"

#include "assets/asset_table.h"
#include "assets/field.h"
#include "assets/loader.h"
#include "draw/disp.h"
#include "draw/enemy_sprite.h"
#include "draw/fx_sprite.h"
#include "draw/results.h"
#include "draw/target.h"
#include "draw/weapon_sprite.h"
#include "input/control.h"
#include "platform/display.h"
#include "platform/process.h"

BITMAP *page[PAGE_COUNT];
PALETTE pal;

void make_pages() {
    page[0] = create_bitmap(FIELD_W, FIELD_H);
    page[1] = create_bitmap(FIELD_W, FIELD_H);
    if (page[0] == nullptr || page[1] == nullptr) {
        out_of_memory();
    }
}

void load_back() {
    BITMAP *back = load_asset_picture(BACK_FILE, pal);
    require_asset(BACK_FILE, picture_fault(back));
    destroy_bitmap(page[1]);
    page[1] = back;
    // A window switched to on the title takes the new colours too.
    show_palette(pal);
}

void scroll_out() {
    blit(page[1], page[0], 0, 0, 0, 0, FIELD_W, FIELD_H);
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
    if (results_held != 0) {
        draw_results();
    }
}
