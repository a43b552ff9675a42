// SPDX-License-Identifier: MIT
// Weapon sprites: the shots' hit tests and marks, in the frame's order.
#include "draw/weapon_sprite.h"

#include "assets/asset_table.h"
#include "draw/disp.h"
#include "draw/fast_draw.h"
#include "draw/frame.h"
#include "play/weapon.h"

void draw_weapon() {
    for (int32_t i = 0; i < cnt_weapon; i++) {
        hit_test_weapon(weapon[i]);
        draw_fast_at_depth(page[0], fast_disp[DISP_MARK], weapon[i].x, weapon[i].y, weapon[i].z);
    }
}
