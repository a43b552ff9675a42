// SPDX-License-Identifier: MIT
// Tests: the bugs drawn by depth, the shot marks, and the crosshair with the picture it
// settles. Solid fixture art makes every drawn box readable off page[0].
#include "assets/asset_table.h"
#include "draw/disp.h"
#include "draw/enemy_sprite.h"
#include "draw/frame.h"
#include "draw/target.h"
#include "draw/weapon_sprite.h"
#include "input/control.h"
#include "play/enemy.h"
#include "play/player.h"
#include "play/weapon.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Colour of sprite frame k of a bug is BUG_COLOUR + k, of crosshair picture k TARGET_COLOUR + k.
constexpr int BUG_COLOUR = 100;
// The picture groups need separate colour ranges, because find_colour and pixel identify a drawing
// by colour alone. Bug frames 0 to 5 take 100 to 105, clear of the mark at 110 and of the
// crosshairs from 120 up.
constexpr int MARK_COLOUR = 110;
constexpr int TARGET_COLOUR = 120;
// Not 0, so that a transparent pixel (7 shows through) can be told from one painted with colour 0.
constexpr int BACKDROP = 7;

std::vector<solid_object> bug_frames() {
    std::vector<solid_object> frames;
    for (int k = 0; k < ENEMY_OBJECTS; k++) {
        frames.push_back({50, 60, BUG_COLOUR + k});
    }
    return frames;
}

std::vector<solid_object> disp_objects() {
    // The filler objects use colour 1, which no check here looks for, so only the mark can answer
    // to MARK_COLOUR.
    std::vector<solid_object> objects(DISP_OBJECTS, {4, 4, 1});
    objects[DISP_MARK] = {30, 30, MARK_COLOUR};
    return objects;
}

std::vector<solid_object> crosshairs() {
    std::vector<solid_object> pictures;
    for (int k = 0; k < TARGET_OBJECTS; k++) {
        pictures.push_back({30, 40, TARGET_COLOUR + k});
    }
    return pictures;
}

// Member order matters: the swaps take pointers from the solid data files, so the files are
// declared first, built first and destroyed last. All are built before SetUp runs, so reset_game
// already sees the fixture art.
class DrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }

    solid_datafile bugs_{bug_frames()};
    solid_datafile disp_{disp_objects()};
    solid_datafile targets_{crosshairs()};
    swapped_art enemy_swap_{enemy_img, bugs_.get(), convert_enemy_img};
    swapped_art disp_swap_{disp_img, disp_.get(), convert_disp_img};
    swapped_art target_swap_{target_img, targets_.get(), convert_target_img};
};

// The box a picture should cover on the frame when drawn at depth z. expect_box ignores z, so a
// caller that only checks a box may put 0 there.
struct depth_case {
    int32_t z;
    int left, top, width, height;
};

// A failed ASSERT_TRUE leaves only this helper, and the calling test goes on with its next step.
void expect_box(int colour, const depth_case &want) {
    colour_box box = find_colour(colour);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.left, want.left);
    EXPECT_EQ(box.top, want.top);
    EXPECT_EQ(box.width(), want.width);
    EXPECT_EQ(box.height(), want.height);
}

// A scaled bug keeps its centre: the corner moves by half the size difference, rounded towards
// zero. At depth -6 the 50x60 sprite grows to 64x76, so the corner at (100, 100) goes to 100 - 7 =
// 93 and 100 - 8 = 92. At depth 10 it shrinks to 35x42 and the corner goes to 107, 109. Depths -1
// to 1 keep the sprite's own size.
TEST_F(DrawTest, BugIsSizedAndPlacedByItsDepth) {
    const depth_case cases[] = {
        {-6, 93, 92, 64, 76},  {-5, 94, 92, 63, 76},   {-4, 94, 93, 62, 75},
        {-3, 95, 94, 61, 73},  {-2, 96, 95, 58, 70},   {-1, 100, 100, 50, 60},
        {0, 100, 100, 50, 60}, {1, 100, 100, 50, 60},  {2, 104, 105, 42, 50},
        {3, 105, 106, 39, 47}, {4, 106, 107, 38, 45},  {5, 106, 108, 37, 44},
        {6, 107, 108, 36, 44}, {7, 107, 108, 36, 43},  {8, 107, 108, 36, 43},
        {9, 107, 109, 35, 42}, {10, 107, 109, 35, 42},
    };
    for (const depth_case &want : cases) {
        SCOPED_TRACE(testing::Message() << "z " << want.z);
        clear_bitmap(page[0]);
        // Clearing the page does not empty the bug table; without this the bugs of earlier depths
        // would be drawn again.
        cnt_enemy = 0;
        park_bug(100, 100, want.z);
        draw_enemy();
        expect_box(BUG_COLOUR, want);
    }
}

