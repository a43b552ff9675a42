// SPDX-License-Identifier: MIT
// Tests: the bugs' rules of life: the point-in-box test, a bug's life counted in updates, the
// limits, bites, kills and falls, removals, the spawn and its random numbers, animation rows.
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "sound/sound.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/sound_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using samples = std::vector<const SAMPLE *>;

// The code under test keeps its state in globals (enemy, cnt_enemy, player, fx, cnt_fx), so each
// TEST_F starts from reset_game(). SetUp runs once per test, not once per table row, which is why
// the tests that loop over cases and count hit points, score or bugs call reset_game() again
// inside the loop.
class EnemyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }
};

// A bug as a spawn leaves it, on its way from the start.
tag_enemy &wandering_bug(int32_t x, int32_t y, int32_t z, int32_t type_ex, int32_t direct,
                         int32_t attack_time) {
    // The direction flag is 1 for a growing coordinate and 0 for a shrinking one, and only the
    // axis that type_ex moves along receives it. The result refers to the live record, so once a
    // removal has moved later bugs down it may stand for another bug.
    tag_enemy &bug = park_bug(x, y, z);
    bug.type_ex = type_ex;
    bug.direct_x = type_ex == MOVE_SIDEWAYS ? direct : 0;
    bug.direct_y = type_ex == MOVE_UPDOWN ? direct : 0;
    bug.action = type_ex == MOVE_SIDEWAYS ? ROW_FRONT : ROW_FALL;
    bug.attack_time = attack_time;
    return bug;
}

// x and y are the bug's own place at the bite; the explosion is placed 45 left of and 40 above it.
// The sound list must hold the bite's sample and nothing else, so a bug that is also killed, which
// plays fall_sample first, cannot be checked with this helper.
void expect_bite_at(int32_t x, int32_t y) {
    EXPECT_EQ(player.hp, START_HP - 1);
    // fx[0] means something only when an explosion was added. ASSERT leaves just this helper, and
    // the calling test goes on.
    ASSERT_EQ(cnt_fx, 1);
    EXPECT_EQ(fx[0].x, x - 45);
    EXPECT_EQ(fx[0].y, y - 40);
    EXPECT_EQ(samples_played(), samples{dead_sample});
}

// Hit points, explosions and sounds are compared with a fresh game, so this holds only when
// nothing since reset_game() has killed a bug either: a kill plays a sound.
void expect_no_bite() {
    EXPECT_EQ(player.hp, START_HP);
    EXPECT_EQ(cnt_fx, 0);
    EXPECT_TRUE(sounds_played().empty());
}

