// SPDX-License-Identifier: MIT
// Control: mouse and keys.
#include "input/control.h"

#include "assets/asset_table.h"
#include "input/presses.h"
#include "platform/display.h"
#include "platform/pointer.h"
#include "platform/quit.h"
#include "play/player.h"
#include "play/weapon.h"
#include "sound/sound.h"

#include <allegro.h>

int32_t mouse_p;
int32_t pause_request;
int32_t display_request;
int32_t mute_request;
int32_t results_held;

void install_control() {
    install_mouse();
    install_keyboard();
    keyboard_lowlevel_callback = note_key_event;
    set_mouse_range(0, 0, MOUSE_MAX_X, MOUSE_MAX_Y);
}

void poll_input() {
    if (keyboard_needs_poll()) {
        poll_keyboard();
    }
    if (mouse_needs_poll()) {
        poll_mouse();
    }
}

static bool released(int buttons, int button) {
    return (mouse_p & button) != 0 && (buttons & button) == 0;
}

// Tested in order, so the highest number held wins.
static void force_crosshair() {
    if (key[KEY_1]) {
        player.target_status = TARGET_OVER_ENEMY;
    }
    if (key[KEY_2]) {
        player.target_status = TARGET_EMPTY;
    }
    if (key[KEY_3]) {
        player.target_status = TARGET_EXTRA;
    }
}

static void fire() {
    player.attack = 1;
    add_weapon();
    player.remain = player.remain - 1;
    play_sound(fire_sample);
}

// A full magazine is refilled all the same, with its sound.
static void reload() {
    player.remain = MAGAZINE_SIZE;
    play_sound(reload_sample);
}

// Escape, or a close or a signal since the last frame, outranks a lost round in the same
// frame: the game ends instead of going on.
static void check_quit() {
    if (key[KEY_ESC] || quit_request != 0) {
        Exit_flag = QUIT_GAME;
    }
}

static void check_desktop_keys() {
    const int32_t pressed = take_presses();
    if ((pressed & PRESS_P) != 0) {
        pause_request = 1;
    }
    if ((pressed & PRESS_DISPLAY_KEYS) != 0) {
        display_request = 1;
    }
    if ((pressed & PRESS_M) != 0) {
        mute_request = 1;
    }
}

void check_control() {
    player.attack = 0;
    check_quit();
    check_desktop_keys();
    if (take_focus_loss()) {
        pause_request = 1;
    }
    force_crosshair();
    results_held = key[KEY_TAB] ? 1 : 0;
    int buttons = mouse_b;
    if (released(buttons, LEFT_BUTTON) && player.remain > 0) {
        fire();
    }
    if (released(buttons, RIGHT_BUTTON)) {
        reload();
    }
    mouse_p = buttons;
}

void check_pause_control() {
    check_quit();
    check_desktop_keys();
    // A loss of focus while paused changes nothing: P resumes.
    take_focus_loss();
    mouse_p = mouse_b;
}

bool title_key_held() {
    return key[KEY_ENTER] || key[KEY_SPACE];
}

bool take_pause_request() {
    const bool asked = pause_request != 0;
    pause_request = 0;
    return asked;
}

bool take_mute_request() {
    const bool asked = mute_request != 0;
    mute_request = 0;
    return asked;
}

bool take_display_request() {
    const bool asked = display_request != 0;
    display_request = 0;
    return asked;
}
