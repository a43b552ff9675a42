// SPDX-License-Identifier: MIT
// Sound device: the digital driver the library finds, set for a short way to the speakers, or
// the silent one.
#include "platform/sound_device.h"

#include <allegro.h>
#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The sound device, set in the program (the game has no configuration file of its own). The
// library's ALSA driver writes one fragment at a time from its background thread, which runs
// every 10 ms and also reads the X input: a fragment must hold more than 10 ms, and the
// fragments queued ahead are both the delay from a frame to its sound and what covers a late
// turn of that thread. Five of 11.6 ms put a sound on the sound server's sink in about 60 ms,
// half of what the library's own setting takes; four came in 42 ms and three in 32 ms, but
// those broke up whenever the machine was busy. The mixer runs at our sounds' own 22.05 kHz:
// they always play at their own pitch, so it copies them sample for sample (plain 16-bit
// mixing, no interpolation), and the sound server converts the rate. Sixteen voices: a burst
// of shots, reloads, kills and bites all at once fit.
constexpr const char *SOUND_SETTINGS = "[sound]\n"
                                       "sound_freq = 22050\n"
                                       "alsa_fragsize = 256\n"
                                       "alsa_numfrags = 5\n"
                                       "quality = 1\n"
                                       "digi_voices = 16\n";
// Each voice at the full level of its sample (the library halves it by default): the sounds
// keep their headroom in the files, so two at once never clip.
constexpr int VOLUME_PER_VOICE = 0;

static void alsa_says_nothing(const char *, int, const char *, int, const char *, ...) {}

// ALSA writes its complaints (no card, no such device, no server) straight to stderr; the
// game says what matters in its own line instead.
static void quiet_alsa() {
    snd_lib_error_set_handler(alsa_says_nothing);
}

// ALSA reads its configuration into a tree when the library's digital sound starts and keeps it
// for the life of the process: thousands of blocks that the sanitized build's leak check would
// unwind one by one at exit. Freed on the way out, once the library's sound is gone
// (remove_sound does nothing when it already is).
static void release_sound_library() {
    remove_sound();
    snd_config_update_free_global();
}

static void start_silence() {
    install_sound(DIGI_NONE, MIDI_NONE, nullptr);
}

// No sound card is no reason to stop: the silent driver keeps play_sample harmless. The
// library's detection settles on silence itself when it finds nothing; either way the player
// is told.
void start_sound_device() {
    quiet_alsa();
    override_config_data(SOUND_SETTINGS, static_cast<int>(std::strlen(SOUND_SETTINGS)));
    set_volume_per_voice(VOLUME_PER_VOICE);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, "") != 0 || digi_driver == nullptr ||
        digi_driver->id == DIGI_NONE) {
        start_silence();
        std::fputs("kill-plovek-bug: no sound device; playing without sound\n", stderr);
    }
    std::atexit(release_sound_library);
}

void start_silent_sound() {
    start_silence();
}
