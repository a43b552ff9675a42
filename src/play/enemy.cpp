// SPDX-License-Identifier: MIT
// Enemy: spawning, the per-frame update and the hit boxes of the bugs.
#include "play/enemy.h"

#include "assets/asset_table.h"
#include "assets/field.h"
#include "assets/loader.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/table.h"
#include "sound/sound.h"

#include <cstdlib>

tag_enemy enemy[MAX_ENEMY];
int32_t cnt_enemy;
tag_ene_frame ene_frame[ENE_FRAME_SETS];
rect_chk enemy_chk[ENEMY_CHK_BOXES];
DATAFILE *enemy_img;
tag_fast_sprite fast_bug[ENEMY_OBJECTS];

constexpr int ENEMY_DRAWN[] = {0, 1, 2, 3, 4, 5};

void load_enemy() {
    enemy_img = load_checked_datafile(ENEMY_FILE, ENEMY_OBJECTS, ENEMY_DRAWN);
    convert_enemy_img();
    ene_frame[BUG_SET].act[ROW_FRONT] = {0, 1};
    ene_frame[BUG_SET].act[ROW_FALL] = {2, 3};
    ene_frame[BUG_SET].act[ROW_SIDE] = {4, 5};
    for (int k = 0; k < ENEMY_OBJECTS; k++) {
        set_chk_box(&enemy_chk[k], 0, 0, ENEMY_W, ENEMY_H);
    }
}

// Every picture of a bug can be drawn at any depth.
void convert_enemy_img() {
    make_fast_set(fast_bug, enemy_img);
    for (tag_fast_sprite &fast : fast_bug) {
        make_fast_sprite_by_depth(fast, fast.source, BUG_SCALING);
    }
}

void unload_enemy() {
    free_fast_set(fast_bug);
    unload_datafile(enemy_img);
    enemy_img = nullptr;
}

void init_enemy() {
    cnt_enemy = 0;
}

void set_chk_box(rect_chk *rect, int32_t x, int32_t y, int32_t ex, int32_t ey) {
    rect->x = x;
    rect->y = y;
    rect->ex = ex;
    rect->ey = ey;
}

int32_t PtInRect_chk(int32_t x, int32_t y, int32_t pos_x, int32_t pos_y, rect_chk chk_rect) {
    bool inside = pos_x + chk_rect.x < x && x < pos_x + chk_rect.ex && pos_y + chk_rect.y < y &&
                  y < pos_y + chk_rect.ey;
    return inside ? 1 : 0;
}

// The edge and both mirrors are decided by the same roll: 49 in 100.
static bool roll_over_half() {
    return std::rand() % 100 > 50;
}

// A mirrored bug enters from the opposite edge, just outside the field, so that it crosses
// the field like any other; a mirrored place along its edge stays on the field.
static void mirror_x(tag_enemy &bug) {
    bug.direct_x = 1;
    bug.x = bug.type_ex == MOVE_SIDEWAYS ? LEFT_LIMIT : FIELD_W - 1 - bug.x;
}

static void mirror_y(tag_enemy &bug) {
    bug.direct_y = 1;
    bug.y = bug.type_ex == MOVE_UPDOWN ? TOP_LIMIT : FIELD_H - 1 - bug.y;
}

static void place_on_edge(tag_enemy &bug) {
    if (roll_over_half()) {
        bug.x = FIELD_W;
        bug.y = std::rand() % FIELD_H;
        bug.type_ex = MOVE_SIDEWAYS;
        bug.action = ROW_FRONT;
    } else {
        bug.y = FIELD_H;
        bug.x = std::rand() % FIELD_W;
        bug.type_ex = MOVE_UPDOWN;
        bug.action = ROW_FALL;
    }
}

