// SPDX-License-Identifier: MIT
#pragma once
// Process: what the game asks of the operating system for itself, and how it ends when it
// cannot start. Its standard descriptors made safe, the address space it needs, the library
// started on a display or in memory only, the reason a part of the library could not start, and
// the one-line failed start. No globals.

#include <string>

// The program's first step, before any library starts: each of the standard descriptors that
// is closed is opened on /dev/null, so that no file or connection of the library takes its
// number and a stray write lands in it. Called by the preinit entry (first_steps.cpp).
void open_standard_descriptors();
// The checked files reach the library's loaders by their /proc/self/fd paths, and without /proc
// the library runs ps(1) for the program's name, which complains on stderr: so /proc must be
// mounted, or the one line "/proc: not mounted". Called once by start-up, first of all.
void require_proc();
// Memory that runs out cannot be reported reliably from inside the library, so a limit too low
// for the game is refused before it starts. Called once by start-up, after the files' checks.
void require_address_space();

// The library's start, for the game on a display (allegro_init, with its failure named), or in
// memory only (SYSTEM_NONE) for tests in a child process that run the real
// start-up without one. Called once by start-up.
void start_library_for_display();
void start_library_in_memory();

// A part that started anyway may leave a reason behind; only a fresh one names a failure.
// Called by start-up before each part of the library starts.
void forget_reason();
// Why a part of the library did not start: its own reason, else whether a thread can start now
// (the library says nothing when its threads cannot), else `otherwise`.
std::string library_reason(const std::string &otherwise);

// The folder the game was started in, for the line that says where it looked for its files.
std::string working_folder();
// The same by its full name, for --help: true with `name` set, or false with the reason it has
// no name now (removed, or too long a name) in `name`.
bool name_working_folder(std::string &name);

// Ran out of memory: one line, status 1, and no allocation on the way. Also the game's
// new_handler.
[[noreturn]] void out_of_memory();
// Back to text mode, one line "kill-plovek-bug: <what>: <fault>" on standard error (and the
// `hint` as a second line when there is one), exit status 1. The game never runs on half its
// assets or a screen it could not set.
[[noreturn]] void fail_start(const char *what, const std::string &fault,
                             const std::string &hint = "");
