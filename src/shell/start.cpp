// SPDX-License-Identifier: MIT
// Start: the start-up, its checks, and the logo.
#include "shell/start.h"

#include "assets/asset_table.h"
#include "assets/field.h"
#include "assets/loader.h"
#include "draw/frame.h"
#include "input/control.h"
#include "input/presses.h"
#include "platform/display.h"
#include "platform/mode_guard.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "platform/sound_device.h"
#include "platform/tick.h"
#include "platform/window_name.h"
#include "play/player.h"
#include "shell/round.h"
#include "sound/sound.h"

#include <allegro.h>

#include <new>

constexpr int LOGO_FADE_OUT_SPEED = 30;
constexpr int LOGO_FADE_SPEED = 4;

static void set_video() {
    start_library_for_display();
    name_window_class();
    set_start_mode();
    make_pages();
    init_display();
}

static void start_input() {
    forget_reason();
    install_control();
    if (keyboard_driver == nullptr) {
        fail_start("keyboard", library_reason("cannot be installed"));
    }
    if (mouse_driver == nullptr) {
        fail_start("mouse", library_reason("cannot be installed"));
    }
}

static void start_library(start_with mode) {
    if (mode == start_with::no_display) {
        start_library_in_memory();
        set_color_depth(GAME_COLOUR_DEPTH);
        make_pages();
        start_silent_sound();
        return;
    }
    set_video();
    install_quit();
    start_timer();
    start_input();
    place_pointer();
    start_sound_device();
    take_signals();
}

// F11 switches the display here too: a player held in full screen may want a window first.
// Alt+Enter is Enter, which leaves the logo.
void act_on_title_presses() {
    const int32_t pressed = take_presses();
    if ((pressed & PRESS_F11) != 0) {
        switch_display(pal);
        screen_out(page[0]);
    }
    if ((pressed & PRESS_M) != 0) {
        toggle_mute();
        mark_title_muted(sound_muted != 0);
    }
}

// Escape is no way out of the logo, but a close or a signal is.
static void wait_for_enter_or_space() {
    while (!title_key_held() && quit_request == 0) {
        rest(1);
        answer_signals();
        poll_input();
        act_on_title_presses();
    }
}

static void show_logo() {
    set_palette(pal);
    fade_out(LOGO_FADE_OUT_SPEED);
    fade_frame(page[0], black_palette, pal, LOGO_FADE_SPEED);
    wait_for_enter_or_space();
    // A quit request leaves at once: the slow fade would only hold it up.
    if (quit_request == 0) {
        fade_frame(page[0], pal, black_palette, LOGO_FADE_SPEED);
    }
    clear_bitmap(page[0]);
    // In a window too, which the plain copy would only cover in part.
    screen_out(page[0]);
    // The keys that left the logo, Alt+Enter among them, ask nothing of the first frame.
    take_presses();
}

// The logo's bitmap stays on as the off-screen frame, cleared. A quit request that came during
// start-up skips the logo.
static void logo(start_with mode) {
    BITMAP *picture = load_asset_picture(LOGO_FILE, pal);
    require_asset(LOGO_FILE, picture_fault(picture));
    destroy_bitmap(page[0]);
    page[0] = picture;
    if (mode == start_with::display && quit_request == 0) {
        show_logo();
    }
    clear_bitmap(page[0]);
}

void start_up(start_with mode) {
    std::set_new_handler(out_of_memory);
    player.best_score = 0;
    require_proc();
    // Forked while the program has one thread and has read nothing yet: only the library's
    // full screen changes the desktop's mode.
    if (mode == start_with::display && mode_switch_asked != 0) {
        start_mode_guard();
    }
    // Checked before the screen changes, so a missing file is reported on a plain console.
    require_asset_files();
    require_address_space();
    lock_timer();
    start_library(mode);
    logo(mode);
    if (quit_request == 0) {
        load_assets();
    }
}
