// SPDX-License-Identifier: MIT
// Kill Plovek Bug: start-up, the logo, the rounds, and shutdown.
//
// main() owns the life of the program. The routines here serve only it: set_video() brings up
// the library, the screen mode and the two pages; logo() shows the title until Enter or the
// space bar, or until a quit request; sync_timer() is the 40 ms timer callback, and
// sync_timer_end() marks where its code ends, so that start-up can keep that code resident.
// A quit request during the logo skips the loads and the rounds: the best score stays 0.
#include "assets/assets.h"
#include "input/control.h"
#include "play/player.h"
#include "shell/args.h"
#include "shell/memory_lock.h"
#include "shell/quit.h"
#include "shell/round.h"
#include "shell/screen.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The library's timer counts 1193 ticks a millisecond; one frame is 40 ms, 25 a second.
constexpr int FRAME_MS = 40;
constexpr long TIMER_TICKS_PER_MS = 1193;
constexpr long FRAME_TICKS = FRAME_MS * TIMER_TICKS_PER_MS;
constexpr int LOGO_FADE_OUT_SPEED = 30;
constexpr int LOGO_FADE_SPEED = 4;

void sync_timer() {
    timer_flag = 1;
    wake_tick_waiter();
}

// Never called: its address ends the callback's code.
void sync_timer_end() {}

static void lock_timer() {
    auto start = reinterpret_cast<std::intptr_t>(&sync_timer);
    auto end = reinterpret_cast<std::intptr_t>(&sync_timer_end);
    lock_memory(reinterpret_cast<const void *>(start), end - start);
    lock_memory(&timer_flag, sizeof timer_flag);
}

// The library leaves its reason empty when it finds neither a display nor a console.
static std::string library_reason() {
    return allegro_error[0] != '\0' ? allegro_error : "no display or console to run on";
}

// The library crashes in set_gfx_mode when its own start failed, so that is checked first.
static void set_video() {
    if (allegro_init() != 0) {
        fail_start("graphics library", library_reason());
    }
    if (set_gfx_mode(GFX_AUTODETECT, FIELD_W, FIELD_H, 0, 0) != 0) {
        fail_start("640x480 graphics mode", library_reason());
    }
    page[0] = create_bitmap(FIELD_W, FIELD_H);
    page[1] = create_bitmap(FIELD_W, FIELD_H);
    init_display();
}

// Escape is no way out of the logo, but a close or a signal is.
static void wait_for_enter_or_space() {
    while (!key[KEY_ENTER] && !key[KEY_SPACE] && quit_request == 0) {
        rest(1);
        poll_input();
    }
}

// The logo's bitmap stays on as the off-screen frame, cleared.
static void logo() {
    BITMAP *picture = load_asset_picture(LOGO_FILE, pal);
    require_asset(LOGO_FILE, picture_fault(picture));
    destroy_bitmap(page[0]);
    page[0] = picture;
    set_palette(pal);
    fade_out(LOGO_FADE_OUT_SPEED);
    blit(page[0], screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
    fade_in(pal, LOGO_FADE_SPEED);
    wait_for_enter_or_space();
    // A quit request leaves at once: the slow fade would only hold it up.
    if (quit_request == 0) {
        fade_out(LOGO_FADE_SPEED);
    }
    clear_bitmap(page[0]);
    blit(page[0], screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
}

static void start_up() {
    player.best_score = 0;
    // Checked before the screen changes, so a missing file is reported on a plain console.
    require_asset_files();
    lock_timer();
    set_video();
    install_quit();
    install_timer();
    install_int_ex(sync_timer, FRAME_TICKS);
    install_control();
    install_sound(DIGI_AUTODETECT, MIDI_NONE, "");
    logo();
}

// The data files that were never loaded are null, which unload_datafile passes over.
static void shut_down() {
    unload_assets();
    allegro_exit();
    print_closing_texts(stdout);
}

int main(int argc, char **argv) {
    if (const int status = handle_arguments(argc, argv, stdout, stderr); status != PLAY_ON) {
        return status;
    }
    start_up();
    if (quit_request == 0) {
        load_assets();
        play_rounds();
    }
    shut_down();
    return 0;
}
END_OF_MAIN()
