// SPDX-License-Identifier: MIT
#pragma once
// Arguments: the game plays with none. --help and --version answer on standard output and end
// the program before anything else starts, the display untouched; anything else is refused
// with one line on standard error. No globals.

#include <cstdio>

// What main() does after the arguments.
constexpr int PLAY_ON = -1;
constexpr int EXIT_BAD_ARGUMENT = 2;

// Called once by main() first of all. Returns PLAY_ON with no arguments, otherwise the status
// to exit with at once: 0 after --help or --version, EXIT_BAD_ARGUMENT after anything else.
int handle_arguments(int argc, const char *const *argv, std::FILE *out, std::FILE *err);
