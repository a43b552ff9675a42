// SPDX-License-Identifier: MIT
// Enemy sprites: drawing the bugs by depth.
#include "draw/enemy_sprite.h"

#include "assets/assets.h"
#include "draw/fast_sprite.h"
#include "play/enemy.h"
#include "shell/screen.h"

void draw_enemy() {
    for (int32_t i = 0; i < cnt_enemy; i++) {
        const tag_enemy &bug = enemy[i];
        int32_t frame = enemy_frame(bug);
        BITMAP *sprite = object_bitmap(enemy_img, frame);
        draw_fast_at_depth(page[0], fast_entry(fast_bug, frame), sprite, bug.x, bug.y, bug.z,
                           BUG_SCALING);
    }
}
