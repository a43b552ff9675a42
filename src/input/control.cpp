// SPDX-License-Identifier: MIT
// Control: mouse and keys.
#include "input/control.h"

#include "assets/assets.h"
#include "input/sound.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/quit.h"

#include <allegro.h>

int32_t mouse_p;

void install_control() {
    install_mouse();
    install_keyboard();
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

void check_control() {
    player.attack = 0;
    // Escape, or a close or a signal since the last frame, outranks a lost round in the same
    // frame: the game ends instead of going on.
    if (key[KEY_ESC] || quit_request != 0) {
        Exit_flag = QUIT_GAME;
    }
    force_crosshair();
    int buttons = mouse_b;
    if (released(buttons, LEFT_BUTTON) && player.remain > 0) {
        fire();
    }
    if (released(buttons, RIGHT_BUTTON)) {
        reload();
    }
    mouse_p = buttons;
}
