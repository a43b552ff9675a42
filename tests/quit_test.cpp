// SPDX-License-Identifier: MIT
// Tests: quit requests from outside the game's keys. A caught signal only leaves the request and
// the program goes on; the controls then end the game after that frame, as Escape does, even
// in the frame that loses the round, and the rest of the frame's input still acts.
#include "input/control.h"
#include "platform/quit.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"
#include "support/allegro_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// A fatal signal sent from outside waits for the game's next answer, outside any library call,
// and then ends the process by that signal; the game's own fault (here its own raise) cannot
// wait and ends it at once. Each case in a child of its own.
using QuitDeathTest = QuitTest;

void kill_from_another_process(int signal_number) {
    const pid_t game = getpid();
    const pid_t sender = fork();
    if (sender == 0) {
        kill(game, signal_number);
        _exit(0);
    }
    waitpid(sender, nullptr, 0);
}

TEST_F(QuitDeathTest, FatalSignalsEndTheProcessByThatSignal) {
    for (int signal_number : {SIGSEGV, SIGFPE, SIGQUIT}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal_number);
        const std::string line = "ended by signal " + std::to_string(signal_number) + "\n";
        EXPECT_EXIT(
            {
                install_quit();
                kill_from_another_process(signal_number);
                std::fputs("still running\n", stderr);
                answer_signals();
                std::fputs("answered\n", stderr);
            },
            testing::KilledBySignal(signal_number), "^still running\nkill-plovek-bug: " + line);
        EXPECT_EXIT(
            {
                install_quit();
                std::raise(signal_number);
                std::fputs("still running\n", stderr);
            },
            testing::KilledBySignal(signal_number), "^kill-plovek-bug: " + line);
    }
}

} // namespace
