// SPDX-License-Identifier: MIT
// Tests: shots fired, their flight and expiry, and the hit test that draw_weapon runs for each
// shot against every bug.
#include "draw/weapon_sprite.h"
#include "play/enemy.h"
#include "play/player.h"
#include "play/weapon.h"
#include "sound/sound.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/sound_log.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// SetUp runs once per TEST_F, not once per table row, so the tests that loop over cases call
// reset_game() again themselves; otherwise shots and bugs of one case would still be there in the
// next.
class WeaponTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }
};

// A live shot whose aiming point is (aim_x, aim_y).
tag_weapon &shot_aimed_at(int32_t aim_x, int32_t aim_y, int32_t z) {
    tag_weapon &shot = weapon[cnt_weapon];
    // The hit test looks at the point 15 right of and 15 below the stored corner, hence the
    // subtraction. The empty braces zero the counters. There is no check for a full table, and the
    // reference names a slot, not a shot: once process_weapon closes a gap, another shot may sit
    // there.
    shot = tag_weapon{aim_x - 15, aim_y - 15, z, {}};
    cnt_weapon = cnt_weapon + 1;
    return shot;
}

TEST_F(WeaponTest, ShotStartsAtTheCrosshairNearTheViewer) {
    player.x = 200;
    player.y = 150;
    // Marks the slot the second add_weapon will fill, to show that adding a shot leaves the old
    // counters as they were.
    weapon[1].counter[3] = 42;
    add_weapon();
    add_weapon();
    ASSERT_EQ(cnt_weapon, 2);
    EXPECT_EQ(weapon[1].x, 207);
    EXPECT_EQ(weapon[1].y, 170);
    EXPECT_EQ(weapon[1].z, -7);
    EXPECT_EQ(weapon[1].counter[3], 42);
}

TEST_F(WeaponTest, FullTableTakesNoShot) {
    player.x = 10;
    player.y = 10;
    // One slot is left: the first call fills it with x 10 + 7 = 17. The player then moves to 300,
    // so a second shot wrongly written over it would show as 307.
    cnt_weapon = 99;
    add_weapon();
    ASSERT_EQ(cnt_weapon, 100);
    EXPECT_EQ(weapon[99].x, 17);
    player.x = 300;
    add_weapon();
    EXPECT_EQ(cnt_weapon, 100);
    EXPECT_EQ(weapon[99].x, 17);
}

TEST_F(WeaponTest, ShotFliesSixFramesDeep) {
    add_weapon();
    // Depths after each step of 3, from -7 up to 8; the sixth step reaches 11, past the limit of
    // 10, and the shot goes.
    for (int32_t z : {-4, -1, 2, 5, 8}) {
        EXPECT_EQ(weapon[0].z, z - 3);
        process_weapon();
        ASSERT_EQ(cnt_weapon, 1);
        EXPECT_EQ(weapon[0].z, z);
    }
    process_weapon();
    EXPECT_EQ(cnt_weapon, 0);
}

TEST_F(WeaponTest, ExpiryKeepsTheOrderOfTheRest) {
    struct expiry_case {
        std::vector<int32_t> depths;
        std::vector<int32_t> left; // x of the shots left, in table order
    };
    const expiry_case cases[] = {
        {{8, 2, -4}, {1, 2}},
        {{8, 8, -1}, {2}},      // two leave next to each other
        {{5, 8, 8, 2}, {0, 3}}, // one in the middle too
        {{7, 8}, {0}},          // at 10 a shot is not yet gone
    };
    for (const expiry_case &c : cases) {
        reset_game();
        for (std::size_t i = 0; i < c.depths.size(); i++) {
            // Aiming at 15 + i stores x = i, so x and counter[0] both carry the shot's first index
            // and show that whole records move up. With depths 5, 8, 8, 2 the step gives 8, 11,
            // 11, 5, leaving shots 0 and 3.
            tag_weapon &shot = shot_aimed_at(15 + static_cast<int32_t>(i), 100, c.depths[i]);
            shot.counter[0] = static_cast<int32_t>(i);
        }
        process_weapon();
        ASSERT_EQ(cnt_weapon, static_cast<int32_t>(c.left.size()));
        for (std::size_t k = 0; k < c.left.size(); k++) {
            const int32_t was = c.left[k];
            EXPECT_EQ(weapon[k].x, was);
            EXPECT_EQ(weapon[k].z, c.depths[was] + 3);
            EXPECT_EQ(weapon[k].counter[0], was);
        }
    }
}

