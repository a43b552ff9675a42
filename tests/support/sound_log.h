// SPDX-License-Identifier: MIT
#pragma once
// Test support: every play_sample() call the game makes, recorded in order. The test binary
// is linked with --wrap=play_sample, so the game's own call lands here first.

#include <allegro.h>

#include <vector>

struct played_sound {
    const SAMPLE *sample;
    int volume, pan, frequency, loop;
};

// The linker's names for the library's play_sample and for our stand-in in front of it.
extern "C" int __real_play_sample(const SAMPLE *spl, int vol, int pan, int freq, int loop);
extern "C" int __wrap_play_sample(const SAMPLE *spl, int vol, int pan, int freq, int loop);

// Calls since the last clear, oldest first.
const std::vector<played_sound> &sounds_played();
void clear_sounds();
// Just the samples, in order, for the common comparison.
std::vector<const SAMPLE *> samples_played();
