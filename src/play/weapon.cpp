// SPDX-License-Identifier: MIT
// Weapon: flight, expiry and the hit test of the shots.
#include "play/weapon.h"

#include "assets/asset_table.h"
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
void hit_test_weapon(const tag_weapon &shot) {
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
