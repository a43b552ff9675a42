// Enemy sprites: drawing the bugs by depth.
#include "draw/enemy_sprite.h"

#include "assets/assets.h"
#include "play/enemy.h"
#include "shell/screen.h"

void draw_enemy() {
    for (int32_t i = 0; i < cnt_enemy; i++) {
        const tag_enemy &bug = enemy[i];
        BITMAP *sprite = object_bitmap(enemy_img, enemy_frame(bug));
        draw_at_depth(page[0], sprite, bug.x, bug.y, bug.z, BUG_SCALING);
    }
}
