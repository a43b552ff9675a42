// SPDX-License-Identifier: MIT
#pragma once
// Mode guard: gives the desktop its video mode back however the game ends. The game's own
// ways out restore the mode through the library; a SIGKILL or a fault inside the library
// leaves the screen in the game's 640x480. So before the mode first changes, a small process
// of its own (its own session, its own X connection) notes the desktop's mode and waits on a
// pipe whose writing end only the game holds. The kernel closes it however the game ends;
// then the guard puts the noted mode back if the screen shows another, and ends. No globals.
//
// Several games on one display: the first guard notes the desktop's mode on the root window
// (_KILL_PLOVEK_BUG_DESKTOP_MODE, with each guard's own window, which goes with its
// connection); a guard that starts while another still watches a game takes the mode from
// that note, not from the screen, which may show the other game's 640x480. Only the last
// guard to end puts the mode back and takes the note off.
//
// It is forked at the very start, before the game reads its files or the library starts:
// the guard holds little more than the C library and Xlib, none of the game's memory.

// Starts the guard and returns once it has noted the mode (or found that the display has no
// modes to change: then it only keeps its connection until the game's end), or at once when
// there is no X display or no process can start: the game plays on either way. Called once by
// start-up with --mode-switch, first of all, before the files are read and the library starts
// its threads and sets the graphics mode.
void start_mode_guard();
