// SPDX-License-Identifier: MIT
// Enemy sprites: drawing the bugs by depth.
#include "draw/enemy_sprite.h"

#include "draw/fast_draw.h"
#include "draw/frame.h"
#include "play/enemy.h"

void draw_enemy() {
    for (int32_t i = 0; i < cnt_enemy; i++) {
        const tag_enemy &bug = enemy[i];
        draw_fast_at_depth(page[0], fast_entry(fast_bug, enemy_frame(bug)), bug.x, bug.y, bug.z);
    }
}