TEST_F(WeaponTest, HitsWithinTwoOfTheShotsDepth) {
    for (int32_t shot_z : {-7, 2, 8}) {
        for (int32_t offset = -3; offset <= 3; offset++) {
            SCOPED_TRACE(testing::Message() << "shot " << shot_z << ", bug " << shot_z + offset);
            reset_game();
            park_bug(100, 200, shot_z + offset);
            shot_aimed_at(125, 230, shot_z);
            draw_weapon();
            EXPECT_EQ(enemy[0].hp, offset >= -2 && offset <= 2 ? 0 : 1);
        }
    }
}

TEST_F(WeaponTest, AimingPointMustLieStrictlyInsideTheUnscaledBox) {
    struct aim_case {
        int32_t x, y;
        bool hits;
    };
    // The bug at (100, 200) near the viewer, where its picture is drawn larger than its box.
    const aim_case cases[] = {
        {100, 230, false}, {101, 230, true},  {150, 230, false}, {149, 230, true},
        {125, 200, false}, {125, 201, true},  {125, 260, false}, {125, 259, true},
        {97, 230, false},  {125, 265, false},
    };
    for (const aim_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        reset_game();
        // One deeper than the shot, well within the depth window, so x and y alone decide: a hit
        // needs 100 < x < 150 and 200 < y < 260.
        park_bug(100, 200, -6);
        shot_aimed_at(c.x, c.y, -7);
        draw_weapon();
        EXPECT_EQ(enemy[0].hp, c.hits ? 0 : 1);
    }
}

TEST_F(WeaponTest, HitBoxIsTheOneOfTheCurrentSpriteFrame) {
    swapped<rect_chk> small_box{enemy_chk[5], rect_chk{0, 0, 10, 10}};
    tag_enemy &bug = park_bug(100, 200, 2);
    bug.action = ROW_SIDE;
    bug.anim_cnt = 1; // frame 5
    shot_aimed_at(125, 230, 2);
    draw_weapon();
    EXPECT_EQ(enemy[0].hp, 1);
    // The first shot is still in the table and is tested again here, but it misses the 10x10 box
    // as before; the one point lost comes from this shot.
    shot_aimed_at(105, 205, 2);
    draw_weapon();
    EXPECT_EQ(enemy[0].hp, 0);
}

TEST_F(WeaponTest, OneShotHitsEveryBugInItsWay) {
    park_bug(100, 200, 2);
    park_bug(110, 210, 3);
    park_bug(300, 200, 2); // elsewhere
    // A bug already falling with no hp left is still hit, so hp goes below zero.
    tag_enemy &falling = park_bug(90, 190, 1);
    falling.fall = 1;
    falling.hp = 0;
    shot_aimed_at(125, 230, 2);
    draw_weapon();
    EXPECT_EQ(enemy[0].hp, 0);
    EXPECT_EQ(enemy[1].hp, 0);
    EXPECT_EQ(enemy[2].hp, 1);
    EXPECT_EQ(enemy[3].hp, -1);
    // A hit does not use the shot up.
    EXPECT_EQ(cnt_weapon, 1);
}

TEST_F(WeaponTest, TwoShotsOnOneBugStillMakeOneKill) {
    park_bug(100, 100, -6);
    shot_aimed_at(125, 130, -7);
    shot_aimed_at(130, 135, -7);
    draw_weapon();
    // Both shots count, 1 - 2 = -1, so process_enemy has to take a negative hp as a single kill:
    // one point, one sound.
    EXPECT_EQ(enemy[0].hp, -1);
    process_enemy();
    EXPECT_EQ(player.score, 1);
    EXPECT_EQ(samples_played(), std::vector<const SAMPLE *>{fall_sample});
}

TEST_F(WeaponTest, ShotHitsAgainAtItsNextDepth) {
    park_bug(100, 200, 3).hp = 5;
    shot_aimed_at(125, 230, -1);
    // The bug is at 3, so the gaps are 4, 1, 2 and 5, and the middle two hit. A step of 3 is
    // shorter than the five depths a shot covers, which lets one shot hit the same bug twice.
    const int32_t hp_after[] = {5, 4, 3, 3}; // at -1, 2, 5, 8
    for (int32_t hp : hp_after) {
        draw_weapon();
        EXPECT_EQ(enemy[0].hp, hp) << "shot at " << weapon[0].z;
        process_weapon();
    }
}

} // namespace
