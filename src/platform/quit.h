// SPDX-License-Identifier: MIT
#pragma once
// Quit: everything from outside the game that ends or stops it. The window's close button,
// SIGINT and SIGTERM end it as Escape does, after the current frame with the closing texts and
// status 0; their handlers only store to a flag that the game reads where it reads Escape.
// A fatal signal gives the display back and the process dies by that signal, every time; Ctrl-Z
// lets go of the keyboard and pointer before the process stops and takes them back when it
// goes on; the display going away ends the game at once with one line and status 1.
//
// The signals are held from the program's first instruction (hold_signals) until the game's
// handlers are in place and the library's threads have started with them held
// (take_signals): the threads never run a handler, and a signal that came early is then
// delivered as if it came at that moment. From the start of shutdown the quit signals are held
// again (hold_quit_signals), so a late one cannot kill the process before its closing texts.
//
// Globals owned here:
//   quit_request   1 once a close or a signal asked the program to end; never cleared. Set by
//                  request_quit() from the library's input thread (close button) or from a
//                  signal handler; read by the controls after each frame update and by the
//                  logo's wait. A lock-free atomic, so a signal handler may store to it.

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> quit_request;

// The program's first step, before any library's start-up code runs: quit, stop and fatal
// signals held, SIGPIPE ignored (a write to a closed display or reader fails instead). Called
// from the program's preinit entry (first_steps.cpp).
void hold_signals();
// Start-up, once, right after the library has started and set the screen mode: the handlers of
// the quit, stop and fatal signals (replacing those allegro_init installs), the close button,
// the display's loss. The signals stay held.
void install_quit();
// Start-up, once, after the library's last part (the sound) has started its threads: the held
// signals reach this thread, the only one that takes them. Pending ones are delivered here.
void take_signals();
// Acts on a stop or a fatal signal that came since the last call: the stop lets go of the
// keyboard and pointer, stops, and takes them back (again at each call until no other client
// holds them); the fatal signal shuts the library down and the process dies by it. Called
// where the game waits: once per frame and on every pass of the logo's wait, never inside a
// library call, so the library is never shut down mid-call; and by shutdown once the library
// is down. (A fault of the game's own, or a second fatal signal before that wait, ends it at
// once.)
void answer_signals();
// Shutdown, once, before the library is shut down (which puts back the default actions):
// SIGINT and SIGTERM stay held until the process ends.
void hold_quit_signals();
// Stores the request. The close-button callback; also what the SIGINT and SIGTERM handler
// does.
void request_quit();
