// SPDX-License-Identifier: MIT
// Sound feed: the library's mixer into ALSA's default device from a thread of its own.
#include "platform/sound_feed.h"

#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <alsa/asoundlib.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <thread>
#include <vector>

// Stereo at our sounds' own 22.05 kHz: they always play at their own pitch, so the mixer copies
// them sample for sample, and the sound server converts the rate. Stereo, because the
// library's mixer writes past the end of its own buffer in mono. Periods of 64 frames (2.9 ms),
// each mixed only once the device has room for it, so that a sound started in a frame is in the
// next write, at most 2.9 ms later. Seven queued (20 ms): under every core busy the thread was
// seen to wake up to 20-30 ms late now and then, and four (12 ms) ran dry a few times a minute;
// eight (23 ms) held too, for 3 ms more.
constexpr unsigned FEED_RATE = 22050;
constexpr unsigned FEED_CHANNELS = 2;
constexpr snd_pcm_uframes_t FEED_PERIOD_FRAMES = 64;
constexpr unsigned FEED_PERIODS = 7;
// The longest the thread sleeps in ALSA before it looks whether it should stop: a device that
// stopped taking samples does not hold up the game's exit.
constexpr int FEED_WAIT_MS = 100;
// A device that never blocks (ALSA's null device) would take periods as fast as they are
// mixed: the feed never runs ahead of the clock by more than its queue, at this much over the
// rate, so a real device whose clock runs a little fast is never held back.
constexpr double FEED_CLOCK_SLACK = 1.02;
// What the library's mixer can take, and what a game asks for by default.
constexpr int FEED_MAX_VOICES = 64;
constexpr int FEED_DEFAULT_VOICES = 16;

using feed_clock = std::chrono::steady_clock;

// The clock the feed is held to: frames written since `since`, restarted after an underrun.
struct feed_pace {
    feed_clock::time_point since;
    uint64_t frames;
};

static snd_pcm_t *feed_device;
static std::vector<int16_t> feed_buffer;
static snd_pcm_uframes_t feed_period_frames;
static snd_pcm_uframes_t feed_buffer_frames;
static unsigned feed_rate;
static feed_pace pace;
static std::atomic<bool> feed_stopping;
static std::thread feed_thread;

// The device, set to what the mixer gives; false when it takes none of it.
static bool set_up_device(unsigned *rate) {
    snd_pcm_hw_params_t *hw;
    snd_pcm_hw_params_alloca(&hw);
    feed_buffer_frames = FEED_PERIOD_FRAMES * FEED_PERIODS;
    feed_period_frames = FEED_PERIOD_FRAMES;
    *rate = FEED_RATE;
    return snd_pcm_hw_params_any(feed_device, hw) >= 0 &&
           snd_pcm_hw_params_set_access(feed_device, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
           snd_pcm_hw_params_set_format(feed_device, hw, SND_PCM_FORMAT_S16) >= 0 &&
           snd_pcm_hw_params_set_channels(feed_device, hw, FEED_CHANNELS) >= 0 &&
           snd_pcm_hw_params_set_rate_near(feed_device, hw, rate, nullptr) >= 0 &&
           snd_pcm_hw_params_set_period_size_near(feed_device, hw, &feed_period_frames, nullptr) >=
               0 &&
           snd_pcm_hw_params_set_buffer_size_near(feed_device, hw, &feed_buffer_frames) >= 0 &&
           snd_pcm_hw_params(feed_device, hw) >= 0 &&
           snd_pcm_hw_params_get_period_size(hw, &feed_period_frames, nullptr) >= 0 &&
           snd_pcm_hw_params_get_buffer_size(hw, &feed_buffer_frames) >= 0;
}

static void restart_pace() {
    pace = {feed_clock::now(), 0};
}

// Sleeps while the frames written are more than a queue ahead of the clock. On a device that
// blocks, its own wait comes first and this never sleeps.
static void hold_to_clock() {
    if (pace.frames <= feed_buffer_frames) {
        return;
    }
    const double ahead_s =
        static_cast<double>(pace.frames - feed_buffer_frames) / (feed_rate * FEED_CLOCK_SLACK);
    const auto due = pace.since + std::chrono::duration_cast<feed_clock::duration>(
                                      std::chrono::duration<double>(ahead_s));
    if (feed_clock::now() < due) {
        std::this_thread::sleep_until(due);
    }
}

// An underrun or a suspended device is recovered from, and the clock starts again; a device
// that is gone is waited on again, so the thread never spins.
static void recover(long error) {
    if (snd_pcm_recover(feed_device, static_cast<int>(error), 1) < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(FEED_WAIT_MS));
    }
    restart_pace();
}

