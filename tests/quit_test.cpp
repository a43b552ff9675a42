// SPDX-License-Identifier: MIT
// Tests: quit requests from outside the game's keys. A caught signal only leaves the request and
// the program goes on; the controls then end the game after that frame, as Escape does, even
// in the frame that loses the round, and the rest of the frame's input still acts.
#include "input/control.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/quit.h"
#include "shell/round.h"
#include "support/allegro_env.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int CAUGHT_SIGNALS[] = {SIGINT, SIGTERM, SIGTSTP, SIGSEGV, SIGBUS,
                                  SIGFPE, SIGILL,  SIGABRT, SIGQUIT};
constexpr int CAUGHT_COUNT = sizeof CAUGHT_SIGNALS / sizeof CAUGHT_SIGNALS[0];

// The test binary's own signal handling comes back after each test, and the request is
// cleared, since the game never clears it.
class QuitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < CAUGHT_COUNT; i++) {
            sigaction(CAUGHT_SIGNALS[i], nullptr, &saved[i]);
        }
        reset_game();
    }
    void TearDown() override {
        for (int i = 0; i < CAUGHT_COUNT; i++) {
            sigaction(CAUGHT_SIGNALS[i], &saved[i], nullptr);
        }
        quit_request = 0;
    }

  private:
    struct sigaction saved[CAUGHT_COUNT] = {};
};

TEST_F(QuitTest, CaughtSignalOnlyLeavesARequestThatEndsTheGameAfterTheFrame) {
    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal_number);
        reset_game();
        quit_request = 0;
        install_quit();
        run_frame();
        ASSERT_EQ(Exit_flag, ROUND_GOES_ON);

        ASSERT_EQ(std::raise(signal_number), 0);
        EXPECT_EQ(quit_request, 1);
        EXPECT_EQ(Exit_flag, ROUND_GOES_ON) << "the request waits for the controls";
        run_frame();
        EXPECT_EQ(Exit_flag, QUIT_GAME);
    }
}

// Like Escape: the controls come after the frame update, so the round lost in that frame ends
// the program instead of starting the next, and counts; a shot released in it still leaves.
TEST_F(QuitTest, CloseInTheFrameOfTheLastBiteQuitsAndTheFrameStillActs) {
    player.best_score = 0;
    player.score = 4;
    set_mouse(320, 240, LEFT_BUTTON);
    run_frame();
    ASSERT_EQ(Exit_flag, ROUND_GOES_ON);

    set_mouse(320, 240, 0);
    player.hp = 0;
    request_quit();
    run_frame();
    EXPECT_EQ(player.hp, 0);
    EXPECT_EQ(Exit_flag, QUIT_GAME);
    EXPECT_EQ(cnt_weapon, 1);
    end_round();
    EXPECT_EQ(player.best_score, 4);
}

} // namespace
