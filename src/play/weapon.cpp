// SPDX-License-Identifier: MIT
// Weapon: flight, expiry, the hit test and the marks of the shots.
#include "play/weapon.h"

#include "assets/asset_table.h"
#include "draw/depth.h"
#include "draw/disp.h"
#include "draw/fast_sprite.h"
#include "draw/frame.h"
#include "play/enemy.h"
#include "play/player.h"
#include "play/table.h"

tag_weapon weapon[MAX_WEAPON];
int32_t cnt_weapon;

void init_weapon() {
    cnt_weapon = 0;
}

void add_weapon() {
    if (cnt_weapon >= MAX_WEAPON) {
        return;
    }
    tag_weapon &shot = weapon[cnt_weapon];
    shot.x = player.x + SHOT_OFFSET_X;
    shot.y = player.y + SHOT_OFFSET_Y;
    shot.z = SHOT_START_DEPTH;
    cnt_weapon = cnt_weapon + 1;
}

void process_weapon() {
    for (int32_t i = 0; i < cnt_weapon; i++) {
        weapon[i].z = weapon[i].z + SHOT_DEPTH_STEP;
        if (weapon[i].z > SHOT_LAST_DEPTH) {
            remove_entry(weapon, cnt_weapon, i);
            i = i - 1;
        }
    }
}

// A hit does not use the shot up, and the bug's state is not looked at: a falling bug is hit
// like any other, and the kill is counted once by the bugs' own update.
static void hit_test(const tag_weapon &shot) {
    int32_t aim_x = shot.x + MARK_AIM;
    int32_t aim_y = shot.y + MARK_AIM;
    for (int32_t j = 0; j < cnt_enemy; j++) {
        tag_enemy &bug = enemy[j];
        if (point_on_enemy(aim_x, aim_y, bug) == 1 && bug.z >= shot.z - HIT_DEPTH_RANGE &&
            bug.z <= shot.z + HIT_DEPTH_RANGE) {
            bug.hp = bug.hp - 1;
        }
    }
}

void draw_weapon() {
    for (int32_t i = 0; i < cnt_weapon; i++) {
        hit_test(weapon[i]);
        draw_fast_at_depth(page[0], fast_disp[DISP_MARK], weapon[i].x, weapon[i].y, weapon[i].z);
    }
}
