// SPDX-License-Identifier: MIT
#pragma once
// Enemy: the bugs. Their table and every rule of their life: the spawn on an edge at a random
// depth, wandering, the approach, the bite, the fall after a kill and the removal. Also the
// animation table all bugs share, the hit box of every sprite frame, and the point-in-box test
// that the shots and the crosshair use.
//
// Globals owned here:
//   enemy, cnt_enemy   live bugs are enemy[0 .. cnt_enemy - 1], oldest first. Only the shots'
//                      hit test (weapon) writes another field: it lowers hp.
//   ene_frame          animation rows; set 1 is the one every bug uses. Filled by load_enemy().
//   enemy_chk          hit box per sprite frame, relative to the sprite's top-left corner.
//   enemy_img          "enemy.dat": object k is the bitmap of sprite frame k.
//   fast_bug           fast copies of enemy_img's pictures at every depth (BUG_SCALING), made
//                      by load_enemy(); what the bugs are drawn from.

#include "assets/asset_table.h"
#include "assets/depth.h"
#include "assets/fast_sprite.h"

#include <allegro.h>

#include <cstdint>

constexpr int MAX_ENEMY = 100;
constexpr int ENE_FRAME_SETS = 10;
constexpr int ENE_FRAME_ROWS = 10;
constexpr int ENEMY_CHK_BOXES = 100;
constexpr int ENEMY_COUNTERS = 10;

// The animation set every bug uses, and its rows (action).
constexpr int32_t BUG_SET = 1;
constexpr int32_t ROW_FRONT = 0; // moving up or down, or coming nearer
constexpr int32_t ROW_FALL = 1;  // shot down
constexpr int32_t ROW_SIDE = 2;  // flying sideways

// Movement modes (type_ex).
constexpr int32_t MOVE_SIDEWAYS = 0;
constexpr int32_t MOVE_UPDOWN = 1;
constexpr int32_t MOVE_APPROACH = 2;
constexpr int32_t MOVE_FALL = 4;

// At most BASE_ENEMY_CAP + level bugs live at once.
constexpr int32_t BASE_ENEMY_CAP = 3;
constexpr int32_t MAX_DEPTH = 10;    // bugs enter at depths 1 .. MAX_DEPTH
constexpr int32_t WANDER_SPEED = 11; // pixels per update: WANDER_SPEED - z
constexpr int32_t FALL_SPEED = 11;
constexpr int32_t BITE_DEPTH = -7;
constexpr int32_t FIRST_ATTACK_AGE = 60; // attack_time is 60 .. 79
constexpr int32_t ATTACK_AGE_SPREAD = 20;
// A bug beyond these is removed; a falling bug once it passes the bottom.
constexpr int32_t LEFT_LIMIT = -50;
constexpr int32_t RIGHT_LIMIT = 660;
constexpr int32_t TOP_LIMIT = -50;
constexpr int32_t BOTTOM_LIMIT = 480;
// Bugs are drawn two thirds their size far away and a third larger near; their hit boxes keep
// one size.
constexpr depth_scaling BUG_SCALING = {6, 3};

struct tag_action {
    int32_t start; // first sprite frame of the row
    int32_t end;   // last sprite frame, inclusive
};

struct tag_ene_frame {
    tag_action act[ENE_FRAME_ROWS];
};

// A box relative to a sprite's top-left corner; its edges lie outside it.
struct rect_chk {
    int32_t x, y;   // top-left corner
    int32_t ex, ey; // bottom-right corner
};

struct tag_enemy {
    int32_t x, y;          // top-left of the unscaled sprite, screen pixels
    int32_t z;             // depth: larger is farther
    int32_t x_p, y_p, z_p; // place at the end of the previous update
    int32_t num;           // animation set
    int32_t hp;
    int32_t type;                    // drawn at spawn, 1 to 5; no rule reads it
    int32_t type_ex;                 // movement mode
    int32_t direct_x;                // 0 left, 1 right
    int32_t direct_y;                // 0 up, 1 down
    int32_t start_frame, end_frame;  // unused
    int32_t anim_cnt;                // offset within the current animation row
    int32_t fall;                    // 1 once shot down
    int32_t status;                  // 1 once a falling bug has passed the bottom
    int32_t action;                  // animation row
    int32_t counter[ENEMY_COUNTERS]; // counter[0]: age in updates
    int32_t attack_time;             // age after which the approach starts
    int32_t attack;                  // unused
};

extern tag_enemy enemy[MAX_ENEMY];
extern int32_t cnt_enemy;
extern tag_ene_frame ene_frame[ENE_FRAME_SETS];
extern rect_chk enemy_chk[ENEMY_CHK_BOXES];
extern DATAFILE *enemy_img;
extern tag_fast_sprite fast_bug[ENEMY_OBJECTS];

// Start-up, once, by load_assets: "enemy.dat", its fast copies, the animation rows and the
// boxes.
void load_enemy();
// Shutdown, once, by unload_assets: the fast copies and "enemy.dat" released.
void unload_enemy();
// The fast copies made afresh from whatever enemy_img holds. Called by load_enemy(), and by
// tests that put other art there.
void convert_enemy_img();
// The live bugs vanish without bites or kills. Called by begin_round, every round.
void init_enemy();
// At most one new bug, when the level's cap and the table allow. Called by the frame update
// (processing_move) in a frame whose chance came up.
void add_enemy();
// Every live bug one update on. Called by the frame update, once per frame.
void process_enemy();

void set_chk_box(rect_chk *rect, int32_t x, int32_t y, int32_t ex, int32_t ey);
// 1 when (x, y) lies strictly inside chk_rect placed at (pos_x, pos_y), else 0.
int32_t PtInRect_chk(int32_t x, int32_t y, int32_t pos_x, int32_t pos_y, rect_chk chk_rect);

// The bug's current sprite frame: it picks both its picture and its hit box.
inline int32_t enemy_frame(const tag_enemy &bug) {
    return ene_frame[bug.num].act[bug.action].start + bug.anim_cnt;
}

// 1 when (x, y) lies inside the bug's current hit box, which is never scaled by depth.
inline int32_t point_on_enemy(int32_t x, int32_t y, const tag_enemy &bug) {
    return PtInRect_chk(x, y, bug.x, bug.y, enemy_chk[enemy_frame(bug)]);
}
