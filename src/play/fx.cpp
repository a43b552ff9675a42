// SPDX-License-Identifier: MIT
// Fx: the explosion effects.
#include "play/fx.h"

#include "assets/asset_table.h"
#include "assets/fast_sprite.h"
#include "assets/loader.h"

// Effects live in one table: add_fx appends, process_fx advances the pictures, and init_fx empties
// it by resetting the count alone.
tag_fx fx[FX_RECORDS];
int32_t cnt_fx;
DATAFILE *fx_img;
tag_fast_sprite fast_fx[FX_OBJECTS];

// Picture 0 is never shown, since an effect is advanced before it is first drawn.
constexpr int FX_DRAWN[] = {1, 2, 3, 4, 5};

void load_fx() {
    fx_img = load_checked_datafile(FX_FILE, FX_OBJECTS, FX_DRAWN);
    convert_fx_img();
}

void convert_fx_img() {
    make_fast_set(fast_fx, fx_img);
}

void unload_fx() {
    free_fast_set(fast_fx);
    unload_datafile(fx_img);
    fx_img = nullptr;
}

void init_fx() {
    cnt_fx = 0;
}

void add_fx(int32_t num, int32_t x, int32_t y) {
    // The count stops at MAX_FX, so the last index written is 99, well inside the 200 records.
    if (cnt_fx >= MAX_FX || num != FX_KIND_EXPLOSION) {
        return;
    }
    tag_fx &effect = fx[cnt_fx];
    // Every field is set, since the slot may still hold an earlier round's effect.
    effect.num = 0;
    effect.end_num = FX_LAST_PICTURE;
    effect.x = x;
    effect.y = y;
    effect.type = 0;
    cnt_fx = cnt_fx + 1;
}

void process_fx() {
    for (int32_t i = 0; i < cnt_fx; i++) {
        // Finished effects keep their slot and still count towards MAX_FX.
        if (fx[i].num < fx[i].end_num) {
            fx[i].num = fx[i].num + 1;
        }
    }
}
