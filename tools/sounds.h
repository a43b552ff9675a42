// SPDX-License-Identifier: MIT
#pragma once
// The four sound effects, synthesised at one loudness, and a plain PCM WAV writer for them.

#include <cstdint>
#include <string>
#include <vector>

constexpr int SOUND_RATE = 22050;

using Samples = std::vector<int16_t>;

Samples make_fire_sound();   // a sharp crack with a short low thump
Samples make_reload_sound(); // two metallic clicks
Samples make_fall_sound();   // a soft whistle sliding down
Samples make_dead_sound();   // a crunch, then a boom

// RIFF WAVE, PCM, one channel, 16 bits at SOUND_RATE.
bool write_wav(const std::string &path, const Samples &samples);
