// SPDX-License-Identifier: MIT
// Sound device: the digital driver the library finds, or the silent one.
#include "platform/sound_device.h"

#include <allegro.h>
#include <alsa/asoundlib.h>

#include <cstdlib>

static void start_sound(int driver) {
    if (install_sound(driver, MIDI_NONE, "") != 0) {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }
}

// ALSA reads its configuration into a tree when the library's digital sound starts and keeps it
// for the life of the process: thousands of blocks that the sanitized build's leak check would
// unwind one by one at exit. Freed on the way out, once the library's sound is gone
// (remove_sound does nothing when it already is).
static void release_sound_library() {
    remove_sound();
    snd_config_update_free_global();
}

void start_sound_device() {
    start_sound(DIGI_AUTODETECT);
    std::atexit(release_sound_library);
}

void start_silent_sound() {
    start_sound(DIGI_NONE);
}
