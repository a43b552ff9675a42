// SPDX-License-Identifier: MIT
// Tests: the player record and the frame update's own rules: hit points, the lost round, the
// level rise, the crosshair picture reset and the new bug's chance in every frame.
#include "play/enemy.h"
#include "play/player.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }

    swapped<int32_t> best_{player.best_score, player.best_score};
};

// A bug whose hit point is already gone: the next update counts it as a kill.
void shot_bug(int32_t x) {
    park_bug(x, 100, 5).hp = 0;
}

// The first `count` numbers rand() gives after srand(seed).
std::vector<int> draws(unsigned seed, int count) {
    std::srand(seed);
    std::vector<int> numbers;
    for (int i = 0; i < count; i++) {
        numbers.push_back(std::rand());
    }
    return numbers;
}

TEST_F(PlayerTest, InitPlayerResetsTheRoundAndKeepsTheRest) {
    player = tag_player{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 77};
    init_player();
    EXPECT_EQ(player.x, 320);
    EXPECT_EQ(player.y, 230);
    EXPECT_EQ(player.hp, 20);
    EXPECT_EQ(player.score, 0);
    EXPECT_EQ(player.attack, 0);
    EXPECT_EQ(player.remain, 10);
    EXPECT_EQ(player.level, 0);
    // Not the round's to reset: the run's best, the unused fields, the crosshair picture.
    EXPECT_EQ(player.best_score, 77);
    EXPECT_EQ(player.gun, 3);
    EXPECT_EQ(player.leftfire, 4);
    EXPECT_EQ(player.target_status, 7);
}

TEST_F(PlayerTest, HitPointsNeverEndAnUpdateBelowZero) {
    struct hp_case {
        int32_t hp;
        int bites;
        int32_t hp_after;
        int32_t exit_after;
    };
    const hp_case cases[] = {
        {1, 2, 0, ROUND_LOST},    {1, 1, 0, ROUND_LOST}, {2, 1, 1, ROUND_GOES_ON},
        {3, 2, 1, ROUND_GOES_ON}, {0, 0, 0, ROUND_LOST}, {20, 0, 20, ROUND_GOES_ON},
    };
    for (const hp_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << ", bites " << c.bites);
        reset_game();
        player.hp = c.hp;
        for (int b = 0; b < c.bites; b++) {
            biting_bug(100 + 100 * b, 100);
        }
        processing_move();
        EXPECT_EQ(player.hp, c.hp_after);
        EXPECT_EQ(Exit_flag, c.exit_after);
    }
}

TEST_F(PlayerTest, LevelRisesOnceScorePassesLevelPlusTen) {
    struct level_case {
        int32_t level, score;
        int kills;
        int32_t level_after, score_after;
    };
    const level_case cases[] = {
        {0, 9, 1, 0, 10},                   // 10 is not past the mark
        {0, 10, 1, 1, 0}, {0, 10, 2, 1, 0}, // the second kill is dropped
        {0, 0, 3, 0, 3},  {2, 11, 1, 2, 12}, {2, 12, 1, 3, 0}, {5, 20, 1, 6, 0},
    };
    for (const level_case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << ", score " << c.score << ", kills " << c.kills);
        reset_game();
        player.level = c.level;
        player.score = c.score;
        for (int k = 0; k < c.kills; k++) {
            shot_bug(100 + 100 * k);
        }
        processing_move();
        EXPECT_EQ(player.level, c.level_after);
        EXPECT_EQ(player.score, c.score_after);
        EXPECT_EQ(Exit_flag, ROUND_GOES_ON);
    }
}

TEST_F(PlayerTest, RoundLostAndLevelRaisedInTheSameFrame) {
    player.hp = 1;
    player.score = 10;
    biting_bug(100, 100);
    shot_bug(400);
    processing_move();
    EXPECT_EQ(player.hp, 0);
    EXPECT_EQ(Exit_flag, ROUND_LOST);
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(player.score, 0);
}

TEST_F(PlayerTest, EveryUpdateClearsTheCrosshairPicture) {
    for (int32_t status : {1, 2, 3}) {
        player.target_status = status;
        processing_move();
        EXPECT_EQ(player.target_status, 0);
    }
}

// rand() % 10 > 5 lets a bug in; a spawn takes seven more numbers.
TEST_F(PlayerTest, NewBugsChanceIsDrawnEveryFrame) {
    int spawned = 0;
    int missed = 0;
    for (unsigned seed = 1; seed <= 40; seed++) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<int> numbers = draws(seed, 9);
        bool chance = numbers[0] % 10 > 5;
        reset_game(seed);
        processing_move();
        ASSERT_EQ(cnt_enemy, chance ? 1 : 0);
        EXPECT_EQ(std::rand(), chance ? numbers[8] : numbers[1]);
        if (chance) {
            // Added after the updates: it has not moved yet.
            EXPECT_EQ(enemy[0].counter[0], 0);
            spawned++;
        } else {
            missed++;
        }
    }
    EXPECT_GT(spawned, 0);
    EXPECT_GT(missed, 0);
}

TEST_F(PlayerTest, ChanceIsDrawnEvenWithNoRoomForABug) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const int sixth = draws(seed, 6)[5];
        reset_game(seed);
        for (int k = 0; k < 3; k++) {
            park_bug(100 * k, 100, 5);
        }
        for (int frame = 0; frame < 5; frame++) {
            processing_move();
        }
        EXPECT_EQ(cnt_enemy, 3);
        EXPECT_EQ(std::rand(), sixth) << "seed " << seed;
    }
}

} // namespace
