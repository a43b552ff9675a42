// SPDX-License-Identifier: MIT
// Player: the record, the flags and the frame update.
#include "play/player.h"

#include "play/enemy.h"
#include "play/fx.h"
#include "play/weapon.h"

#include <cstdlib>

tag_player player;
int32_t Exit_flag;

void init_player() {
    player.x = START_X;
    player.y = START_Y;
    player.attack = 0;
    player.remain = MAGAZINE_SIZE;
    player.hp = START_HP;
    player.score = 0;
    player.level = 0;
}

static void apply_round_rules() {
    // Several bites in one frame can overshoot; nothing should ever see negative hit points.
    if (player.hp < 0) {
        player.hp = 0;
    }
    if (player.hp <= 0) {
        Exit_flag = ROUND_LOST;
    }
    // At most one level per frame; kills past the threshold go with the reset.
    if (player.score > player.level + LEVEL_UP_MARGIN) {
        player.level = player.level + 1;
        player.score = 0;
    }
}

void processing_move() {
    player.target_status = 0;
    process_enemy();
    process_weapon();
    // After the bugs: the explosion of a bite already shows its first picture in this frame.
    process_fx();
    // The chance is drawn every frame; add_enemy decides on its own whether there is room.
    if (std::rand() % SPAWN_ROLL > SPAWN_ROLL_ABOVE) {
        add_enemy();
    }
    apply_round_rules();
}
