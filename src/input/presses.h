// SPDX-License-Identifier: MIT
#pragma once
// Presses: the keys that act once per press (P, F11, Alt+Enter, M), taken from the library's
// keyboard handler as each press and release happens, not from key[] once a frame: a tap
// shorter than a frame still counts, and a key held down asks once. The game's own keys
// (Escape, 1 to 3, Enter on the title) stay read from key[].
//
// A new key is one more PRESS_* bit, one more line in PRESS_KEYS, and its action where the
// presses are taken: the controls in play and pause (check_desktop_keys), the logo's wait on
// the title (which lets all but F11 and M go).
//
// Globals owned here:
//   presses_made   PRESS_* bits of the presses since the last take_presses(); set by
//                  note_key_event on the library's input thread, taken on the game's.
//   keys_down      each scancode's state as its events told it; only note_key_event reads and
//                  writes it.

#include <allegro.h>

#include <atomic>
#include <cstdint>

// One bit per key that acts on its press.
constexpr int32_t PRESS_P = 1;
constexpr int32_t PRESS_F11 = 2;
constexpr int32_t PRESS_ALT_ENTER = 4;
constexpr int32_t PRESS_M = 8;
// Both switch the display in play; on the title Enter leaves the logo, with Alt or without.
constexpr int32_t PRESS_DISPLAY_KEYS = PRESS_F11 | PRESS_ALT_ENTER;

enum class with_alt { any, needed };

struct press_key {
    int scancode;
    with_alt alt;
    int32_t press;
};

constexpr press_key PRESS_KEYS[] = {
    {KEY_P, with_alt::any, PRESS_P},
    {KEY_F11, with_alt::any, PRESS_F11},
    {KEY_ENTER, with_alt::needed, PRESS_ALT_ENTER},
    {KEY_M, with_alt::any, PRESS_M},
};

// The library passes a release as its scancode with this bit set.
constexpr int KEY_RELEASED_BIT = 0x80;

extern std::atomic<int32_t> presses_made;
extern bool keys_down[KEY_MAX];

// The library's keyboard_lowlevel_callback: a press of a key that is not already down (the
// system's auto-repeat only presses again) adds its PRESS_* bit. Installed by install_control;
// called on the library's input thread, or by tests.
void note_key_event(int scancode);
// The presses since the last take, cleared. Called by the controls once per tick, and by the
// logo's wait on every pass.
int32_t take_presses();
// Forgets every press and key state. Tests, between cases.
void forget_presses();