// Seven draws, always in this order: edge, place, attack_time, z, type, mirror x, mirror y.
void add_enemy() {
    if (cnt_enemy >= player.level + BASE_ENEMY_CAP || cnt_enemy >= MAX_ENEMY) {
        return;
    }
    tag_enemy &bug = enemy[cnt_enemy];
    place_on_edge(bug);
    bug.attack_time = std::rand() % ATTACK_AGE_SPREAD + FIRST_ATTACK_AGE;
    bug.status = 0;
    bug.fall = 0;
    bug.z = std::rand() % MAX_DEPTH + 1;
    bug.direct_x = 0;
    bug.direct_y = 0;
    bug.type = std::rand() % 5 + 1;
    bug.hp = 1;
    bug.num = BUG_SET;
    bug.attack = 0;
    for (int32_t &count : bug.counter) {
        count = 0;
    }
    if (roll_over_half()) {
        mirror_x(bug);
    }
    if (roll_over_half()) {
        mirror_y(bug);
    }
    // A fresh record forgets the last bug that lived in it: the first update shows the row
    // of the bug's own movement.
    bug.x_p = bug.x;
    bug.y_p = bug.y;
    bug.z_p = bug.z;
    bug.anim_cnt = 0;
    cnt_enemy = cnt_enemy + 1;
}

static void move(tag_enemy &bug) {
    int32_t step = WANDER_SPEED - bug.z;
    if (bug.type_ex == MOVE_SIDEWAYS) {
        bug.x = bug.direct_x == 0 ? bug.x - step : bug.x + step;
    }
    if (bug.type_ex == MOVE_UPDOWN) {
        bug.y = bug.direct_y == 0 ? bug.y - step : bug.y + step;
    }
    if (bug.attack_time < bug.counter[0] && bug.fall == 0) {
        bug.type_ex = MOVE_APPROACH;
        bug.z = bug.z - 1;
    }
    bug.counter[0] = bug.counter[0] + 1;
}

static void animate(tag_enemy &bug) {
    bug.anim_cnt = bug.anim_cnt + 1;
    const tag_action &row = ene_frame[bug.num].act[bug.action];
    if (row.start + bug.anim_cnt > row.end) {
        bug.anim_cnt = 0;
    }
}

static void fall_when_shot(tag_enemy &bug) {
    // Hits keep lowering hp while it falls; the kill is counted and heard once.
    if (bug.hp <= 0 && bug.fall != 1) {
        bug.fall = 1;
        player.score = player.score + 1;
        play_sound(fall_sample);
    }
    if (bug.fall == 1) {
        bug.type_ex = MOVE_FALL;
        bug.y = bug.y + FALL_SPEED;
        if (bug.y > BOTTOM_LIMIT) {
            bug.status = 1;
        }
    }
}

// Later tests override earlier ones: falling beats depth beats height beats sideways.
static void choose_row(tag_enemy &bug) {
    if (bug.x != bug.x_p) {
        bug.action = ROW_SIDE;
    }
    if (bug.y != bug.y_p) {
        bug.action = ROW_FRONT;
    }
    if (bug.z != bug.z_p) {
        bug.action = ROW_FRONT;
    }
    if (bug.fall == 1) {
        bug.action = ROW_FALL;
    }
    bug.x_p = bug.x;
    bug.y_p = bug.y;
    bug.z_p = bug.z;
}

static bool is_gone(const tag_enemy &bug) {
    return bug.status == 1 || bug.z <= BITE_DEPTH || bug.x < LEFT_LIMIT || bug.x > RIGHT_LIMIT ||
           bug.y < TOP_LIMIT || bug.y > BOTTOM_LIMIT;
}

// Only the depth decides: a bug that leaves the field by an edge costs nothing.
static void bite_if_near(const tag_enemy &bug) {
    if (bug.z <= BITE_DEPTH) {
        player.hp = player.hp - 1;
        add_fx(FX_KIND_EXPLOSION, bug.x - FX_OFFSET_X, bug.y - FX_OFFSET_Y);
        play_sound(dead_sample);
    }
}

void process_enemy() {
    for (int32_t i = 0; i < cnt_enemy; i++) {
        tag_enemy &bug = enemy[i];
        move(bug);
        animate(bug);
        fall_when_shot(bug);
        choose_row(bug);
        if (is_gone(bug)) {
            bite_if_near(bug);
            remove_entry(enemy, cnt_enemy, i);
            i = i - 1;
        }
    }
}
