// SPDX-License-Identifier: MIT
// Disp: the status display.
#include "draw/disp.h"

#include "assets/asset_table.h"
#include "assets/field.h"
#include "assets/loader.h"
#include "draw/fast_draw.h"
#include "draw/frame.h"
#include "play/player.h"

DATAFILE *disp_img;
tag_fast_sprite fast_disp[DISP_OBJECTS];

constexpr int DISP_DRAWN[] = {DISP_MARK, DISP_AMMO, DISP_EMPTY, DISP_HEART};

void load_disp() {
    disp_img = load_checked_datafile(DISP_FILE, DISP_OBJECTS, DISP_DRAWN);
    convert_disp_img();
}

// The shot mark flies into the depth; the rest is drawn at its own size.
void convert_disp_img() {
    make_fast_set(fast_disp, disp_img);
    make_fast_sprite_by_depth(fast_disp[DISP_MARK], fast_disp[DISP_MARK].source, MARK_SCALING);
}

void unload_disp() {
    free_fast_set(fast_disp);
    unload_datafile(disp_img);
    disp_img = nullptr;
}

static void draw_row(int object, int32_t count, int32_t left, int32_t step, int32_t top) {
    for (int32_t i = 0; i < count; i++) {
        draw_fast(page[0], fast_disp[object], left + step * i, top);
    }
}

// A bar is never empty: at 0 it is still a one-pixel column. Its bottom rows get the shade.
static void draw_bar(int32_t top, int32_t units, int colour, int shade) {
    int32_t right = BAR_UNIT * units;
    int32_t bottom = top + BAR_HEIGHT - 1;
    rectfill(page[0], 0, top, right, bottom, colour);
    rectfill(page[0], 0, bottom - BAR_SHADE_ROWS + 1, right, bottom, shade);
}

void draw_disp() {
    draw_row(DISP_AMMO, player.remain, 0, AMMO_STEP, AMMO_ROW_Y);
    if (player.remain == 0) {
        draw_fast(page[0], fast_disp[DISP_EMPTY], EMPTY_PICTURE_X, EMPTY_PICTURE_Y);
    }
    draw_row(DISP_HEART, player.hp, HEART_ROW_X, HEART_STEP, HEART_ROW_Y);
    draw_bar(KILL_BAR_TOP, player.score, KILL_BAR_COLOUR, KILL_BAR_SHADE);
    draw_bar(LEVEL_BAR_TOP, player.level, LEVEL_BAR_COLOUR, LEVEL_BAR_SHADE);
}
