// SPDX-License-Identifier: MIT
#pragma once
// Quit: the requests to end the program that come from outside the game's own keys. The
// window's close button, SIGINT and SIGTERM end it as Escape does, after the current frame
// with the closing texts and status 0; their handlers only store to a flag that the game reads
// where it reads Escape. The fatal signals are the library's: allegro_init gives SIGSEGV,
// SIGFPE, SIGILL and SIGABRT a handler that shuts the library down (the display comes back)
// and dies by the signal. It leaves SIGBUS alone, so SIGBUS gets that same handler here.
//
// Globals owned here:
//   quit_request   1 once a close or a signal asked the program to end; never cleared. Set by
//                  request_quit() from the library's input thread (close button) or from a
//                  signal on any thread; read by the controls after each frame update and by
//                  the logo's wait. A lock-free atomic, so a signal handler may store to it.

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> quit_request;

// Start-up, once, right after the library has started and set the screen mode: it installs
// handlers of its own in allegro_init, so these must come after it to replace its SIGINT and
// SIGTERM ones (which shut down at once and die). allegro_exit puts back what was there
// before the library started.
void install_quit();
// Stores the request. The close-button callback; also what the SIGINT and SIGTERM handler
// does.
void request_quit();
