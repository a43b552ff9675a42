// SPDX-License-Identifier: MIT
// Tests: the run-length copies draw exactly what the library's own sprite calls draw. Busy
// fields of the real art, at every depth, partly off the frame, are composed once through
// the copies and once with the copies unloaded, and the two frames must agree in every pixel.
#include "assets/assets.h"
#include "draw/fast_sprite.h"
#include "input/control.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/screen.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

int roll(int low, int high) {
    return low + std::rand() % (high - low + 1);
}

// Bugs of every sprite frame at every depth they are drawn at (and one step beyond each
// end), many of them across an edge; shots at each depth of their flight; explosions at
// every picture; a status display of random fill.
void busy_field(unsigned seed) {
    reset_game(seed);
    int bugs = roll(20, MAX_ENEMY);
    for (int i = 0; i < bugs; i++) {
        tag_enemy &bug = park_bug(roll(-80, 660), roll(-90, 500), roll(-7, 11));
        bug.action = roll(ROW_FRONT, ROW_SIDE);
        bug.anim_cnt = roll(0, 1);
    }
    for (int i = 0; i < 6; i++) {
        player.x = roll(-40, 640);
        player.y = roll(-40, 480);
        add_weapon();
        weapon[i].z = SHOT_START_DEPTH + SHOT_DEPTH_STEP * i;
    }
    for (int i = 0; i < MAX_FX; i++) {
        add_fx(FX_KIND_EXPLOSION, roll(-150, 650), roll(-150, 490));
        fx[i].num = roll(0, FX_LAST_PICTURE);
    }
    player.remain = roll(0, MAGAZINE_SIZE);
    player.hp = roll(0, START_HP);
    player.score = roll(0, 70);
    player.level = roll(0, 70);
    player.target_status = roll(TARGET_PLAIN, TARGET_EXTRA);
    set_mouse(roll(0, 640), roll(0, 480), 0);
}

class FastSpriteTest : public ::testing::Test {
  protected:
    void TearDown() override {
        load_fast_sprites();
        destroy_bitmap(fast_frame_);
    }

    // The frame through the copies, then the same frame, from the same state, without them.
    int differing_pixels() {
        tag_enemy bugs[MAX_ENEMY];
        std::memcpy(bugs, enemy, sizeof bugs);
        tag_player before = player;
        load_fast_sprites();
        compose_frame();
        blit(page[0], fast_frame_, 0, 0, 0, 0, FIELD_W, FIELD_H);
        std::memcpy(enemy, bugs, sizeof bugs);
        player = before;
        unload_fast_sprites();
        compose_frame();
        int differing = 0;
        for (int y = 0; y < FIELD_H; y++) {
            for (int x = 0; x < FIELD_W; x++) {
                differing += fast_frame_->line[y][x] != page[0]->line[y][x] ? 1 : 0;
            }
        }
        return differing;
    }

    BITMAP *fast_frame_ = create_bitmap_ex(8, FIELD_W, FIELD_H);
};

TEST_F(FastSpriteTest, EveryPictureHasItsCopies) {
    load_fast_sprites();
    for (int k = 0; k < ENEMY_OBJECTS; k++) {
        EXPECT_NE(fast_bug[k].plain, nullptr) << k;
        for (int32_t z = NEAREST_DRAWN_DEPTH; z <= FARTHEST_DRAWN_DEPTH; z++) {
            EXPECT_EQ(fast_bug[k].at_depth[z - NEAREST_DRAWN_DEPTH] != nullptr, z != 0) << z;
        }
    }
    EXPECT_NE(fast_disp[DISP_MARK].at_depth[0], nullptr);
    for (int k : {DISP_AMMO, DISP_EMPTY, DISP_HEART}) {
        EXPECT_NE(fast_disp[k].plain, nullptr) << k;
    }
    for (int k = 0; k < FX_OBJECTS; k++) {
        EXPECT_NE(fast_fx[k].plain, nullptr) << k;
    }
    for (int k = 0; k < TARGET_OBJECTS; k++) {
        EXPECT_NE(fast_target[k].plain, nullptr) << k;
    }
}

TEST_F(FastSpriteTest, BusyFieldsLookAsTheLibraryDrawsThem) {
    for (unsigned seed = 1; seed <= 12; seed++) {
        busy_field(seed);
        EXPECT_EQ(differing_pixels(), 0) << "seed " << seed;
    }
}

// A field in play, frame after frame: bugs spawning, wandering, falling and biting.
TEST_F(FastSpriteTest, PlayedFramesLookAsTheLibraryDrawsThem) {
    busy_field(99);
    player.level = 40;
    for (int i = 0; i < cnt_enemy; i++) {
        enemy[i].type_ex = i % 3;
        enemy[i].attack_time = i % 30;
    }
    for (int frame = 0; frame < 40; frame++) {
        set_mouse(40 + frame * 13, 60 + frame * 9, frame % 4 == 0 ? LEFT_BUTTON : 0);
        processing_move();
        check_control();
        ASSERT_EQ(differing_pixels(), 0) << "frame " << frame;
    }
}

// A data file swapped for other art is drawn from that art, not from stale copies.
TEST_F(FastSpriteTest, OtherArtIsNotDrawnFromTheCopies) {
    solid_datafile bugs{std::vector<solid_object>(ENEMY_OBJECTS, {50, 60, 77})};
    swapped<DATAFILE *> enemy_swap{enemy_img, bugs.get()};
    blank_background blank;
    reset_game();
    park_bug(100, 100, -6);
    compose_frame();
    colour_box box = find_colour(77);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.width(), 64);
    EXPECT_EQ(box.height(), 76);
}

} // namespace