TEST(PointInBox, EdgesAreOutsideAndOnePixelInIsInside) {
    struct point_case {
        int32_t x, y, inside;
    };
    // Placed at 100, 200 this box spans x 100 to 150 and y 200 to 260, and both ends are outside:
    // 101 and 149 hit, 100 and 150 miss.
    const rect_chk bug_box = {0, 0, 50, 60};
    const point_case at_bug[] = {
        {101, 201, 1}, {149, 259, 1}, {125, 230, 1}, {100, 230, 0}, {150, 230, 0},
        {120, 200, 0}, {120, 260, 0}, {99, 230, 0},  {125, 300, 0},
    };
    for (const point_case &c : at_bug) {
        EXPECT_EQ(PtInRect_chk(c.x, c.y, 100, 200, bug_box), c.inside) << c.x << ", " << c.y;
    }
    // A box that does not start at the sprite's corner.
    const rect_chk inner = {10, 20, 30, 40};
    const point_case at_origin[] = {
        {11, 21, 1}, {29, 39, 1}, {10, 21, 0}, {11, 20, 0}, {30, 39, 0}, {29, 40, 0}, {5, 5, 0},
    };
    for (const point_case &c : at_origin) {
        EXPECT_EQ(PtInRect_chk(c.x, c.y, 0, 0, inner), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(EnemyTest, LifeCountedInUpdates) {
    struct life_case {
        const char *name;
        int32_t x, y, z, type_ex, direct, attack_time;
        int approach_update; // 0: removed before it approaches
        int removal_update;
        bool bites;
        int32_t end_x, end_y; // where it bites
    };
    // The approach starts at attack_time + 2 and takes one depth step per update; the bite comes
    // at depth -7. Row one: 60 + 2 = 62 brings depth 1 to 0, and seven more steps give 69. At
    // depth 1 a bug moves 10 pixels an update, so 62 updates take x from 640 to 20; at depth 10 it
    // moves 1, so 81 updates take y from 480 to 399. With attack_time 68 the 70th update reaches x
    // -60, past the limit of -50, before any approach.
    const life_case cases[] = {
        {"right edge, depth 1", 640, 200, 1, MOVE_SIDEWAYS, 0, 60, 62, 69, true, 20, 200},
        {"bottom edge, depth 10", 300, 480, 10, MOVE_UPDOWN, 0, 79, 81, 97, true, 300, 399},
        {"left limit just held", 640, 200, 1, MOVE_SIDEWAYS, 0, 67, 69, 76, true, -50, 200},
        {"left limit passed", 640, 200, 1, MOVE_SIDEWAYS, 0, 68, 0, 70, false, 0, 0},
        {"from the left edge", -50, 200, 1, MOVE_SIDEWAYS, 1, 60, 62, 69, true, 570, 200},
        {"from the top edge", 300, -50, 10, MOVE_UPDOWN, 1, 79, 81, 97, true, 300, 31},
        {"top limit passed", 300, 480, 1, MOVE_UPDOWN, 0, 79, 0, 54, false, 0, 0},
    };
    for (const life_case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_game();
        wandering_bug(c.x, c.y, c.z, c.type_ex, c.direct, c.attack_time);
        int approach_update = 0;
        int removal_update = 0;
        tag_enemy last{};
        // The bound of 200 ends the loop when a bug is never removed; removal_update then stays 0
        // and the comparison below fails.
        for (int update = 1; update <= 200 && removal_update == 0; update++) {
            // Copied before the update, because after the removal enemy[0] no longer holds a live
            // bug. For a biting bug the copy shows the last depth it lived at, -6.
            last = enemy[0];
            process_enemy();
            if (cnt_enemy == 0) {
                removal_update = update;
            } else if (approach_update == 0 && enemy[0].type_ex == MOVE_APPROACH) {
                approach_update = update;
                EXPECT_EQ(enemy[0].z, c.z - 1);
                EXPECT_EQ(last.type_ex, c.type_ex);
            }
        }
        EXPECT_EQ(approach_update, c.approach_update);
        EXPECT_EQ(removal_update, c.removal_update);
        if (c.bites) {
            expect_bite_at(c.end_x, c.end_y);
            EXPECT_EQ(last.z, -6);
        } else {
            expect_no_bite();
        }
    }
}

TEST_F(EnemyTest, LimitsOfTheField) {
    struct limit_case {
        int32_t x, y, z;
        bool stays;
    };
    // The limits themselves are still inside the field: x from -50 to 660 and y from -50 to 480,
    // with the bug gone one pixel further. Depth -6 is likewise the last one that does not bite.
    const limit_case cases[] = {
        {-50, 200, 5, true},  {660, 200, 5, true},  {300, -50, 5, true},
        {300, 480, 5, true},  {-51, 200, 5, false}, {661, 200, 5, false},
        {300, -51, 5, false}, {300, 481, 5, false}, {300, 200, -6, true},
    };
    for (const limit_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", depth " << c.z);
        reset_game();
        park_bug(c.x, c.y, c.z);
        process_enemy();
        EXPECT_EQ(cnt_enemy, c.stays ? 1 : 0);
        expect_no_bite();
    }
}

TEST_F(EnemyTest, BugAtDepthMinusSevenBitesAndGoes) {
    park_bug(300, 200, -7);
    process_enemy();
    EXPECT_EQ(cnt_enemy, 0);
    expect_bite_at(300, 200);
    EXPECT_EQ(fx[0].num, 0);
    const played_sound &sound = sounds_played()[0];
    EXPECT_EQ(sound.volume, 255);
    EXPECT_EQ(sound.pan, 125);
    EXPECT_EQ(sound.frequency, 1000);
    EXPECT_EQ(sound.loop, 0);
}

TEST_F(EnemyTest, BugKilledAtDepthMinusSixStillBites) {
    tag_enemy &bug = biting_bug(300, 200);
    bug.hp = 0;
    process_enemy();
    EXPECT_EQ(player.score, 1);
    // The order matters here: the kill is handled first and the bite follows in the same update,
    // so the player both scores and loses a hit point.
    EXPECT_EQ(samples_played(), (samples{fall_sample, dead_sample}));
    EXPECT_EQ(cnt_enemy, 0);
    // The explosion is placed where the fall has already moved the bug.
    EXPECT_EQ(player.hp, START_HP - 1);
    ASSERT_EQ(cnt_fx, 1);
    EXPECT_EQ(fx[0].x, 255);
    // The fall moves y from 200 to 211 before the bite, and 211 - 40 = 171; x stays 300, giving
    // 300 - 45 = 255.
    EXPECT_EQ(fx[0].y, 171);
}

TEST_F(EnemyTest, KilledBugFallsElevenPixelsAndLeavesAtTheBottom) {
    // Killed in its approach: the kill's update still takes one depth step, then no more.
    tag_enemy &bug = park_bug(300, 400, 2);
    bug.type_ex = MOVE_APPROACH;
    // attack_time 0 with the counter already at 10 makes the depth step due in the very next
    // update, so the kill and the step from depth 2 to 1 meet in one call.
    bug.attack_time = 0;
    bug.counter[0] = 10;
    bug.hp = 0;
    const int32_t expected_y[] = {411, 422, 433, 444, 455, 466, 477};
    for (int32_t y : expected_y) {
        process_enemy();
        ASSERT_EQ(cnt_enemy, 1);
        EXPECT_EQ(enemy[0].y, y);
        EXPECT_EQ(enemy[0].x, 300);
        EXPECT_EQ(enemy[0].z, 1);
        EXPECT_EQ(enemy[0].type_ex, MOVE_FALL);
        EXPECT_EQ(enemy[0].action, ROW_FALL);
    }
    process_enemy(); // 488
    EXPECT_EQ(cnt_enemy, 0);
    EXPECT_EQ(player.score, 1);
    EXPECT_EQ(samples_played(), samples{fall_sample});
    EXPECT_EQ(player.hp, START_HP);
}

TEST_F(EnemyTest, FallingBugLeavesInTheUpdateItPassesTheBottom) {
    struct fall_case {
        int32_t y;
        int updates;
    };
    // The bottom limit is 480 and a fall step is 11. From 470 the first step gives 481 and the bug
    // goes; from 469 it gives exactly 480, which still holds, so a second step is needed.
    for (const fall_case &c : {fall_case{470, 1}, fall_case{469, 2}, fall_case{459, 2}}) {
        SCOPED_TRACE(testing::Message() << "from y " << c.y);
        reset_game();
        park_bug(300, c.y, 3).hp = 0;
        int updates = 0;
        while (cnt_enemy > 0 && updates < 10) {
            process_enemy();
            updates++;
        }
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(player.score, 1);
        EXPECT_EQ(player.hp, START_HP);
        EXPECT_EQ(cnt_fx, 0);
    }
}

TEST_F(EnemyTest, HitPointsLostTwiceCountOneKill) {
    tag_enemy &bug = park_bug(300, 100, 3);
    bug.hp = -1;
    process_enemy();
    // The hit points are now -2. The kill is counted once because the record's fall flag is
    // already set, not because the hit points reach a certain value.
    enemy[0].hp = enemy[0].hp - 1; // hit again while falling
    process_enemy();
    process_enemy();
    EXPECT_EQ(player.score, 1);
    EXPECT_EQ(samples_played(), samples{fall_sample});
    EXPECT_EQ(enemy[0].fall, 1);
}

TEST_F(EnemyTest, RemovalsInOnePassKeepTheOrderOfTheRest) {
    // The first two removed bugs are neighbours, so a pass that steps on after moving the rest
    // down would skip the second. The third one goes by biting, which costs the single hit point
    // checked at the end.
    park_bug(100, 10, 5);
    park_bug(-51, 20, 5);
    park_bug(661, 30, 5);
    park_bug(100, 40, 5);
    park_bug(300, 50, -7);
    park_bug(100, 60, 5);
    process_enemy();
    ASSERT_EQ(cnt_enemy, 3);
    const int32_t expected_y[] = {10, 40, 60};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(enemy[i].y, expected_y[i]);
        // Each one updated exactly once, the ones moved down included.
        EXPECT_EQ(enemy[i].counter[0], 1);
    }
    EXPECT_EQ(player.hp, START_HP - 1);
}

TEST_F(EnemyTest, SpawnCapDrawsNoRandomNumber) {
    struct cap_case {
        int32_t level, live;
        bool adds;
    };
    // The cap is level + 3 but no more than 100: level 0 allows 3 bugs, level 97 allows 100, and
    // level 200 still allows only 100.
    const cap_case cases[] = {
        {0, 3, false}, {0, 2, true}, {2, 5, false}, {2, 4, true}, {97, 99, true}, {200, 100, false},
    };
    for (const cap_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", live " << c.live);
        reset_game();
        player.level = c.level;
        for (int i = 0; i < c.live; i++) {
            park_bug(300, 200, 5);
        }
        // The same seed is set twice: once to learn its first number, once before the spawn. If
        // the next number afterwards is still that first one, add_enemy() drew nothing.
        std::srand(9);
        const int first = std::rand();
        std::srand(9);
        add_enemy();
        EXPECT_EQ(cnt_enemy, c.adds ? c.live + 1 : c.live);
        EXPECT_EQ(std::rand() == first, !c.adds);
    }
}

