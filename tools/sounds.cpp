// SPDX-License-Identifier: MIT
#include "sounds.h"

#include <cmath>
#include <fstream>

namespace {

using Wave = std::vector<double>;

Wave silence(double seconds) {
    return Wave(static_cast<size_t>(seconds * SOUND_RATE), 0.0);
}

double at(size_t i) {
    return static_cast<double>(i) / SOUND_RATE;
}

// White noise from a fixed seed, so every build makes the same sounds.
class Noise {
  public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

  private:
    uint32_t state_ = 12345u;
};

// One-pole low-pass; `k` near 1 keeps only the low end.
void low_pass(Wave &w, double k) {
    double y = 0;
    for (double &v : w) {
        y = y * k + v * (1 - k);
        v = y;
    }
}

// White noise through the low pass: the higher k, the deeper the rumble.
Wave smoothed_noise(size_t size, Noise &noise, double k) {
    Wave w(size);
    for (double &v : w) {
        v = noise.next();
    }
    low_pass(w, k);
    return w;
}

void add_click(Wave &w, double start, double pitch, Noise &noise) {
    const size_t first = static_cast<size_t>(start * SOUND_RATE);
    const size_t n = static_cast<size_t>(0.04 * SOUND_RATE);
    for (size_t i = 0; i < n && first + i < w.size(); i++) {
        const double t = at(i);
        const double ring = std::sin(2 * M_PI * pitch * t) +
                            0.6 * std::sin(2 * M_PI * pitch * 1.47 * t) +
                            0.4 * std::sin(2 * M_PI * pitch * 2.13 * t);
        w[first + i] += (0.5 * noise.next() * std::exp(-t * 400) + 0.5 * ring) * std::exp(-t * 90);
    }
}

// Loudness: the RMS over the sound's audible 10 ms stretches, those within 30 dB of its
// loudest, so that a short click and a long whistle are compared on what is heard.
constexpr double LOUDNESS_WINDOW = 0.01;
constexpr double AUDIBLE_RANGE_DB = 30;
// Every effect at one loudness, in dB of full scale. The game's mixer plays each sound at its
// file's own level, so the headroom is here: no peak above half of full scale, and two sounds
// at once still fit. Heard, that is as loud as before the mixer's own halving was dropped.
constexpr double EFFECT_RMS_DB = -22;
constexpr double PEAK_LIMIT = 0.475;

double audible_rms(const Wave &w) {
    const size_t n = static_cast<size_t>(LOUDNESS_WINDOW * SOUND_RATE);
    std::vector<double> power;
    for (size_t at = 0; at + n <= w.size(); at += n) {
        double sum = 0;
        for (size_t i = at; i < at + n; i++) {
            sum += w[i] * w[i];
        }
        power.push_back(sum / n);
    }
    double loudest = 1e-18;
    for (double p : power) {
        loudest = std::fmax(loudest, p);
    }
    const double floor = loudest * std::pow(10, -AUDIBLE_RANGE_DB / 10);
    double sum = 0;
    int windows = 0;
    for (double p : power) {
        if (p >= floor) {
            sum += p;
            windows++;
        }
    }
    return std::sqrt(sum / windows);
}

// Short ramps at both ends so playback starts and stops without a click, then the shared
// loudness (the peak never past its limit) and 16-bit rounding.
Samples finish(Wave w) {
    const size_t fade_in = static_cast<size_t>(0.004 * SOUND_RATE);
    const size_t fade_out = static_cast<size_t>(0.03 * SOUND_RATE);
    for (size_t i = 0; i < fade_in; i++) {
        const double ramp = static_cast<double>(i) / fade_in;
        w[i] *= ramp * ramp; // eases in: the first samples of a noise burst stay near zero
    }
    for (size_t i = 0; i < fade_out; i++) {
        w[w.size() - 1 - i] *= static_cast<double>(i) / fade_out;
    }
    double top = 1e-9;
    for (double v : w) {
        top = std::fmax(top, std::fabs(v));
    }
    const double gain =
        std::fmin(std::pow(10, EFFECT_RMS_DB / 20) / audible_rms(w), PEAK_LIMIT / top);
    Samples out;
    out.reserve(w.size());
    for (double v : w) {
        out.push_back(static_cast<int16_t>(std::lround(v * gain * 32767)));
    }
    return out;
}

void put_le(std::ofstream &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

} // namespace

Samples make_fire_sound() {
    Wave w = silence(0.35);
    Noise noise;
    const Wave crack = smoothed_noise(w.size(), noise, 0.55);
    for (size_t i = 0; i < w.size(); i++) {
        const double t = at(i);
        const double thump = std::sin(2 * M_PI * (110 - 120 * t) * t) * std::exp(-t * 18);
        w[i] = crack[i] * std::exp(-t * 28) + 0.8 * thump;
    }
    return finish(w);
}

Samples make_reload_sound() {
    Wave w = silence(0.45);
    Noise noise;
    add_click(w, 0.02, 2600, noise);
    add_click(w, 0.26, 2100, noise);
    return finish(w);
}

// It plays on every kill, often twice at once: a soft, low whistle that slides down and
// fades, with only a touch of overtone.
Samples make_fall_sound() {
    Wave w = silence(0.5);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = at(i);
        const double f = (300 + 520 * std::exp(-t * 5)) * (1 + 0.03 * std::sin(2 * M_PI * 6 * t));
        phase += 2 * M_PI * f / SOUND_RATE;
        const double tone = std::sin(phase) + 0.12 * std::sin(2 * phase);
        w[i] = tone * std::fmin(1.0, t / 0.035) * std::exp(-t * 3.5);
    }
    return finish(w);
}

Samples make_dead_sound() {
    Wave w = silence(0.8);
    Noise noise;
    const Wave rumble = smoothed_noise(w.size(), noise, 0.97);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = at(i);
        // The crunch: noise chopped into a few quick bites.
        const double chop = std::fmod(t, 0.03) < 0.012 ? 1.0 : 0.2;
        const double crunch = t < 0.12 ? noise.next() * chop * (1 - t / 0.12) : 0.0;
        phase += 2 * M_PI * (70 - 35 * t) / SOUND_RATE;
        const double boom_t = t - 0.08;
        const double boom = boom_t > 0 ? (std::sin(phase) + 3 * rumble[i]) * std::exp(-boom_t * 5) *
                                             std::fmin(1.0, boom_t * 60)
                                       : 0.0;
        w[i] = 0.6 * crunch + boom;
    }
    return finish(w);
}

bool write_wav(const std::string &path, const Samples &samples) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put_le(out, 36 + data_bytes, 4);
    out.write("WAVEfmt ", 8);
    put_le(out, 16, 4); // format chunk size
    put_le(out, 1, 2);  // PCM
    put_le(out, 1, 2);  // mono
    put_le(out, SOUND_RATE, 4);
    put_le(out, SOUND_RATE * 2, 4); // bytes per second
    put_le(out, 2, 2);              // bytes per frame
    put_le(out, 16, 2);
    out.write("data", 4);
    put_le(out, data_bytes, 4);
    for (int16_t s : samples) {
        put_le(out, static_cast<uint16_t>(s), 2);
    }
    return static_cast<bool>(out);
}
