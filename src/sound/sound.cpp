// SPDX-License-Identifier: MIT
// Sound: loading and starting the effects.
#include "sound/sound.h"

#include "assets/asset_table.h"
#include "assets/loader.h"

#include <initializer_list>

SAMPLE *reload_sample;
SAMPLE *fire_sample;
SAMPLE *dead_sample;
SAMPLE *fall_sample;
int32_t sound_muted;

// Every sound of the game plays the same way: full volume, a touch left of centre, its own
// pitch, once.
constexpr int SOUND_VOLUME = 255;
constexpr int SOUND_PAN = 125;
constexpr int SOUND_PITCH = 1000;
constexpr int SOUND_ONCE = 0;

static SAMPLE *load_effect(const char *name) {
    SAMPLE *sample = load_asset_sound(name);
    require_asset(name, sample_fault(sample));
    return sample;
}

void load_sound() {
    reload_sample = load_effect(RELOAD_FILE);
    fire_sample = load_effect(FIRE_FILE);
    dead_sample = load_effect(DEAD_FILE);
    fall_sample = load_effect(FALL_FILE);
}

// The library crashes on a null sample; start-up refuses a sound that did not load, and this
// keeps any later path from reaching it all the same.
void play_sound(SAMPLE *sample) {
    if (sample == nullptr || sound_muted != 0) {
        return;
    }
    play_sample(sample, SOUND_VOLUME, SOUND_PAN, SOUND_PITCH, SOUND_ONCE);
}

void toggle_mute() {
    sound_muted = sound_muted != 0 ? 0 : 1;
    if (sound_muted == 0) {
        return;
    }
    for (SAMPLE *sample : {reload_sample, fire_sample, dead_sample, fall_sample}) {
        if (sample != nullptr) {
            stop_sample(sample);
        }
    }
}
