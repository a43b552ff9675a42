// SPDX-License-Identifier: MIT
// Tests: whole frames of play, update, controls and composition, from a shot to its kill,
// from kills to a level, and from bites to the end of a round.
#include "assets/asset_table.h"
#include "assets/field.h"
#include "draw/disp.h"
#include "draw/target.h"
#include "input/control.h"
#include "play/enemy.h"
#include "play/player.h"
#include "shell/round.h"
#include "sound/sound.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/sound_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using samples = std::vector<const SAMPLE *>;

// Art in colours the bars never use, so the bars can be measured on the composed frame.
class ScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }

    solid_datafile bugs_{std::vector<solid_object>(ENEMY_OBJECTS, {50, 60, 100})};
    solid_datafile disp_{std::vector<solid_object>(DISP_OBJECTS, {8, 8, 110})};
    solid_datafile targets_{std::vector<solid_object>(TARGET_OBJECTS, {30, 40, 120})};
    swapped_art enemy_swap_{enemy_img, bugs_.get(), convert_enemy_img};
    swapped_art disp_swap_{disp_img, disp_.get(), convert_disp_img};
    swapped_art target_swap_{target_img, targets_.get(), convert_target_img};
    blank_background background_;
};

// Rightmost column of a bar, read along one of its rows.
int bar_right(int row, int colour) {
    int x = 0;
    while (x + 1 < FIELD_W && pixel(x + 1, row) == colour) {
        x++;
    }
    return pixel(0, row) == colour ? x : -1;
}

int kill_bar_right() {
    return bar_right(5, KILL_BAR_COLOUR);
}

int level_bar_right() {
    return bar_right(30, LEVEL_BAR_COLOUR);
}

// A frame with the left button down at (320, 240), whose aiming point for the shot is
// (327, 240); the shot itself goes off in the next frame, fire_frame().
void aim_and_press() {
    set_mouse(320, 240, LEFT_BUTTON);
    run_frame();
}

void fire_frame() {
    set_mouse(320, 240, 0);
    run_frame();
}

TEST_F(ScenarioTest, ShotHitsInItsOwnFrameAndTheKillCountsInTheNext) {
    // Depth -5 is within the reach of a fresh shot at -7.
    tag_enemy &bug = park_bug(300, 200, -5);
    aim_and_press();

    fire_frame();
    EXPECT_EQ(bug.hp, 0);
    EXPECT_EQ(bug.fall, 0);
    EXPECT_EQ(player.score, 0);
    EXPECT_EQ(kill_bar_right(), 0);
    EXPECT_EQ(samples_played(), samples{fire_sample});

    run_frame();
    EXPECT_EQ(bug.fall, 1);
    EXPECT_EQ(bug.y, 211);
    EXPECT_EQ(player.score, 1);
    EXPECT_EQ(kill_bar_right(), 10);
    EXPECT_EQ(samples_played(), (samples{fire_sample, fall_sample}));
    const played_sound &fall = sounds_played().back();
    EXPECT_EQ(fall.volume, 255);
    EXPECT_EQ(fall.pan, 125);
    EXPECT_EQ(fall.frequency, 1000);
    EXPECT_EQ(fall.loop, 0);

    // The shot meets the falling bug again, but the kill is counted and heard once.
    run_frame();
    EXPECT_LT(bug.hp, 0);
    EXPECT_EQ(player.score, 1);
    EXPECT_EQ(samples_played().size(), 2u);
}

TEST_F(ScenarioTest, ElevenKillsAtLevelZeroRaiseTheLevel) {
    struct kills_case {
        int kills;
        int32_t level, score;
        int kill_right, level_right;
    };
    // Kills past the eleventh in the same frame go with the reset.
    const kills_case cases[] = {
        {10, 0, 10, 100, 0},
        {11, 1, 0, 0, 10},
        {12, 1, 0, 0, 10},
    };
    for (const kills_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kills << " kills");
        reset_game();
        // Bugs stacked on one place: a single shot fells them all in one frame.
        for (int i = 0; i < c.kills; i++) {
            park_bug(300, 200, -5);
        }
        aim_and_press();
        fire_frame();
        EXPECT_EQ(level_bar_right(), 0);

        run_frame();
        EXPECT_EQ(player.level, c.level);
        EXPECT_EQ(player.score, c.score);
        EXPECT_EQ(kill_bar_right(), c.kill_right);
        EXPECT_EQ(level_bar_right(), c.level_right);
        EXPECT_EQ(samples_played().size(), static_cast<size_t>(c.kills) + 1);
    }
}

TEST_F(ScenarioTest, RoundLostByBitesEndsWithTheBestResultKept) {
    player.best_score = 22;
    player.level = 2;
    player.score = 3;
    player.hp = 1;
    // Two bites in one frame take hp below 0; it is raised to 0 and the round is lost.
    biting_bug(100, 100);
    biting_bug(400, 300);
    run_frame();
    EXPECT_EQ(player.hp, 0);
    EXPECT_EQ(Exit_flag, ROUND_LOST);
    EXPECT_EQ(samples_played(), (samples{dead_sample, dead_sample}));

    end_round();
    EXPECT_EQ(player.best_score, 23);
    begin_round();
    EXPECT_EQ(player.best_score, 23);
    EXPECT_EQ(player.hp, 20);
    EXPECT_EQ(Exit_flag, ROUND_GOES_ON);

    struct result_case {
        int32_t level, score, best;
    };
    const result_case later_rounds[] = {{0, 0, 23}, {2, 3, 23}, {2, 4, 24}, {3, 0, 30}};
    for (const result_case &c : later_rounds) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " score " << c.score);
        player.level = c.level;
        player.score = c.score;
        end_round();
        EXPECT_EQ(player.best_score, c.best);
    }
}

} // namespace
