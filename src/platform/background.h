// SPDX-License-Identifier: MIT
#pragma once
// Background: the library's background turns, every 10 ms, from a thread of ours that sleeps
// between them. On X the library runs them (its X event handler, and the mixing of its own
// sound drivers) from a thread that wakes every millisecond to look whether 10 ms have passed:
// a thousand wakeups a second, most of the game's processor time in play. Ours takes the
// library's place (its background manager, platform/aintunix.h) and keeps its rules: the same
// turns, held off while the library disables them, its callbacks registered and removed as
// the library asks. No globals outside this module; its state (the callbacks, the thread, the
// lock the library's "interrupts" are) is its own.

// Start-up, once, on an X display, after the library started and before the sound: the
// library's background thread stopped and this one started in its place. Called by
// init_display. Without an X display, or where no thread can be had, the library's stays.
void take_over_background();
