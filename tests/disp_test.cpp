// SPDX-License-Identifier: MIT
// Tests: the status display, read off the pixels of page[0] with solid fixture icons.
#include "assets/asset_table.h"
#include "assets/field.h"
#include "draw/disp.h"
#include "draw/frame.h"
#include "draw/target.h"
#include "input/control.h"
#include "play/enemy.h"
#include "play/player.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int MARK_COLOUR = 100;
constexpr int AMMO_COLOUR = 101;
constexpr int EMPTY_COLOUR = 113;
constexpr int HEART_COLOUR = 114;
constexpr int CROSSHAIR_COLOUR = 120;
// Narrower than their steps (21 and 10), so every icon shows as a run of its own.
constexpr int AMMO_W = 15;
constexpr int AMMO_H = 20;
constexpr int HEART_W = 8;
constexpr int HEART_H = 10;

class DispTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }

    // What draw_disp alone puts on a cleared frame.
    void draw() {
        clear_bitmap(page[0]);
        draw_disp();
    }

    solid_datafile disp_{display_objects({{30, 30, MARK_COLOUR},
                                          {AMMO_W, AMMO_H, AMMO_COLOUR},
                                          {80, 40, EMPTY_COLOUR},
                                          {HEART_W, HEART_H, HEART_COLOUR}})};
    solid_datafile targets_{std::vector<solid_object>(TARGET_OBJECTS, {30, 40, CROSSHAIR_COLOUR})};
    swapped_art disp_swap_{disp_img, disp_.get(), convert_disp_img};
    swapped_art target_swap_{target_img, targets_.get(), convert_target_img};
    blank_background background_;
};

std::vector<int> steps(int first, int step, int count) {
    std::vector<int> xs;
    for (int i = 0; i < count; i++) {
        xs.push_back(first + step * i);
    }
    return xs;
}

TEST_F(DispTest, FullMagazineAndHitPointsShowOneIconEach) {
    player.remain = 10;
    player.hp = 20;
    draw();
    EXPECT_EQ(run_starts(430, AMMO_COLOUR), steps(0, 21, 10));
    EXPECT_EQ(run_starts(430, HEART_COLOUR), steps(350, 10, 20));
    colour_box ammo = find_colour(AMMO_COLOUR);
    EXPECT_EQ(ammo.top, 430);
    EXPECT_EQ(ammo.right, 189 + AMMO_W - 1);
    EXPECT_EQ(ammo.height(), AMMO_H);
    colour_box hearts = find_colour(HEART_COLOUR);
    EXPECT_EQ(hearts.top, 430);
    EXPECT_EQ(hearts.right, 540 + HEART_W - 1);
    EXPECT_EQ(hearts.height(), HEART_H);
    EXPECT_FALSE(find_colour(EMPTY_COLOUR).found);
}

TEST_F(DispTest, EmptyMagazineAndNoHitPoints) {
    player.remain = 0;
    player.hp = 0;
    draw();
    EXPECT_FALSE(find_colour(AMMO_COLOUR).found);
    EXPECT_FALSE(find_colour(HEART_COLOUR).found);
    colour_box empty = find_colour(EMPTY_COLOUR);
    ASSERT_TRUE(empty.found);
    EXPECT_EQ(empty.left, 280);
    EXPECT_EQ(empty.top, 200);
    EXPECT_EQ(empty.width(), 80);
    EXPECT_EQ(empty.height(), 40);
}

TEST_F(DispTest, BarsGrowTenPixelsPerKillAndLevel) {
    // Both bars are at least a column one pixel wide; the level bar is clipped at x 639.
    struct bar_case {
        int32_t score, level;
        int kill_right, level_right;
    };
    const bar_case cases[] = {
        {0, 0, 0, 0}, {10, 0, 100, 0}, {3, 5, 30, 50}, {0, 64, 0, 639}, {1, 70, 10, 639},
    };
    struct bar_part {
        int colour, top, bottom;
        bool kills;
    };
    const bar_part parts[] = {
        {KILL_BAR_COLOUR, 0, 16, true},
        {KILL_BAR_SHADE, 17, 20, true},
        {LEVEL_BAR_COLOUR, 22, 38, false},
        {LEVEL_BAR_SHADE, 39, 42, false},
    };
    for (const bar_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " level " << c.level);
        player.score = c.score;
        player.level = c.level;
        draw();
        for (const bar_part &part : parts) {
            SCOPED_TRACE(testing::Message() << "colour " << part.colour);
            colour_box box = find_colour(part.colour);
            ASSERT_TRUE(box.found);
            EXPECT_EQ(box.left, 0);
            EXPECT_EQ(box.right, part.kills ? c.kill_right : c.level_right);
            EXPECT_EQ(box.top, part.top);
            EXPECT_EQ(box.bottom, part.bottom);
        }
        // Row 21 between the bars stays clear.
        EXPECT_EQ(pixel(0, 21), 0);
    }
}

TEST_F(DispTest, ShotThatEmptiesTheMagazineShowsTheEmptyPictureInItsFrame) {
    player.remain = 1;
    set_mouse(320, 240, LEFT_BUTTON);
    run_frame();
    EXPECT_EQ(pixel(300, 220), 0);
    set_mouse(320, 240, 0);
    run_frame();
    EXPECT_EQ(player.remain, 0);
    EXPECT_EQ(pixel(300, 220), EMPTY_COLOUR);
    EXPECT_EQ(find_colour(EMPTY_COLOUR).left, 280);
}

TEST_F(DispTest, DisplayCoversTheCrosshair) {
    player.score = 10;
    // Crosshair picture at (35, 5), over the kill bar.
    set_mouse(50, 40, 0);
    run_frame();
    EXPECT_EQ(pixel(40, 10), KILL_BAR_COLOUR);
    EXPECT_EQ(pixel(40, 30), CROSSHAIR_COLOUR);

    // Crosshair picture at (15, 435), over the ammunition row: the icon at x 21 covers it,
    // the gap between the first two icons shows it.
    set_mouse(30, 470, 0);
    run_frame();
    EXPECT_EQ(pixel(25, 440), AMMO_COLOUR);
    EXPECT_EQ(pixel(17, 440), CROSSHAIR_COLOUR);
}

} // namespace