TEST_F(DrawTest, ShotMarkIsSizedAndPlacedByItsDepth) {
    // Depth 0 never occurs in flight; it is drawn at the mark's own size.
    const depth_case cases[] = {
        {-7, 94, 94, 43, 43},  {-4, 95, 95, 41, 41},  {-1, 100, 100, 30, 30}, {0, 100, 100, 30, 30},
        {2, 103, 103, 23, 23}, {5, 106, 106, 18, 18}, {8, 106, 106, 17, 17},
    };
    for (const depth_case &want : cases) {
        SCOPED_TRACE(testing::Message() << "z " << want.z);
        clear_bitmap(page[0]);
        // The record is written straight into the table, so no click or flight rule has a say in
        // its depth.
        weapon[0] = {100, 100, want.z, {}};
        cnt_weapon = 1;
        draw_weapon();
        expect_box(MARK_COLOUR, want);
    }
}

TEST_F(DrawTest, ColourZeroOfASpriteIsTransparent) {
    // A hole of colour 0 in the sprite, at rows 20..39 and columns 10..29.
    rectfill(bugs_.bitmap(0), 10, 20, 29, 39, 0);
    // The hole is cut after the fixture was set up with this conversion, so it is run again to
    // take in the changed bitmap.
    convert_enemy_img();
    // Both depths draw at full size, so sprite column 10, row 20 lands on (110, 120). The first
    // two points checked are opposite corners inside the hole, the other two lie just outside it.
    for (int32_t z : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "z " << z);
        clear_to_color(page[0], BACKDROP);
        cnt_enemy = 0;
        park_bug(100, 100, z);
        draw_enemy();
        EXPECT_EQ(pixel(110, 120), BACKDROP);
        EXPECT_EQ(pixel(129, 139), BACKDROP);
        EXPECT_EQ(pixel(109, 120), BUG_COLOUR);
        EXPECT_EQ(pixel(130, 140), BUG_COLOUR);
    }
}

// The second bug's ROW_SIDE gives it sprite 4, colour 104. The point (125, 130) is inside both
// sprites at either depth, and trying both orders rules out any sorting by depth.
TEST_F(DrawTest, LaterBugInTheTableLiesOnTopWhateverTheDepths) {
    const int32_t depth_pairs[][2] = {{-6, 10}, {10, -6}};
    for (const auto &depths : depth_pairs) {
        SCOPED_TRACE(testing::Message() << "depths " << depths[0] << ", " << depths[1]);
        clear_bitmap(page[0]);
        cnt_enemy = 0;
        park_bug(100, 100, depths[0]);
        park_bug(110, 110, depths[1]).action = ROW_SIDE;
        draw_enemy();
        EXPECT_EQ(pixel(125, 130), BUG_COLOUR + 4);
    }
}

TEST_F(DrawTest, BugOutsideTheFrameIsClipped) {
    // Bugs enter at depths 1 to 10, just outside the right or bottom edge.
    for (int32_t z : {0, 1, 5, 10}) {
        // Depths above 1 shrink the sprite away from the edge, so it stays outside. A depth of -6
        // would not do here: it moves the corner 7 pixels left, to x 633, inside the frame.
        SCOPED_TRACE(testing::Message() << "z " << z);
        clear_bitmap(page[0]);
        cnt_enemy = 0;
        park_bug(640, 200, z);
        park_bug(300, 480, z);
        draw_enemy();
        EXPECT_EQ(painted_pixels(), 0);
    }

    clear_bitmap(page[0]);
    cnt_enemy = 0;
    park_bug(620, 450, 0);
    draw_enemy();
    // From (620, 450) only 640 - 620 = 20 columns and 480 - 450 = 30 rows are left of the 50x60
    // sprite.
    expect_box(BUG_COLOUR, {0, 620, 450, 20, 30});

    // Records past the live count are stale and never drawn.
    clear_bitmap(page[0]);
    cnt_enemy = 0;
    draw_enemy();
    EXPECT_EQ(painted_pixels(), 0);
}

TEST_F(DrawTest, CurrentAnimationFrameChoosesTheSprite) {
    struct frame_case {
        int32_t action, anim_cnt;
        int object;
    };
    // Each action owns two neighbouring sprites, and anim_cnt picks between them.
    const frame_case cases[] = {{ROW_FRONT, 0, 0}, {ROW_FRONT, 1, 1}, {ROW_FALL, 0, 2},
                                {ROW_FALL, 1, 3},  {ROW_SIDE, 0, 4},  {ROW_SIDE, 1, 5}};
    for (const frame_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " anim_cnt " << c.anim_cnt);
        clear_bitmap(page[0]);
        cnt_enemy = 0;
        tag_enemy &bug = park_bug(100, 100, 3);
        bug.action = c.action;
        bug.anim_cnt = c.anim_cnt;
        draw_enemy();
        EXPECT_EQ(pixel(125, 130), BUG_COLOUR + c.object);
    }
}

// The crosshair as a frame settles it: the frame update has cleared the picture, the keys
// may force one, then the drawing applies its rules.
int settle_crosshair() {
    player.target_status = 0;
    check_control();
    clear_bitmap(page[0]);
    draw_target();
    // Read after draw_target, which may replace the picture the keys chose.
    return player.target_status;
}