// Until the device has room for a period (or the game ends).
static bool wait_for_room() {
    while (!feed_stopping) {
        const int ready = snd_pcm_wait(feed_device, FEED_WAIT_MS);
        if (ready > 0) {
            return true;
        }
        if (ready < 0) {
            recover(ready);
        }
    }
    return false;
}

// One period's samples into the device, each part once the device has room for it.
static void write_period() {
    const int16_t *samples = feed_buffer.data();
    snd_pcm_uframes_t left = feed_period_frames;
    while (left > 0 && !feed_stopping) {
        const snd_pcm_sframes_t written = snd_pcm_writei(feed_device, samples, left);
        if (written > 0) {
            samples += written * FEED_CHANNELS;
            left -= static_cast<snd_pcm_uframes_t>(written);
            pace.frames += static_cast<uint64_t>(written);
        } else if (written == -EAGAIN || written == 0) {
            wait_for_room();
        } else {
            recover(written);
        }
    }
}

// Each period is mixed at the last moment, once the device can take it: a voice started by the
// game is heard from the next period on.
static void feed() {
    restart_pace();
    while (wait_for_room()) {
        hold_to_clock();
        _mix_some_samples(reinterpret_cast<uintptr_t>(feed_buffer.data()), 0, TRUE);
        write_period();
    }
}

// The thread takes no signals: the game's and the library's handlers run on the game's
// threads, where the library can be shut down (a handler here would wait on itself).
static void start_feed_thread() {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    feed_stopping = false;
    feed_thread = std::thread(feed);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

static void close_device() {
    snd_pcm_close(feed_device);
    feed_device = nullptr;
}

static int feed_detect(int input) {
    if (input) {
        return FALSE;
    }
    snd_pcm_t *probe;
    if (snd_pcm_open(&probe, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return FALSE;
    }
    snd_pcm_close(probe);
    return TRUE;
}

static int feed_init(int input, int voices) {
    if (input) {
        return -1;
    }
    if (snd_pcm_open(&feed_device, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        feed_device = nullptr;
        return -1;
    }
    unsigned rate = FEED_RATE;
    if (!set_up_device(&rate)) {
        close_device();
        return -1;
    }
    // install_sound() has made this driver the library's digi_driver before it calls init.
    digi_driver->voices = voices;
    // The mixer's buffer is one period, both channels; stereo, 16-bit.
    int samples = static_cast<int>(feed_period_frames * FEED_CHANNELS);
    if (_mixer_init(samples, static_cast<int>(rate), TRUE, TRUE, &digi_driver->voices) != 0) {
        close_device();
        return -1;
    }
    feed_buffer.assign(static_cast<std::size_t>(samples), 0);
    feed_rate = rate;
    _sound_freq = static_cast<int>(rate);
    _sound_bits = 16;
    _sound_stereo = TRUE;
    start_feed_thread();
    return 0;
}

static void feed_exit(int input) {
    if (input || feed_device == nullptr) {
        return;
    }
    feed_stopping = true;
    feed_thread.join();
    snd_pcm_drop(feed_device);
    close_device();
    _mixer_exit();
    feed_buffer = std::vector<int16_t>();
}

// The library's table of driver methods: voices are the mixer's; no hardware volume, no
// audio streams of the driver's own, no recording.
DIGI_DRIVER sound_feed_driver = {
    DIGI_SOUND_FEED,
    "ALSA, fed by a thread of its own",
    "ALSA, fed by a thread of its own",
    "ALSA feed",
    0,
    0,
    FEED_MAX_VOICES,
    FEED_DEFAULT_VOICES,
    feed_detect,
    feed_init,
    feed_exit,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    _mixer_init_voice,
    _mixer_release_voice,
    _mixer_start_voice,
    _mixer_stop_voice,
    _mixer_loop_voice,
    _mixer_get_position,
    _mixer_set_position,
    _mixer_get_volume,
    _mixer_set_volume,
    _mixer_ramp_volume,
    _mixer_stop_volume_ramp,
    _mixer_get_frequency,
    _mixer_set_frequency,
    _mixer_sweep_frequency,
    _mixer_stop_frequency_sweep,
    _mixer_get_pan,
    _mixer_set_pan,
    _mixer_sweep_pan,
    _mixer_stop_pan_sweep,
    _mixer_set_echo,
    _mixer_set_tremolo,
    _mixer_set_vibrato,
    0,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

void register_sound_feed() {
    _unix_register_digi_driver(DIGI_SOUND_FEED, &sound_feed_driver, FALSE, TRUE);
}
