// SPDX-License-Identifier: MIT
// Sound: a sample that did not load is never handed to the library, which would crash on it;
// the shot it belongs to still happens.

#include "input/control.h"
#include "input/sound.h"
#include "play/player.h"
#include "play/weapon.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/sound_log.h"

#include <gtest/gtest.h>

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

} // namespace