TEST_F(DrawTest, CrosshairFollowsTheMouse) {
    set_mouse(320, 240, 0);
    EXPECT_EQ(settle_crosshair(), TARGET_PLAIN);
    // The picture's corner lies 15 left of the pointer and 35 above it: 320 - 15 = 305, 240 - 35 =
    // 205.
    EXPECT_EQ(player.x, 305);
    EXPECT_EQ(player.y, 205);
    expect_box(TARGET_COLOUR + TARGET_PLAIN, {0, 305, 205, 30, 40});
}

struct point {
    int32_t x, y;
};

TEST_F(DrawTest, CrosshairPictureByMagazineKeysAndBugs) {
    // The aiming point (320, 240) lies inside the box of a bug at OVER, not of one at AWAY.
    const point over = {300, 200};
    const point away = {400, 300};
    struct picture_case {
        const char *what;
        int32_t remain;
        std::vector<int> keys;
        std::vector<point> bugs;
        int32_t picture;
    };
    // The order of precedence: a bug under the aim wins over everything; then an empty magazine
    // shows TARGET_EMPTY, but only while some bug is live; then a held key's picture stands, key 3
    // beating key 1; otherwise the plain one.
    const picture_case cases[] = {
        {"empty, over the first of two bugs", 0, {}, {over, away}, TARGET_OVER_ENEMY},
        {"empty, over the last of two bugs", 0, {}, {away, over}, TARGET_OVER_ENEMY},
        {"empty, bugs but none under aim", 0, {}, {away, away}, TARGET_EMPTY},
        {"empty, key 3, bug not under aim", 0, {KEY_3}, {away}, TARGET_EMPTY},
        {"empty, no bug", 0, {}, {}, TARGET_PLAIN},
        {"empty, no bug, key 1", 0, {KEY_1}, {}, TARGET_OVER_ENEMY},
        {"key 3, not under aim", 5, {KEY_3}, {away}, TARGET_EXTRA},
        {"key 3, over a bug", 5, {KEY_3}, {over}, TARGET_OVER_ENEMY},
        {"keys 1 and 3, no bug", 5, {KEY_1, KEY_3}, {}, TARGET_EXTRA},
        {"key 2, no bug", 5, {KEY_2}, {}, TARGET_EMPTY},
        {"over a bug", 5, {}, {over}, TARGET_OVER_ENEMY},
        {"bug not under aim", 5, {}, {away}, TARGET_PLAIN},
    };
    for (const picture_case &c : cases) {
        SCOPED_TRACE(c.what);
        cnt_enemy = 0;
        for (const point &place : c.bugs) {
            park_bug(place.x, place.y, 5);
        }
        player.remain = c.remain;
        // Keys stay held from one case to the next unless let go here.
        release_all_keys();
        for (int held : c.keys) {
            hold_keys({held});
        }
        EXPECT_EQ(settle_crosshair(), c.picture);
        EXPECT_EQ(pixel(320, 240), TARGET_COLOUR + c.picture);
    }
}

TEST_F(DrawTest, AimOnAnEdgeOfTheHitBoxIsNotOverTheBug) {
    // The aiming point is (320, 240); the box is 50x60 from the bug's corner, edges outside.
    struct edge_case {
        point bug;
        int32_t picture;
    };
    // The comparison is strict on all four sides. A bug at x 270 ends at 270 + 50 = 320, exactly
    // on the aim, and misses; at x 271 the aim is one pixel inside.
    const edge_case cases[] = {
        {{320, 200}, TARGET_PLAIN},      {{270, 200}, TARGET_PLAIN},
        {{300, 240}, TARGET_PLAIN},      {{300, 180}, TARGET_PLAIN},
        {{319, 239}, TARGET_OVER_ENEMY}, {{271, 181}, TARGET_OVER_ENEMY},
    };
    for (const edge_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "bug at " << c.bug.x << ", " << c.bug.y);
        cnt_enemy = 0;
        park_bug(c.bug.x, c.bug.y, 5);
        EXPECT_EQ(settle_crosshair(), c.picture);
    }
}

TEST_F(DrawTest, BugAtAnyDepthOrFallingTurnsTheCrosshair) {
    // The hit box is not scaled: at depth 10 the aim (302, 202) misses the drawn sprite but
    // lies in the box of a bug at (300, 200).
    set_mouse(302, 202, 0);
    // At depth 10 the sprite starts at about (307, 209), beyond the aim, yet the unscaled box from
    // (300, 200) still holds it.
    for (int32_t z : {10, 1, -6}) {
        SCOPED_TRACE(testing::Message() << "z " << z);
        cnt_enemy = 0;
        park_bug(300, 200, z);
        EXPECT_EQ(settle_crosshair(), TARGET_OVER_ENEMY);
    }
    cnt_enemy = 0;
    tag_enemy &falling = park_bug(300, 200, 4);
    falling.fall = 1;
    falling.type_ex = MOVE_FALL;
    falling.action = ROW_FALL;
    // No hit points are left, yet a bug still in the table keeps turning the crosshair while it
    // falls.
    falling.hp = 0;
    EXPECT_EQ(settle_crosshair(), TARGET_OVER_ENEMY);
}

} // namespace
