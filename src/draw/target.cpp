// SPDX-License-Identifier: MIT
// Target: the crosshair and the aim it carries.
#include "draw/target.h"

#include "assets/asset_table.h"
#include "assets/loader.h"
#include "draw/fast_draw.h"
#include "draw/frame.h"
#include "platform/pointer.h"
#include "play/enemy.h"
#include "play/player.h"

DATAFILE *target_img;
tag_fast_sprite fast_target[TARGET_OBJECTS];

constexpr int TARGET_DRAWN[] = {TARGET_PLAIN, TARGET_OVER_ENEMY, TARGET_EMPTY, TARGET_EXTRA};

void load_target() {
    target_img = load_checked_datafile(TARGET_FILE, TARGET_OBJECTS, TARGET_DRAWN);
    convert_target_img();
}

void convert_target_img() {
    make_fast_set(fast_target, target_img);
}

void unload_target() {
    free_fast_set(fast_target);
    unload_datafile(target_img);
    target_img = nullptr;
}

// Over any live bug the crosshair says so, whatever the bug's depth or state; otherwise an
// empty magazine shows, but only while there is a bug to shoot at. Without a bug the
// picture stays as the frame update and the number keys left it.
static void settle_status(int32_t aim_x, int32_t aim_y) {
    if (cnt_enemy == 0) {
        return;
    }
    if (player.remain == 0) {
        player.target_status = TARGET_EMPTY;
    }
    for (int32_t i = 0; i < cnt_enemy; i++) {
        if (point_on_enemy(aim_x, aim_y, enemy[i]) == 1) {
            player.target_status = TARGET_OVER_ENEMY;
        }
    }
}

void draw_target() {
    // One reading of the mouse, so the picture and the tested point always agree. In frame
    // pixels, whatever the display's scale.
    player.x = pointer_x() - TARGET_AIM_X;
    player.y = pointer_y() - TARGET_AIM_Y;
    settle_status(player.x + TARGET_AIM_X, player.y + TARGET_AIM_Y);
    draw_fast(page[0], fast_entry(fast_target, player.target_status), player.x, player.y);
}
