// SPDX-License-Identifier: MIT
// Sound device: the digital driver the library finds, or the silent one.
#include "platform/sound_device.h"

#include <allegro.h>

static void start_sound(int driver) {
    if (install_sound(driver, MIDI_NONE, "") != 0) {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }
}

void start_sound_device() {
    start_sound(DIGI_AUTODETECT);
}

void start_silent_sound() {
    start_sound(DIGI_NONE);
}