// The fields stand in the order in which add_enemy() must draw them; next is the eighth number,
// which the spawn has to leave untouched.
struct spawn_draws {
    int edge, place, attack_time, z, type, mirror_x, mirror_y, next;
};

// This uses up the numbers of the seed, so the caller must seed again before the spawn it compares
// with.
spawn_draws draws_after(unsigned seed) {
    std::srand(seed);
    spawn_draws d;
    for (int *n :
         {&d.edge, &d.place, &d.attack_time, &d.z, &d.type, &d.mirror_x, &d.mirror_y, &d.next}) {
        *n = std::rand();
    }
    return d;
}

TEST_F(EnemyTest, SpawnTakesSevenDrawsInOrder) {
    bool seen[2][2][2] = {};
    for (unsigned seed = 1; seed <= 200; seed++) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const spawn_draws d = draws_after(seed);
        // Remainders 51 to 99 choose the right edge and 0 to 50 the bottom one. The mirror flags
        // split the same way.
        const bool right = d.edge % 100 > 50;
        const bool mx = d.mirror_x % 100 > 50;
        const bool my = d.mirror_y % 100 > 50;
        seen[right][mx][my] = true;
        int32_t x = right ? 640 : d.place % 640;
        int32_t y = right ? d.place % 480 : 480;
        // Mirroring along the bug's path moves the start to the opposite edge, at -50; across the
        // path it only reflects the place. A bottom bug with place 1000 has x 1000 % 640 = 360,
        // mirrored to 639 - 360 = 279.
        if (mx) {
            x = right ? -50 : 639 - x;
        }
        if (my) {
            y = right ? 479 - y : -50;
        }

        reset_game();
        // A record left over from an old bug: the spawn must not trust any of it.
        std::memset(static_cast<void *>(&enemy[0]), 0x5a, sizeof(tag_enemy));
        std::srand(seed);
        add_enemy();
        ASSERT_EQ(cnt_enemy, 1);
        const tag_enemy &bug = enemy[0];
        EXPECT_EQ(bug.x, x);
        EXPECT_EQ(bug.y, y);
        EXPECT_EQ(bug.z, d.z % 10 + 1);
        EXPECT_EQ(bug.type_ex, right ? MOVE_SIDEWAYS : MOVE_UPDOWN);
        EXPECT_EQ(bug.action, right ? ROW_FRONT : ROW_FALL);
        EXPECT_EQ(bug.attack_time, d.attack_time % 20 + 60);
        EXPECT_EQ(bug.type, d.type % 5 + 1);
        EXPECT_EQ(bug.direct_x, mx ? 1 : 0);
        EXPECT_EQ(bug.direct_y, my ? 1 : 0);
        EXPECT_EQ(bug.hp, 1);
        EXPECT_EQ(bug.num, BUG_SET);
        EXPECT_EQ(bug.fall, 0);
        EXPECT_EQ(bug.status, 0);
        EXPECT_EQ(bug.attack, 0);
        for (int32_t count : bug.counter) {
            EXPECT_EQ(count, 0);
        }
        EXPECT_EQ(bug.x_p, bug.x);
        EXPECT_EQ(bug.y_p, bug.y);
        EXPECT_EQ(bug.z_p, bug.z);
        EXPECT_EQ(bug.anim_cnt, 0);
        // Getting the eighth number here proves that the spawn took exactly seven, whichever edge
        // and mirrors were chosen.
        EXPECT_EQ(std::rand(), d.next);
        // Stops at the first seed that fails, so one fault is not reported for up to 200 seeds.
        if (HasFailure()) {
            return;
        }
    }
    for (const auto &by_edge : seen) {
        for (const auto &by_mx : by_edge) {
            EXPECT_TRUE(by_mx[0] && by_mx[1]) << "a mirror combination was never drawn";
        }
    }
}

