// SPDX-License-Identifier: MIT
#pragma once
// Arguments: the game plays with none, or with --mode-switch alone (the library's real 640x480
// full screen, platform/display.h). --help and --version answer on standard output and end
// the program before anything else starts, the display untouched; anything else is refused
// with one line on standard error, its bytes shown so that none can steer the terminal. What
// the program writes on standard output, these answers and the closing texts, is checked to
// have arrived. No globals.

#include <cstdio>
#include <string>

// What main() does after the arguments.
constexpr int PLAY_ON = -1;
constexpr int EXIT_BAD_ARGUMENT = 2;

// Called once by main() first of all. Returns PLAY_ON with no arguments or --mode-switch alone
// (which it notes in mode_switch_asked), otherwise the status
// to exit with at once: 0 after --help or --version, 1 when that answer could not be written,
// EXIT_BAD_ARGUMENT after anything else. --help names the folder the game reads its files
// from: the working directory, where the launcher or make play starts it.
int handle_arguments(int argc, const char *const *argv, std::FILE *out, std::FILE *err);

// Whether all that was written to `out`, standard output, reached it: EXIT_SUCCESS, or one line
// on `err` with the reason and EXIT_FAILURE. Called after --help and --version, and by main's
// shutdown after the closing texts.
int finish_output(std::FILE *out, std::FILE *err);

// `text` as it may safely be shown on a terminal: printable ASCII as it is, a backslash
// doubled, every other byte (control bytes, DEL, anything from 0x80 up) as \xNN.
std::string shown_safely(const char *text);
