// SPDX-License-Identifier: MIT
// Test helper, preloaded into the game (LD_PRELOAD): the moment of every play_sample() call,
// the frame that starts a sound, for the sound tests.
//
//   KPB_SOUND_PROBE=FILE LD_PRELOAD=libkpb-sound-probe.so kill-plovek-bug
//
// Each call is timed on the monotonic clock before it is passed on. The game's four sounds
// all differ in length, so the sample's length in samples names it. FILE gets one line per
// call, as it is made:
//   play <ms> <length> <rate>
// and one per write of the library's sound driver to ALSA, with what ALSA answered (the frames
// taken, or a negative error: -32 is an underrun the driver recovers from):
//   write <ms> <frames> <result>
// and one per recovery the driver asks of ALSA, with the error it recovers from (an underrun
// is often told by the wait for room, not by a write):
//   recover <ms> <error>
#include <allegro.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

using play_call = int (*)(const SAMPLE *, int, int, int, int);
std::atomic<play_call> real_play{nullptr};
std::atomic<int> out{-1};

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

using write_call = long (*)(void *, const void *, unsigned long);
std::atomic<write_call> real_write{nullptr};
using recover_call = int (*)(void *, int, int);
std::atomic<recover_call> real_recover{nullptr};

// Opened as the probe is loaded, before any thread of the game's; each line is written at once,
// so a test can wait for a sound's call.
struct log_file {
    log_file() {
        const char *name = std::getenv("KPB_SOUND_PROBE");
        out = name != nullptr ? open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
} opened;

void note(const char *line, int n) {
    if (out.load() >= 0 && n > 0 && write(out.load(), line, static_cast<size_t>(n)) < 0) {
        out = -1;
    }
}

} // namespace

extern "C" int play_sample(const SAMPLE *sample, int volume, int pan, int frequency, int loop) {
    if (real_play.load() == nullptr) {
        real_play = reinterpret_cast<play_call>(dlsym(RTLD_NEXT, "play_sample"));
    }
    if (sample != nullptr) {
        char line[96];
        note(line, std::snprintf(line, sizeof line, "play %.3f %lu %d\n", now_ms(), sample->len,
                                 sample->freq));
    }
    return real_play.load()(sample, volume, pan, frequency, loop);
}

// ALSA's own call of that name: it may have come with the library's driver module, in that
// module's own scope.
template <typename T> T alsa_call(const char *name) {
    void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<T>(dlsym(alsa != nullptr ? alsa : RTLD_NEXT, name));
}

// ALSA's snd_pcm_writei(pcm, buffer, frames), as the library's driver calls it.
extern "C" long snd_pcm_writei(void *pcm, const void *buffer, unsigned long frames) {
    if (real_write.load() == nullptr) {
        real_write = alsa_call<write_call>("snd_pcm_writei");
    }
    const double at = now_ms();
    const long result = real_write.load()(pcm, buffer, frames);
    char line[96];
    note(line, std::snprintf(line, sizeof line, "write %.3f %lu %ld\n", at, frames, result));
    return result;
}

extern "C" int snd_pcm_recover(void *pcm, int error, int silent) {
    if (real_recover.load() == nullptr) {
        real_recover = alsa_call<recover_call>("snd_pcm_recover");
    }
    char line[64];
    note(line, std::snprintf(line, sizeof line, "recover %.3f %d\n", now_ms(), error));
    return real_recover.load()(pcm, error, silent);
}
