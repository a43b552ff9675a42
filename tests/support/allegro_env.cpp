// SPDX-License-Identifier: MIT
// Test support: the library without a display, and the game's assets loaded once.
#include "support/allegro_env.h"
#include "draw/frame.h"

#include "input/control.h"
#include "play/player.h"
#include "shell/round.h"
#include "support/sound_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::string data_dir() {
    return KPB_DATA_DIR;
}

namespace {

// What start-up does, minus the screen, the timer and the logo: the memory bitmaps, the
// library's null sound driver, and every asset file the game reads.
class game_environment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        set_color_depth(8);
        ASSERT_EQ(install_sound(DIGI_NONE, MIDI_NONE, nullptr), 0);
        ASSERT_EQ(chdir(data_dir().c_str()), 0) << data_dir();
        page[0] = create_bitmap(640, 480);
        page[1] = create_bitmap(640, 480);
        load_assets();
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new game_environment);

} // namespace

void reset_game(unsigned seed) {
    std::srand(seed);
    begin_round();
    player.target_status = 0;
    mouse_p = 0;
    release_all_keys();
    set_mouse(320, 240, 0);
    clear_bitmap(page[0]);
    clear_sounds();
}

void hold_keys(std::initializer_list<int> keys) {
    for (int k : keys) {
        key[k] = 1;
    }
}

void release_all_keys() {
    std::memset(const_cast<char *>(key), 0, KEY_MAX);
}

void set_mouse(int x, int y, int buttons) {
    mouse_x = x;
    mouse_y = y;
    mouse_b = buttons;
}

void run_frame() {
    frame_work();
}

int pixel(int x, int y) {
    return getpixel(page[0], x, y);
}
