// SPDX-License-Identifier: MIT
// Tests: the controls and their sounds, driven frame by frame through the input globals the
// library keeps. Every test here lasts a few frames, too few for a bug that enters at an edge
// to reach the aim or to bite, so only the controls make sounds.
#include "input/control.h"
#include "play/enemy.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"
#include "sound/sound.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/sound_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
    }
};

// A frame with the buttons held, then a frame with them let go.
void click(int buttons) {
    set_mouse(mouse_x, mouse_y, buttons);
    run_frame();
    set_mouse(mouse_x, mouse_y, 0);
    run_frame();
}

using samples = std::vector<const SAMPLE *>;

TEST_F(ControlTest, ReleaseFiresOnceHoweverLongTheButtonWasHeld) {
    for (int held : {1, 12}) {
        SCOPED_TRACE(testing::Message() << held << " frames held");
        reset_game();
        set_mouse(320, 240, LEFT_BUTTON);
        for (int i = 0; i < held; i++) {
            run_frame();
        }
        EXPECT_EQ(cnt_weapon, 0);
        EXPECT_TRUE(sounds_played().empty());

        set_mouse(320, 240, 0);
        run_frame();
        EXPECT_EQ(cnt_weapon, 1);
        EXPECT_EQ(player.remain, 9);
        EXPECT_EQ(player.attack, 1);
        EXPECT_EQ(samples_played(), samples{fire_sample});

        run_frame();
        EXPECT_EQ(player.remain, 9);
        EXPECT_EQ(player.attack, 0);
        EXPECT_EQ(samples_played().size(), 1u);
    }
}

TEST_F(ControlTest, PressAndReleaseBetweenTwoFramesIsNotSeen) {
    run_frame();
    set_mouse(320, 240, LEFT_BUTTON | RIGHT_BUTTON);
    set_mouse(320, 240, 0);
    run_frame();
    EXPECT_EQ(cnt_weapon, 0);
    EXPECT_EQ(player.remain, 10);
    EXPECT_TRUE(sounds_played().empty());
}

TEST_F(ControlTest, EmptyMagazineNeitherFiresNorSounds) {
    player.remain = 0;
    click(LEFT_BUTTON);
    EXPECT_EQ(player.remain, 0);
    EXPECT_EQ(cnt_weapon, 0);
    EXPECT_EQ(player.attack, 0);
    EXPECT_TRUE(sounds_played().empty());
}

TEST_F(ControlTest, RightReleaseRefillsAnyMagazineWithItsSound) {
    for (int32_t remain : {10, 3, 0}) {
        SCOPED_TRACE(testing::Message() << "remain " << remain);
        clear_sounds();
        player.remain = remain;
        click(RIGHT_BUTTON);
        EXPECT_EQ(player.remain, 10);
        EXPECT_EQ(cnt_weapon, 0);
        EXPECT_EQ(samples_played(), samples{reload_sample});
    }
}

TEST_F(ControlTest, BothReleasedInOneFrameFireFirstThenRefill) {
    struct both_case {
        int32_t remain;
        int32_t shots;
        samples heard;
    };
    const both_case cases[] = {
        {10, 1, {fire_sample, reload_sample}},
        {1, 1, {fire_sample, reload_sample}},
        {0, 0, {reload_sample}},
    };
    for (const both_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "remain " << c.remain);
        reset_game();
        player.remain = c.remain;
        click(LEFT_BUTTON | RIGHT_BUTTON);
        EXPECT_EQ(player.remain, 10);
        EXPECT_EQ(cnt_weapon, c.shots);
        EXPECT_EQ(samples_played(), c.heard);
    }
}

TEST_F(ControlTest, EverySoundPlaysAtFullVolumeSlightlyLeftOnce) {
    click(LEFT_BUTTON | RIGHT_BUTTON);
    ASSERT_EQ(sounds_played().size(), 2u);
    for (const played_sound &sound : sounds_played()) {
        EXPECT_EQ(sound.volume, 255);
        EXPECT_EQ(sound.pan, 125);
        EXPECT_EQ(sound.frequency, 1000);
        EXPECT_EQ(sound.loop, 0);
    }
}

TEST_F(ControlTest, ButtonHeldAcrossTheStartOfARoundActsOnItsRelease) {
    set_mouse(320, 240, LEFT_BUTTON | RIGHT_BUTTON);
    run_frame();
    begin_round();
    player.remain = 4;
    set_mouse(320, 240, 0);
    run_frame();
    EXPECT_EQ(cnt_weapon, 1);
    EXPECT_EQ(player.remain, 10);
    EXPECT_EQ(samples_played(), (samples{fire_sample, reload_sample}));
}

TEST_F(ControlTest, ShotStartsFromTheCrosshairOfTheFrameBefore) {
    // In the first frame of a round the crosshair has not been drawn yet: the shot starts
    // from the round's starting place, whatever the mouse.
    mouse_p = LEFT_BUTTON;
    set_mouse(100, 60, 0);
    run_frame();
    ASSERT_EQ(cnt_weapon, 1);
    EXPECT_EQ(weapon[0].x, 327);
    EXPECT_EQ(weapon[0].y, 250);
    EXPECT_EQ(weapon[0].z, -7);

    // Later the shot starts where the crosshair was drawn before the release, not where the
    // mouse is at the release.
    set_mouse(200, 200, LEFT_BUTTON);
    run_frame();
    set_mouse(400, 300, 0);
    run_frame();
    ASSERT_EQ(cnt_weapon, 2);
    EXPECT_EQ(weapon[1].x, 200 - 15 + 7);
    EXPECT_EQ(weapon[1].y, 200 - 35 + 20);
}

TEST_F(ControlTest, EscapeInTheFrameThatLosesTheLastHitPointEndsTheGame) {
    player.hp = 1;
    biting_bug(300, 100);
    hold_keys({KEY_ESC});
    run_frame();
    EXPECT_EQ(player.hp, 0);
    EXPECT_EQ(Exit_flag, QUIT_GAME);
    EXPECT_EQ(samples_played(), samples{dead_sample});
}

TEST_F(ControlTest, NumberKeysForceTheCrosshairWhileHeldHighestWins) {
    struct key_case {
        std::vector<int> keys;
        int32_t picture;
    };
    const key_case cases[] = {
        {{KEY_1}, 1},        {{KEY_2}, 2},        {{KEY_3}, 3},
        {{KEY_1, KEY_2}, 2}, {{KEY_2, KEY_3}, 3}, {{KEY_1, KEY_2, KEY_3}, 3},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "picture " << c.picture << " from " << c.keys.size() << " keys");
        for (int held : c.keys) {
            hold_keys({held});
        }
        run_frame();
        EXPECT_EQ(player.target_status, c.picture);
        release_all_keys();
        run_frame();
        EXPECT_EQ(player.target_status, 0);
    }
    EXPECT_EQ(Exit_flag, ROUND_GOES_ON);
}

} // namespace
