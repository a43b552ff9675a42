// SPDX-License-Identifier: MIT
// The plain library loop a game of this shape starts from: the library in the game's 640x480
// 8-bit mode with mouse and keyboard, the game's own sound device (our feed into ALSA with the
// game's mixer settings, silent where there is no device: the sound costs the same in both, so
// the comparison is of the loops), a 40 ms timer, a 640x480 off-screen frame copied to the
// screen after the retrace wait, and the wait for the next tick resting 1 ms at a time.
// bench/cpu_share.sh runs it beside the game, with the same input, and compares their shares
// of a core. Runs until it is killed.
#include "platform/sound_device.h"

#include <allegro.h>

#include <atomic>

constexpr int FRAME_W = 640;
constexpr int FRAME_H = 480;
constexpr long FRAME_TICKS = 40 * 1193;

std::atomic<int> tick_flag;

void on_tick() {
    tick_flag = 1;
}

int main() {
    if (allegro_init() != 0) {
        return 1;
    }
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT, FRAME_W, FRAME_H, 0, 0) != 0) {
        return 1;
    }
    install_timer();
    install_int_ex(on_tick, FRAME_TICKS);
    install_mouse();
    install_keyboard();
    start_sound_device();
    BITMAP *frame = create_bitmap(FRAME_W, FRAME_H);
    clear_bitmap(frame);
    for (;;) {
        tick_flag = 0;
        vsync();
        blit(frame, screen, 0, 0, 0, 0, FRAME_W, FRAME_H);
        while (tick_flag == 0) {
            rest(1);
        }
    }
}
END_OF_MAIN()
