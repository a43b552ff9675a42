// SPDX-License-Identifier: MIT
// Arguments: --help, --version, and the refusal of anything else.
#include "shell/args.h"

#include "shell/round.h"

#include <cstring>

constexpr const char *HELP_TEXT =
    "Usage: kill-plovek-bug [--help | --version]\n"
    "\n"
    "Kill Plovek Bug is a mouse-aim shooting game in a 640x480 screen of 256 colours. Bugs\n"
    "crawl onto a wooden table, wander, turn towards you and bite. Shoot them down before\n"
    "they reach you, reload when the magazine is empty, and climb the levels. Losing your\n"
    "twenty hearts starts the next round; Escape ends the run and prints your best result.\n"
    "\n"
    "Controls:\n"
    "  Enter or Space            leave the title screen\n"
    "  mouse                     aim\n"
    "  left button (release)     fire one shot from the ten-shot magazine\n"
    "  right button (release)    reload\n"
    "  1, 2, 3 (held)            show another crosshair\n"
    "  P                         pause and resume (a window that loses the focus pauses too)\n"
    "  F11 or Alt+Enter          switch between full screen and a scaled window\n"
    "  Escape                    end the run\n"
    "\n"
    "Files: the game reads its ten files from the folder it is started in: logo.pcx,\n"
    "back.pcx, target.dat, enemy.dat, disp.dat, fx.dat, reload.wav, fire.wav, dead.wav and\n"
    "fall.wav.\n"
    "\n"
    "Starting: the installed launcher kill-plovek-bug starts the game in its data folder\n"
    "(share/kill-plovek-bug/ under the installation prefix); in the source tree, make play\n"
    "builds the game and starts it in data/.\n"
    "\n"
    "Options:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version line and exit\n";

static bool is(const char *argument, const char *option) {
    return std::strcmp(argument, option) == 0;
}

int handle_arguments(int argc, const char *const *argv, std::FILE *out, std::FILE *err) {
    if (argc <= 1) {
        return PLAY_ON;
    }
    const char *first = argv[1];
    const bool known = is(first, "--help") || is(first, "--version");
    if (known && argc == 2) {
        std::fputs(is(first, "--help") ? HELP_TEXT : VERSION_LINE, out);
        return 0;
    }
    // Only one option at a time: after a known one, the next is the one refused.
    const char *refused = known ? argv[2] : first;
    std::fprintf(err, "kill-plovek-bug: unknown argument '%s' (try --help)\n", refused);
    return EXIT_BAD_ARGUMENT;
}
