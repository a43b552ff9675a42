// SPDX-License-Identifier: MIT
// Tests: the explosions a bite leaves: created and advanced in the same update, stopping on
// the last picture, the table's limits, and how they are drawn. Each picture of the fixture
// art has its own colour, so the picture on the frame can be read off a pixel.
#include "assets/asset_table.h"
#include "draw/frame.h"
#include "draw/fx_sprite.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Picture k is a solid FX_SIZE square of colour FX_COLOUR + k.
constexpr int FX_COLOUR = 150;
constexpr int FX_SIZE = 140;

std::vector<solid_object> explosion_pictures() {
    std::vector<solid_object> pictures;
    for (int k = 0; k < FX_OBJECTS; k++) {
        pictures.push_back({FX_SIZE, FX_SIZE, FX_COLOUR + k});
    }
    return pictures;
}

class FxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }

    // Only the effects on an empty frame.
    void draw_effects_alone() {
        clear_bitmap(page[0]);
        draw_fx();
    }

    solid_datafile pictures_{explosion_pictures()};
    swapped_art fx_swap_{fx_img, pictures_.get(), convert_fx_img};
};

const tag_fx STALE = {-1, -2, -3, -4, -5};

void expect_same(const tag_fx &got, const tag_fx &want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.num, want.num);
    EXPECT_EQ(got.end_num, want.end_num);
    EXPECT_EQ(got.type, want.type);
}

TEST_F(FxTest, BiteShowsPicturesOneToFiveThenStaysOnFive) {
    biting_bug(300, 200);
    // The bite's own frame already shows picture 1; picture 0 never shows.
    const int pictures[] = {1, 2, 3, 4, 5, 5, 5, 5};
    for (int picture : pictures) {
        processing_move();
        ASSERT_EQ(cnt_fx, 1);
        ASSERT_EQ(fx[0].num, picture);
        draw_effects_alone();
        // The bug moved nearer to -7 without moving on the field: the corner is at (255, 160).
        EXPECT_EQ(pixel(255, 160), FX_COLOUR + picture);
        EXPECT_EQ(pixel(394, 299), FX_COLOUR + picture);
        EXPECT_EQ(pixel(254, 160), 0);
        EXPECT_EQ(pixel(255, 159), 0);
    }
}

TEST_F(FxTest, AddFxStartsAnExplosionOnPictureZero) {
    fx[0] = STALE;
    add_fx(1, 30, -40);
    ASSERT_EQ(cnt_fx, 1);
    expect_same(fx[0], tag_fx{30, -40, 0, 5, 0});
}

TEST_F(FxTest, OtherKindsAndAFullTableAddNothing) {
    fx[0] = STALE;
    add_fx(0, 10, 10);
    add_fx(2, 10, 10);
    EXPECT_EQ(cnt_fx, 0);
    expect_same(fx[0], STALE);

    cnt_fx = 99;
    add_fx(1, 10, 10);
    EXPECT_EQ(cnt_fx, 100);
    fx[100] = STALE;
    add_fx(1, 20, 20);
    EXPECT_EQ(cnt_fx, 100);
    expect_same(fx[100], STALE);
}

TEST_F(FxTest, NewRoundClearsTheField) {
    biting_bug(100, 100);
    biting_bug(400, 300);
    processing_move();
    EXPECT_EQ(cnt_fx, 2);
    init_fx();
    EXPECT_EQ(cnt_fx, 0);
    processing_move();
    draw_effects_alone();
    EXPECT_EQ(painted_pixels(), 0);
}

TEST_F(FxTest, TwoBitesInOneFrameMakeTwoEffectsInBiteOrder) {
    biting_bug(100, 100);
    biting_bug(400, 300);
    processing_move();
    ASSERT_EQ(cnt_fx, 2);
    expect_same(fx[0], tag_fx{55, 60, 1, 5, 0});
    expect_same(fx[1], tag_fx{355, 260, 1, 5, 0});
}

TEST_F(FxTest, NewerEffectIsDrawnOverTheOlder) {
    add_fx(1, 100, 100);
    add_fx(1, 150, 150);
    fx[0].num = 5;
    fx[1].num = 3;
    draw_effects_alone();
    EXPECT_EQ(pixel(120, 120), FX_COLOUR + 5);
    EXPECT_EQ(pixel(200, 200), FX_COLOUR + 3); // where they overlap
    EXPECT_EQ(pixel(289, 289), FX_COLOUR + 3);
    EXPECT_EQ(pixel(290, 290), 0);
}

TEST_F(FxTest, EffectsAreClippedAtTheEdgesOfTheField) {
    struct clip_case {
        int32_t x, y;
        int left, top, width, height; // width 0: nothing shows
    };
    const clip_case cases[] = {
        {-70, -70, 0, 0, 70, 70},     {600, 400, 600, 400, 40, 80}, {-139, 300, 0, 300, 1, 140},
        {250, 479, 250, 479, 140, 1}, {-140, 100, 0, 0, 0, 0},      {640, 100, 0, 0, 0, 0},
        {300, 480, 0, 0, 0, 0},       {300, -140, 0, 0, 0, 0},
    };
    for (const clip_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        init_fx();
        add_fx(1, c.x, c.y);
        fx[0].num = 5;
        draw_effects_alone();
        colour_box box = find_colour(FX_COLOUR + 5);
        if (c.width == 0) {
            EXPECT_FALSE(box.found);
            continue;
        }
        ASSERT_TRUE(box.found);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.width(), c.width);
        EXPECT_EQ(box.height(), c.height);
        EXPECT_EQ(painted_pixels(), c.width * c.height);
    }
}

} // namespace
