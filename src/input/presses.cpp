// SPDX-License-Identifier: MIT
// Presses: the keys that act once per press, from the keyboard handler's events.
#include "input/presses.h"

std::atomic<int32_t> presses_made;
bool keys_down[KEY_MAX];

static_assert(std::atomic<int32_t>::is_always_lock_free, "set from the library's input thread");

static bool alt_down() {
    return keys_down[KEY_ALT] || keys_down[KEY_ALTGR];
}

// Alt counts only if its own press came earlier: Enter first and Alt second adds no bit, even when
// Enter then repeats.
static void note_press(int scancode) {
    for (const press_key &k : PRESS_KEYS) {
        if (k.scancode == scancode && (k.alt == with_alt::any || alt_down())) {
            // Two taps of P before the next take leave the same single bit, so they ask once.
            presses_made.fetch_or(k.press);
        }
    }
}

void note_key_event(int scancode) {
    const int code = scancode & ~KEY_RELEASED_BIT;
    // A code of KEY_MAX or more would index past the end of keys_down.
    if (code <= 0 || code >= KEY_MAX) {
        return;
    }
    const bool released = (scancode & KEY_RELEASED_BIT) != 0;
    if (!released && !keys_down[code]) {
        note_press(code);
    }
    keys_down[code] = !released;
}

int32_t take_presses() {
    // Reading and clearing in one step keeps a press that arrives from the input thread meanwhile;
    // a separate load and store could wipe it.
    return presses_made.exchange(0);
}

void forget_presses() {
    presses_made = 0;
    for (bool &down : keys_down) {
        down = false;
    }
}