TEST_F(EnemyTest, AnimationRowFollowsTheMovement) {
    struct row_case {
        const char *name;
        int32_t type_ex;
        int32_t hp;
        int32_t action_before, action_after;
    };
    const row_case cases[] = {
        {"sideways", MOVE_SIDEWAYS, 1, ROW_FRONT, ROW_SIDE},
        {"up and down", MOVE_UPDOWN, 1, ROW_SIDE, ROW_FRONT},
        {"approach", MOVE_APPROACH, 1, ROW_SIDE, ROW_FRONT},
        {"sideways and shot", MOVE_SIDEWAYS, 0, ROW_SIDE, ROW_FALL},
        {"still", NO_WANDER, 1, ROW_SIDE, ROW_SIDE},
    };
    for (const row_case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_game();
        tag_enemy &bug = park_bug(300, 200, 5);
        bug.type_ex = c.type_ex;
        bug.hp = c.hp;
        bug.action = c.action_before;
        // Without these values no depth step would be due in the single update this case gets.
        if (c.type_ex == MOVE_APPROACH) {
            bug.attack_time = 0;
            bug.counter[0] = 10;
        }
        process_enemy();
        EXPECT_EQ(enemy[0].action, c.action_after);
    }
}

TEST_F(EnemyTest, SpriteFrameAlternatesWithinItsRow) {
    // NEVER keeps the approach out of the way, so the bug stays in the sideways row for all five
    // updates and only the frame within that row changes.
    wandering_bug(600, 200, 5, MOVE_SIDEWAYS, 0, NEVER);
    const int32_t expected_frames[] = {5, 4, 5, 4, 5};
    for (int32_t frame : expected_frames) {
        process_enemy();
        EXPECT_EQ(enemy_frame(enemy[0]), frame);
    }
}

TEST_F(EnemyTest, NewRoundDropsEveryBugWithoutBitesOrKills) {
    // One bug is about to bite and the next has a kill not yet counted. The update after
    // init_enemy() would show either one if the new round had left it behind.
    biting_bug(100, 100);
    park_bug(200, 100, 3).hp = 0;
    park_bug(300, 100, 3);
    init_enemy();
    EXPECT_EQ(cnt_enemy, 0);
    process_enemy();
    EXPECT_EQ(player.score, 0);
    expect_no_bite();
}

} // namespace
