// SPDX-License-Identifier: MIT
#pragma once
// Key list: every input the game acts on, in the one order and by the one name that --help,
// the man page's CONTROLS and the README's Controls give them, with the keys behind each.
// --help prints its lines from here; a test holds the man page and the README to the same
// names, and every key the controls act on (control.h, presses.h) to the keys listed here.
//
// No globals. Read by --help (shell/args.cpp) and the tests; a new key of the controls is one
// more line here, and in the man page and the README.

#include <allegro.h>

struct control_line {
    const char *input;
    const char *does; // as --help says it
    int keys[3];      // the scancodes behind the input, 0 past the last; none for the mouse
};

constexpr control_line CONTROL_LINES[] = {
    {"Enter or Space", "leave the title screen", {KEY_ENTER, KEY_SPACE}},
    {"mouse", "aim", {}},
    {"left button (on release)", "fire one shot from the ten-shot magazine", {}},
    {"right button (on release)", "reload", {}},
    {"1, 2, 3 (held)", "show another crosshair", {KEY_1, KEY_2, KEY_3}},
    {"Tab (held)", "show the round's result, level and kills, and the best", {KEY_TAB}},
    {"P", "pause and resume (a window that loses the focus pauses too)", {KEY_P}},
    {"M", "mute and unmute the sound, at any moment", {KEY_M}},
    {"F11 or Alt+Enter", "switch between full screen and a scaled window", {KEY_F11, KEY_ENTER}},
    {"Escape", "end the run", {KEY_ESC}},
};
