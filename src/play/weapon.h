// SPDX-License-Identifier: MIT
#pragma once
// Weapon: the shots. A shot starts just in front of the viewer at the crosshair, flies into
// the depth for six frames, and in each of them takes a hit point from every bug whose hit
// box holds its aiming point and whose depth is within HIT_DEPTH_RANGE of its own.
//
// Globals owned here:
//   weapon, cnt_weapon   live shots are weapon[0 .. cnt_weapon - 1], oldest first.

#include <cstdint>

constexpr int MAX_WEAPON = 100;
constexpr int WEAPON_COUNTERS = 10;
// A new shot's mark, from the crosshair's top-left corner (player.x, player.y).
constexpr int32_t SHOT_OFFSET_X = 7;
constexpr int32_t SHOT_OFFSET_Y = 20;
constexpr int32_t SHOT_START_DEPTH = -7;
constexpr int32_t SHOT_DEPTH_STEP = 3;
constexpr int32_t SHOT_LAST_DEPTH = 10; // a shot beyond it is gone
constexpr int32_t HIT_DEPTH_RANGE = 2;

struct tag_weapon {
    int32_t x, y;                     // top-left of the unscaled mark, fixed for the shot's life
    int32_t z;                        // depth, on the bugs' scale
    int32_t counter[WEAPON_COUNTERS]; // unused; travels with the record
};

extern tag_weapon weapon[MAX_WEAPON];
extern int32_t cnt_weapon;

// Shots in flight are dropped. Called by begin_round, every round.
void init_weapon();
// A shot from the crosshair's place; nothing when the table is full. Called by the controls
// once per shot fired.
void add_weapon();
// Every shot 3 deeper; expired ones leave. Called by the frame update, once per frame.
void process_weapon();
// The shot's hit test: one hit point less for every bug whose hit box holds the shot's aiming
// point and whose depth is within HIT_DEPTH_RANGE of its own. The rules test a shot where its
// mark is drawn, so draw_weapon (draw/weapon_sprite.h) calls it for each shot, once per frame.
void hit_test_weapon(const tag_weapon &shot);
