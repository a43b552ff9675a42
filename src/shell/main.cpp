// SPDX-License-Identifier: MIT
// Kill Plovek Bug: the program's life, from its first instruction to its closing texts.
//
// Before any library's start-up code runs, the standard descriptors are made safe and the
// signals held (platform/first_steps.cpp). main() starts the game, plays its rounds unless a
// quit request came during the logo (the best score then stays 0), shuts down and prints the
// closing texts; a closing text that cannot be written gives one line on stderr and status 1
// (shell/args.h).
#include "platform/quit.h"
#include "platform/trace.h"
#include "shell/args.h"
#include "shell/round.h"
#include "shell/start.h"

#include <allegro.h>

#include <cstdio>

// The data files that were never loaded are null, which unload_datafile passes over.
static int shut_down() {
    hold_quit_signals();
    unload_assets();
    allegro_exit();
    trace("shutdown: library down, closing texts next");
    // A fatal signal that came after the last frame still ends the process by that signal.
    answer_signals();
    print_closing_texts(stdout);
    return finish_output(stdout, stderr);
}

int main(int argc, char **argv) {
    if (const int status = handle_arguments(argc, argv, stdout, stderr); status != PLAY_ON) {
        return status;
    }
    start_up(start_with::display);
    if (quit_request == 0) {
        play_rounds();
    }
    return shut_down();
}
END_OF_MAIN()
