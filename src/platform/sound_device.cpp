// SPDX-License-Identifier: MIT
// Sound device: our own feed into ALSA, else the digital driver the library finds, or the
// silent one.
#include "platform/sound_device.h"

#include "platform/sound_feed.h"
#include "platform/trace.h"

#include <allegro.h>
#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The mixer's settings, set in the program (the game has no configuration file of its own):
// plain 16-bit mixing with no interpolation (our sounds play at their own pitch and rate, so
// the mixer copies them sample for sample), and sixteen voices: a burst of shots, reloads,
// kills and bites all at once fit. The device's rate and queue are the sound feed's.
constexpr const char *SOUND_SETTINGS = "[sound]\n"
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
    trace("exit: sound removed next");
    remove_sound();
    snd_config_update_free_global();
    trace("exit: sound library released");
}

static void start_silence() {
    install_sound(DIGI_NONE, MIDI_NONE, nullptr);
}

// start: the library's sound on the driver, true when it plays somewhere.
static bool start(int driver) {
    return install_sound(driver, MIDI_NONE, "") == 0 && digi_driver != nullptr &&
           digi_driver->id != DIGI_NONE;
}

// Our own feed into ALSA first; where ALSA has no device, whatever else the library finds (it
// settles on silence itself when it finds nothing). No sound card is no reason to stop: the
// silent driver keeps play_sample harmless, and the player is told.
void start_sound_device() {
    quiet_alsa();
    override_config_data(SOUND_SETTINGS, static_cast<int>(std::strlen(SOUND_SETTINGS)));
    set_volume_per_voice(VOLUME_PER_VOICE);
    register_sound_feed();
    if (!start(DIGI_SOUND_FEED) && !start(DIGI_AUTODETECT)) {
        start_silence();
        std::fputs("kill-plovek-bug: no sound device; playing without sound\n", stderr);
    }
    trace("sound: started", digi_driver != nullptr ? digi_driver->ascii_name : "none");
    std::atexit(release_sound_library);
}

void start_silent_sound() {
    start_silence();
}
