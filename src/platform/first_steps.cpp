// SPDX-License-Identifier: MIT
// First steps: the program's preinit entry, linked into the game alone (the tests keep their
// own descriptors and signals). Before any library's start-up code runs, the standard
// descriptors are made safe, the trace opened when one is asked for, and the signals held
// (platform/process.h, platform/trace.h, platform/quit.h).
#include "platform/process.h"
#include "platform/quit.h"
#include "platform/trace.h"

static void first_steps(int, char **, char **environment) {
    open_standard_descriptors();
    open_trace(environment);
    hold_signals();
}

// The dynamic loader runs these before the libraries' own initialisers.
[[gnu::used,
  gnu::section(".preinit_array")]] static void (*const run_first_steps)(int, char **,
                                                                        char **) = first_steps;
