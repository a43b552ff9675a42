// SPDX-License-Identifier: MIT
// Sound: a sample that did not load is never handed to the library, which would crash on it;
// the shot it belongs to still happens. M mutes and unmutes in play, in a pause and on the
// title screen: muted, nothing is played, and the title and the PAUSED sign say so.

#include "draw/frame.h"
#include "input/control.h"
#include "input/presses.h"
#include "platform/display.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/pause.h"
#include "shell/round.h"
#include "shell/start.h"
#include "sound/sound.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/round_tick.h"
#include "support/sound_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Sound, ASampleThatDidNotLoadPlaysNothingAndTheShotStillFires) {
    reset_game();
    swapped<SAMPLE *> missing(fire_sample, nullptr);
    set_mouse(320, 240, LEFT_BUTTON);
    run_frame();
    set_mouse(320, 240, 0);
    run_frame();
    EXPECT_EQ(cnt_weapon, 1);
    EXPECT_TRUE(sounds_played().empty());
    play_sound(reload_sample);
    EXPECT_EQ(samples_played(), std::vector<const SAMPLE *>{reload_sample});
}

// ---- Mute ----

class MuteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
        reset();
        show_best_in_title(7);
    }
    void TearDown() override {
        reset();
    }
    static void reset() {
        if (sound_muted != 0) {
            toggle_mute();
        }
        forget_presses();
        pause_request = 0;
        mute_request = 0;
        game_paused = 0;
        clear_sounds();
    }
};

// The title screen's wait, one pass.
void title_pass() {
    act_on_title_presses();
}

// A press and its release as the keyboard's handler sees them, with a tick between.
void tap(int k, void (*step)()) {
    note_key_event(k);
    step();
    step(); // held on: still one press
    note_key_event(k | KEY_RELEASED_BIT);
    step();
}

// A shot with a full magazine: the left button pressed in one frame, let go in the next.
void shoot() {
    set_mouse(320, 240, LEFT_BUTTON);
    run_frame();
    set_mouse(320, 240, 0);
    run_frame();
}

// Pixels of the text colour in the PAUSED sign's top right corner, where "muted" goes.
int corner_letters() {
    int n = 0;
    for (int y = PAUSE_SIGN_Y; y < PAUSE_SIGN_Y + 16; y++) {
        for (int x = PAUSE_SIGN_X + PAUSE_SIGN_W - 48; x < PAUSE_SIGN_X + PAUSE_SIGN_W; x++) {
            n += pixel(x, y) == PAUSE_TEXT_COLOUR;
        }
    }
    return n;
}

TEST_F(MuteTest, MTogglesInPlayInAPauseAndOnTheTitleAndTheTitleSaysSo) {
    const std::string plain = std::string(GAME_NAME) + " \xe2\x80\x94 best 7";
    const std::string muted = plain + " \xe2\x80\x94 muted";
    struct moment {
        const char *name;
        void (*step)();
        bool pause_first;
    };
    for (const moment &m :
         {moment{"in play", round_tick, false}, moment{"paused", round_tick, true},
          moment{"on the title", title_pass, false}}) {
        SCOPED_TRACE(m.name);
        reset();
        show_best_in_title(7);
        if (m.pause_first) {
            tap(KEY_P, round_tick);
            ASSERT_EQ(game_paused, 1);
        }
        tap(KEY_M, m.step);
        EXPECT_EQ(sound_muted, 1);
        EXPECT_EQ(window_title, muted);
        tap(KEY_M, m.step);
        EXPECT_EQ(sound_muted, 0);
        EXPECT_EQ(window_title, plain);
        EXPECT_EQ(game_paused, m.pause_first ? 1 : 0);
    }
    // A round's end keeps the mark while muted.
    tap(KEY_M, round_tick);
    show_best_in_title(9);
    EXPECT_EQ(window_title, std::string(GAME_NAME) + " \xe2\x80\x94 best 9 \xe2\x80\x94 muted");
}

// Muted, play goes on as ever but the library is never asked to play; unmuted, it is again.
TEST_F(MuteTest, MutedTheShotsReloadsFallsAndBitesPlayNothing) {
    tap(KEY_M, round_tick);
    shoot();
    set_mouse(320, 240, RIGHT_BUTTON);
    run_frame();
    set_mouse(320, 240, 0);
    run_frame();
    play_sound(fall_sample);
    play_sound(dead_sample);
    EXPECT_EQ(player.remain, MAGAZINE_SIZE);
    EXPECT_EQ(cnt_weapon, 1);
    EXPECT_TRUE(sounds_played().empty());
    tap(KEY_M, round_tick);
    shoot();
    EXPECT_EQ(samples_played(), std::vector<const SAMPLE *>{fire_sample});
}

// The sign reads "muted" while muted, whether M came before the pause or during it.
TEST_F(MuteTest, ThePausedSignSaysMuted) {
    tap(KEY_P, round_tick);
    ASSERT_EQ(game_paused, 1);
    const int plain_corner = corner_letters();
    tap(KEY_M, round_tick);
    EXPECT_GT(corner_letters(), plain_corner + 20);
    tap(KEY_M, round_tick);
    EXPECT_EQ(corner_letters(), plain_corner);
    tap(KEY_M, round_tick);
    tap(KEY_P, round_tick);
    ASSERT_EQ(game_paused, 0);
    round_tick();
    tap(KEY_P, round_tick);
    ASSERT_EQ(game_paused, 1);
    EXPECT_GT(corner_letters(), plain_corner + 20);
}

} // namespace
