// SPDX-License-Identifier: MIT
// Test support: the play_sample() recorder.
#include "support/sound_log.h"

namespace {
// Notes the arguments of each play_sample() call in one list shared by the process, then hands the
// call on and returns the real function's result. The list grows until clear_sounds() empties it,
// so a test that counts calls must start from a cleared one.
std::vector<played_sound> calls;
}

int __wrap_play_sample(const SAMPLE *spl, int vol, int pan, int freq, int loop) {
    calls.push_back({spl, vol, pan, freq, loop});
    return __real_play_sample(spl, vol, pan, freq, loop);
}

// The reference is to the live list: calls made later show through it, and clear_sounds() empties
// it.
const std::vector<played_sound> &sounds_played() {
    return calls;
}

void clear_sounds() {
    calls.clear();
}

std::vector<const SAMPLE *> samples_played() {
    std::vector<const SAMPLE *> samples;
    for (const played_sound &call : calls) {
        samples.push_back(call.sample);
    }
    return samples;
}
