// SPDX-License-Identifier: MIT
#pragma once
// Player: the one player record, the flags that drive rounds and frames, and the frame update
// of every frame.
//
// Globals owned here:
//   player      the record; reset by init_player(), best_score set by the round loop. The game's
//               rules let other modules write fields: bites take hp and kills add score
//               (enemy), the controls spend and refill remain and set attack and target_status,
//               the crosshair moves x and y and settles target_status.
//   Exit_flag   what follows the current frame (ROUND_GOES_ON, QUIT_GAME, ROUND_LOST). Written
//               here, by the controls (Escape) and by the round loop at the start of a round.

#include <cstdint>

struct tag_player {
    int32_t x;             // left edge of the crosshair picture: mouse x - 15
    int32_t y;             // top edge of the crosshair picture: mouse y - 35
    int32_t gun;           // never used, stays 0
    int32_t leftfire;      // never used, stays 0
    int32_t hp;            // hit points, never below 0 after a frame update
    int32_t score;         // bugs shot down since the level last rose
    int32_t target_status; // crosshair picture of this frame
    int32_t attack;        // 1 in a frame in which a shot was fired
    int32_t remain;        // shots left in the magazine
    int32_t level;         // from 0 upward, no limit
    int32_t best_score;    // best round result of the run: 10 * level + score
};

constexpr int32_t START_X = 320;
constexpr int32_t START_Y = 230;
constexpr int32_t START_HP = 20;
constexpr int32_t MAGAZINE_SIZE = 10;
// The level rises once score exceeds level + LEVEL_UP_MARGIN.
constexpr int32_t LEVEL_UP_MARGIN = 10;
// A new bug gets its chance when rand() % SPAWN_ROLL exceeds SPAWN_ROLL_ABOVE: 4 in 10.
constexpr int SPAWN_ROLL = 10;
constexpr int SPAWN_ROLL_ABOVE = 5;

// Points of a round: a level is worth ten kills.
constexpr int32_t LEVEL_WORTH = 10;

// Values of Exit_flag.
constexpr int32_t ROUND_GOES_ON = 0;
constexpr int32_t QUIT_GAME = 1;
constexpr int32_t ROUND_LOST = 2;

extern tag_player player;
extern int32_t Exit_flag;

// The round's result so far, 10 * level + kills.
inline int32_t round_result(const tag_player &p) {
    return LEVEL_WORTH * p.level + p.score;
}
// The run's best as the closing texts would give it if the run ended now: the round in play
// counts as well. Read by the PAUSED sign and the results panel.
inline int32_t best_so_far(const tag_player &p) {
    const int32_t result = round_result(p);
    return result > p.best_score ? result : p.best_score;
}

// Resets the record for a new round; best_score survives. Called by begin_round, every
// round.
void init_player();

// The frame update: bugs, shots and explosions advance, a new bug may enter, then the round's
// rules (hit points clamped, the round lost at 0, the level rise). Called by frame_work, once
// per frame.
void processing_move();
