// SPDX-License-Identifier: MIT
// Test helper: what the sound server's monitor heard, against the frames that played it.
//
//   kpb-sound-check now
//       prints the monotonic clock in ms, the clock the game's probe and the recorder use.
//   kpb-sound-check record RAW STAMPS
//       copies a recording (parec --raw, 16-bit stereo) from standard input to RAW, and notes
//       after every read how many bytes had come and when, in STAMPS ("<bytes> <ms>").
//   kpb-sound-check calls PROBE DATA
//       prints the play_sample() calls of PROBE so far by name, one a line: "<name> <ms>".
//   kpb-sound-check analyse RAW STAMPS PROBE DATA [RATE] [--gap MS] [--quiet FROM TO]...
//       finds each play_sample() call of PROBE (written by the sound probe) in the recording:
//       the sound of that call's file from DATA, its first sample, level and gaps (runs of
//       digital silence of 2 ms or more, or of MS, where the file sounds).
//
// A sample's time on the monitor is taken from the reads: the recorder cannot hold a sample
// before the server has it, so the earliest "read time less the samples before it" over the
// reads near it is when sample 0 was on the monitor (an upper bound by at most one read).
//
// Each call is looked for from 5 ms before the call to 400 ms after, by correlating its file
// (upsampled to the recording's rate) with what is left of the recording once the sounds
// already found are taken out, the clearest first, so overlapping sounds are found each in turn.
// Output, one line per call, then the summary lines:
//   event <i> <name> call <ms> onset <ms> latency <ms> level <dB> [(over others)] gaps <n>
//       (or "event <i> <name> call <ms> not heard")
//   heard <n> of <m> sounds
//   latency: median <ms> p95 <ms> max <ms> over <n> sounds
//   gaps <n>
//   loudness <name> median <dB> from <dB> to <dB> over <n> sounds (recorded RMS / file RMS;
//       for a sound over others, the part of the recording the fit gives it)
//   peak <max |sample|> clipped <samples at full scale> overlaps <n> overlap peak <max>
//   quiet <from> <to> peak <max |sample|>     (per --quiet span, in the probe's ms)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_FRAME = 2 * CHANNELS;
constexpr double SEARCH_BEFORE_MS = 5;
constexpr double SEARCH_AFTER_MS = 400;
// Every 4th sample finds the place, every sample then settles it.
constexpr int COARSE = 4;
constexpr double HEARD_CORRELATION = 0.6;
// Two copies of one sound a few tens of ms apart sum to something like neither: the bite's
// bursts, 70 ms apart, match either copy only to 0.58. A call whose best place matches this
// well is tried as one of such a pair.
constexpr double PAIR_CORRELATION = 0.4;
constexpr size_t PAIR_TRIES = 8;
// The reads within this many seconds of a sample place it in time.
constexpr double STAMP_WINDOW_S = 4;
// A gap: at least 2 ms of digital silence where the file has sound.
constexpr double GAP_MS = 2;
constexpr int SILENT = 1;
// What the file should have put there, RMS in 16-bit units: clearly above silence.
constexpr double AUDIBLE = 50;
constexpr int FULL_SCALE = 32767;

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int record(const char *raw_name, const char *stamps_name) {
    std::FILE *raw = std::fopen(raw_name, "wb");
    std::FILE *stamps = std::fopen(stamps_name, "w");
    if (raw == nullptr || stamps == nullptr) {
        std::perror("kpb-sound-check record");
        return 1;
    }
    std::vector<char> buffer(1 << 16);
    long long total = 0;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        const double at = now_ms();
        if (got <= 0) {
            break;
        }
        total += got;
        std::fwrite(buffer.data(), 1, static_cast<size_t>(got), raw);
        std::fprintf(stamps, "%lld %.3f\n", total, at);
    }
    std::fclose(raw);
    std::fclose(stamps);
    return 0;
}

struct sound_file {
    std::string name;
    long frames = 0;
    int rate = 0;
    std::vector<double> at_recording_rate; // 16-bit units
    double rms = 0;
};

// A 16-bit mono PCM WAV, read by its chunks.
bool read_wav(const std::string &path, sound_file &sound) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        return false;
    }
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = u32(at + 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            sound.rate = static_cast<int>(u32(at + 12));
        }
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            std::vector<double> samples;
            for (size_t i = at + 8; i + 1 < at + 8 + length && i + 1 < bytes.size(); i += 2) {
                samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
            }
            sound.frames = static_cast<long>(samples.size());
            sound.at_recording_rate = samples;
            return sound.rate > 0;
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

// Linear interpolation: what the library's interpolating mixer plays.
void resample(sound_file &sound, int rate) {
    const std::vector<double> &x = sound.at_recording_rate;
    const long n =
        static_cast<long>(std::lround(static_cast<double>(x.size()) * rate / sound.rate));
    std::vector<double> y(static_cast<size_t>(n));
    double power = 0;
    for (long i = 0; i < n; i++) {
        const double p = static_cast<double>(i) * sound.rate / rate;
        const long j = static_cast<long>(p);
        const double f = p - static_cast<double>(j);
        const double next = j + 1 < static_cast<long>(x.size()) ? x[j + 1] : 0;
        y[i] = x[j] * (1 - f) + next * f;
    }
    for (double v : x) {
        power += v * v;
    }
    sound.rms = std::sqrt(power / static_cast<double>(x.size()));
    sound.at_recording_rate = y;
}

struct stamp {
    double frames;
    double ms;
};

struct event {
    double call_ms;
    int sound;
    long onset = -1;
    double gain_left = 0;
    double gain_right = 0;
    int gaps = 0;
};

struct recording {
    int rate;
    double gap_ms = GAP_MS;
    std::vector<double> left, right;
    std::vector<stamp> stamps;

    // When sample 0 was on the monitor, judged by the reads around sample i.
    double zero_ms(long i) const {
        double best = 1e300;
        const double window = STAMP_WINDOW_S * rate;
        for (const stamp &s : stamps) {
            if (std::fabs(s.frames - static_cast<double>(i)) <= window) {
                best = std::min(best, s.ms - s.frames * 1e3 / rate);
            }
        }
        if (best > 1e299) {
            for (const stamp &s : stamps) {
                best = std::min(best, s.ms - s.frames * 1e3 / rate);
            }
        }
        return best;
    }
    long index_at(double ms) const {
        // Two passes: the reads near a rough place, then near the place they give.
        long i = static_cast<long>((ms - zero_ms(0)) * rate / 1e3);
        return static_cast<long>(std::lround((ms - zero_ms(i)) * rate / 1e3));
    }
    double ms_at(long i) const {
        return zero_ms(i) + static_cast<double>(i) * 1e3 / rate;
    }
    long size() const {
        return static_cast<long>(left.size());
    }
};

bool read_recording(const char *raw_name, const char *stamps_name, recording &r) {
    std::ifstream raw(raw_name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
    const size_t frames = bytes.size() / BYTES_PER_FRAME;
    r.left.resize(frames);
    r.right.resize(frames);
    for (size_t i = 0; i < frames; i++) {
        int16_t l;
        int16_t rr;
        std::memcpy(&l, &bytes[i * BYTES_PER_FRAME], 2);
        std::memcpy(&rr, &bytes[i * BYTES_PER_FRAME + 2], 2);
        r.left[i] = l;
        r.right[i] = rr;
    }
    std::ifstream stamps(stamps_name);
    double b;
    double ms;
    while (stamps >> b >> ms) {
        r.stamps.push_back({b / BYTES_PER_FRAME, ms});
    }
    return frames > 0 && !r.stamps.empty();
}

// What is left of the recording once the sounds found are taken out, both channels, and their
// sum in blocks of COARSE samples for the first, rough search.
struct residual {
    std::vector<double> left, right, coarse;

    explicit residual(const recording &r) : left(r.left), right(r.right) {
        coarse.resize(left.size() / COARSE + 1);
        update(0, static_cast<long>(left.size()));
    }
    double mix(long i) const {
        return left[i] + right[i];
    }
    void update(long from, long to) {
        for (long q = from / COARSE; q * COARSE < to && q < static_cast<long>(coarse.size()); q++) {
            double sum = 0;
            for (long k = q * COARSE; k < (q + 1) * COARSE && k < static_cast<long>(left.size());
                 k++) {
                sum += mix(k);
            }
            coarse[q] = sum;
        }
    }
};

// The template in blocks of COARSE samples, like the residual's rough sum.
std::vector<double> coarse_template(const std::vector<double> &t) {
    std::vector<double> c(t.size() / COARSE);
    for (size_t q = 0; q < c.size(); q++) {
        for (size_t k = 0; k < COARSE; k++) {
            c[q] += t[q * COARSE + k];
        }
    }
    return c;
}

template <typename At> double correlation(At at, const std::vector<double> &t) {
    double dot = 0;
    double mm = 0;
    double tt = 0;
    for (size_t k = 0; k < t.size(); k++) {
        const double m = at(k);
        dot += m * t[k];
        mm += m * m;
        tt += t[k] * t[k];
    }
    return mm > 0 && tt > 0 ? dot / std::sqrt(mm * tt) : 0;
}

struct candidate {
    long onset = -1;
    double score = -1;
};

// The best place for a sound in the residual between two places: roughly in blocks, then to
// the sample.
candidate search(const residual &res, long from, long to, const std::vector<double> &t,
                 const std::vector<double> &coarse_t) {
    candidate best;
    for (long q = from / COARSE; q <= to / COARSE; q++) {
        const double c = correlation([&](size_t k) { return res.coarse[q + k]; }, coarse_t);
        if (c > best.score) {
            best = {q * COARSE, c};
        }
    }
    const long centre = best.onset;
    best.score = -1;
    for (long p = std::max(from, centre - COARSE); p <= std::min(to, centre + COARSE); p++) {
        const double c = correlation([&](size_t k) { return res.mix(p + k); }, t);
        if (c > best.score) {
            best = {p, c};
        }
    }
    return best;
}

// The sound taken out of the residual at its place, its level and gaps noted.
void take_out(const recording &r, residual &res, const std::vector<double> &t, event &e) {
    const long n = static_cast<long>(t.size());
    const long p = e.onset;
    double tt = 0;
    double lt = 0;
    double rt = 0;
    for (long k = 0; k < n; k++) {
        tt += t[k] * t[k];
        lt += res.left[p + k] * t[k];
        rt += res.right[p + k] * t[k];
    }
    e.gain_left = lt / tt;
    e.gain_right = rt / tt;
    // Gaps: silence in the recording itself where the file, at the level heard, sounds.
    const double gain = std::sqrt((e.gain_left * e.gain_left + e.gain_right * e.gain_right) / 2);
    const long gap_n = static_cast<long>(r.gap_ms * r.rate / 1e3);
    long run = 0;
    double expected = 0;
    for (long k = 0; k < n; k++) {
        const bool silent =
            std::fabs(r.left[p + k]) <= SILENT && std::fabs(r.right[p + k]) <= SILENT;
        if (silent) {
            run++;
            expected += t[k] * t[k] * gain * gain;
        }
        if (!silent || k == n - 1) {
            if (run >= gap_n && std::sqrt(expected / static_cast<double>(run)) > AUDIBLE) {
                e.gaps++;
            }
            run = 0;
            expected = 0;
        }
    }
    for (long k = 0; k < n; k++) {
        res.left[p + k] -= e.gain_left * t[k];
        res.right[p + k] -= e.gain_right * t[k];
    }
    res.update(p, p + n);
}

struct search_range {
    long from, to;
};

double median_of(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Matching pursuit: of all the calls not yet placed, the one whose sound stands out most is
// placed and taken out first, then the calls whose search it touched look again. So a sound
// under a louder one is found once the louder one is gone. The same sound called again within
// the search of another gives two calls that may both see either place: a place goes to the
// call whose delay to it is nearest the usual delay (that of the calls with no such twin, in a
// first pass).
class pursuit {
  public:
    pursuit(const recording &r, const std::vector<sound_file> &sounds, std::vector<event> &events)
        : r(r), sounds(sounds), events(events) {
        for (const sound_file &s : sounds) {
            coarse.push_back(coarse_template(s.at_recording_rate));
        }
        for (const event &e : events) {
            const long centre = r.index_at(e.call_ms);
            ranges.push_back({centre - static_cast<long>(SEARCH_BEFORE_MS * r.rate / 1e3),
                              centre + static_cast<long>(SEARCH_AFTER_MS * r.rate / 1e3)});
            call_index.push_back(centre);
        }
    }

    void run() {
        std::vector<bool> alone(events.size());
        for (size_t i = 0; i < events.size(); i++) {
            alone[i] = twins(i) == 0;
        }
        place(alone);
        std::vector<double> delays;
        for (size_t i = 0; i < events.size(); i++) {
            if (events[i].onset >= 0) {
                delays.push_back(static_cast<double>(events[i].onset - call_index[i]));
                events[i] = {events[i].call_ms, events[i].sound};
            }
        }
        usual = median_of(delays);
        place(std::vector<bool>(events.size(), true));
    }

  private:
    const recording &r;
    const std::vector<sound_file> &sounds;
    std::vector<event> &events;
    std::vector<std::vector<double>> coarse;
    std::vector<search_range> ranges;
    std::vector<long> call_index;
    double usual = 0;

    long length(size_t i) const {
        return static_cast<long>(sounds[events[i].sound].at_recording_rate.size());
    }
    bool covers(size_t i, long p) const {
        return ranges[i].from <= p && p <= ranges[i].to;
    }
    int twins(size_t i) const {
        int n = 0;
        for (size_t j = 0; j < events.size(); j++) {
            n += j != i && events[j].sound == events[i].sound && ranges[j].from <= ranges[i].to &&
                         ranges[i].from <= ranges[j].to
                     ? 1
                     : 0;
        }
        return n;
    }

    void place(const std::vector<bool> &which) {
        residual res(r);
        const size_t count = events.size();
        std::vector<candidate> found(count);
        std::vector<bool> stale(count, true);
        std::vector<bool> open(count);
        for (size_t i = 0; i < count; i++) {
            open[i] = which[i] && search_from(i) < search_to(i);
        }
        for (;;) {
            long pick = -1;
            for (size_t i = 0; i < count; i++) {
                if (!open[i]) {
                    continue;
                }
                if (stale[i]) {
                    const sound_file &s = sounds[events[i].sound];
                    found[i] = search(res, search_from(i), search_to(i), s.at_recording_rate,
                                      coarse[events[i].sound]);
                    stale[i] = false;
                }
                if (pick < 0 || found[i].score > found[pick].score) {
                    pick = static_cast<long>(i);
                }
            }
            if (pick < 0) {
                return;
            }
            if (found[pick].score < HEARD_CORRELATION) {
                if (!place_pair(res, open, stale)) {
                    return;
                }
                continue;
            }
            const long p = found[pick].onset;
            const size_t owner = owner_of(p, static_cast<size_t>(pick), open);
            event &e = events[owner];
            e.onset = p;
            take_out(r, res, sounds[e.sound].at_recording_rate, e);
            open[owner] = false;
            stale[pick] = true;
            touched(p, owner, stale);
        }
    }

    long search_from(size_t i) const {
        return std::max(0L, ranges[i].from);
    }
    long search_to(size_t i) const {
        return std::min(r.size() - length(i) - 1, ranges[i].to);
    }

    // The calls whose search a sound placed at p by call `owner` touched look again.
    void touched(long p, size_t owner, std::vector<bool> &stale) const {
        const long end = p + length(owner);
        for (size_t i = 0; i < events.size(); i++) {
            stale[i] = stale[i] || (ranges[i].from < end && p < ranges[i].to + length(i));
        }
    }

    // Two open calls of one sound whose searches meet, when neither stands out alone: one of the
    // first call's best places taken out on trial, its twin must then stand out in what is
    // left, and the first call again once the twin is taken out instead. Both are then placed,
    // the earlier call at the earlier place.
    bool place_pair(residual &res, std::vector<bool> &open, std::vector<bool> &stale) {
        for (size_t i = 0; i < events.size(); i++) {
            if (!open[i]) {
                continue;
            }
            for (size_t j = 0; j < events.size(); j++) {
                if (j == i || !open[j] || events[j].sound != events[i].sound ||
                    ranges[j].from > ranges[i].to || ranges[i].from > ranges[j].to) {
                    continue;
                }
                for (long first_at : peaks(res, i)) {
                    if (try_pair(res, first_at, i, j, open, stale)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The places in a call's search where its sound matches best, each a local best of the
    // rough search settled to the sample, at most PAIR_TRIES of them, best first. The sum of
    // two copies can match best between them, so the best place alone is not enough.
    std::vector<long> peaks(const residual &res, size_t i) const {
        const std::vector<double> &t = sounds[events[i].sound].at_recording_rate;
        const std::vector<double> &c = coarse[events[i].sound];
        const long from = search_from(i) / COARSE;
        const long to = search_to(i) / COARSE;
        std::vector<std::pair<double, long>> rough;
        for (long q = from; q <= to; q++) {
            rough.push_back(
                {correlation([&](size_t k) { return res.coarse[q + k]; }, c), q * COARSE});
        }
        std::vector<std::pair<double, long>> local;
        for (size_t k = 0; k < rough.size(); k++) {
            const bool above_left = k == 0 || rough[k].first >= rough[k - 1].first;
            const bool above_right = k + 1 == rough.size() || rough[k].first > rough[k + 1].first;
            if (above_left && above_right && rough[k].first >= PAIR_CORRELATION) {
                local.push_back(rough[k]);
            }
        }
        std::sort(local.begin(), local.end(), std::greater<>());
        std::vector<long> places;
        for (size_t k = 0; k < local.size() && k < PAIR_TRIES; k++) {
            const long at = local[k].second;
            places.push_back(search(res, std::max(search_from(i), at - COARSE),
                                    std::min(search_to(i), at + COARSE), t, c)
                                 .onset);
        }
        return places;
    }

    bool try_pair(residual &res, long first_at, size_t i, size_t j, std::vector<bool> &open,
                  std::vector<bool> &stale) {
        const std::vector<double> &t = sounds[events[i].sound].at_recording_rate;
        const std::vector<double> &c = coarse[events[i].sound];
        residual trial = res;
        event first = events[i];
        first.onset = first_at;
        take_out(r, trial, t, first);
        const candidate twin = search(trial, search_from(j), search_to(j), t, c);
        if (twin.score < HEARD_CORRELATION) {
            return false;
        }
        trial = res;
        event second = events[j];
        second.onset = twin.onset;
        take_out(r, trial, t, second);
        const candidate self = search(trial, search_from(i), search_to(i), t, c);
        if (self.score < HEARD_CORRELATION) {
            return false;
        }
        const bool in_order = (call_index[i] < call_index[j]) == (self.onset < twin.onset);
        events[i].onset = in_order ? self.onset : twin.onset;
        events[j].onset = in_order ? twin.onset : self.onset;
        for (size_t k : {i, j}) {
            take_out(r, res, t, events[k]);
            open[k] = false;
            touched(events[k].onset, k, stale);
        }
        return true;
    }

    // Of the open calls of the same sound that could have made the place, the one whose delay
    // to it is nearest the usual one.
    size_t owner_of(long p, size_t pick, const std::vector<bool> &open) const {
        size_t owner = pick;
        for (size_t j = 0; j < events.size(); j++) {
            if (open[j] && events[j].sound == events[pick].sound && covers(j, p) &&
                std::fabs(static_cast<double>(p - call_index[j]) - usual) <
                    std::fabs(static_cast<double>(p - call_index[owner]) - usual)) {
                owner = j;
            }
        }
        return owner;
    }
};

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        return 0;
    }
    const double at = std::ceil(q * static_cast<double>(v.size())) - 1;
    return v[std::min(static_cast<size_t>(std::max(at, 0.0)), v.size() - 1)];
}

double db(double ratio) {
    return ratio > 0 ? 20 * std::log10(ratio) : -200;
}

bool read_sounds(const std::string &data, int rate, std::vector<sound_file> &sounds) {
    for (const char *name : {"fire", "reload", "fall", "dead"}) {
        sound_file s;
        s.name = name;
        if (!read_wav(data + "/" + name + ".wav", s)) {
            std::fprintf(stderr, "kpb-sound-check: cannot read %s.wav\n", name);
            return false;
        }
        resample(s, rate);
        sounds.push_back(s);
    }
    return true;
}

// The probe's calls (its "play" lines), each named by the sound file of its length.
bool read_calls(const char *probe, const std::vector<sound_file> &sounds,
                std::vector<event> &events) {
    std::ifstream in(probe);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        double ms;
        long length;
        if (!(fields >> word >> ms >> length) || word != "play") {
            continue;
        }
        for (size_t s = 0; s < sounds.size(); s++) {
            if (sounds[s].frames == length) {
                events.push_back({ms, static_cast<int>(s)});
            }
        }
    }
    return true;
}

int list_calls(const char *probe, const std::string &data) {
    std::vector<sound_file> sounds;
    std::vector<event> events;
    if (!read_sounds(data, 44100, sounds) || !read_calls(probe, sounds, events)) {
        return 1;
    }
    for (const event &e : events) {
        std::printf("%s %.3f\n", sounds[e.sound].name.c_str(), e.call_ms);
    }
    return 0;
}

int analyse(int argc, char **argv) {
    recording r;
    r.rate = 44100;
    const char *raw = argv[2];
    const char *stamps = argv[3];
    const char *probe = argv[4];
    const std::string data = argv[5];
    int next = 6;
    if (next < argc && argv[next][0] != '-') {
        r.rate = std::atoi(argv[next++]);
    }
    if (next + 1 < argc && std::strcmp(argv[next], "--gap") == 0) {
        r.gap_ms = std::atof(argv[next + 1]);
        next += 2;
    }
    std::vector<std::pair<double, double>> quiet;
    for (; next + 2 < argc && std::strcmp(argv[next], "--quiet") == 0; next += 3) {
        quiet.emplace_back(std::atof(argv[next + 1]), std::atof(argv[next + 2]));
    }
    if (!read_recording(raw, stamps, r)) {
        std::fprintf(stderr, "kpb-sound-check: no recording in %s\n", raw);
        return 1;
    }
    std::vector<sound_file> sounds;
    std::vector<event> events;
    if (!read_sounds(data, r.rate, sounds) || !read_calls(probe, sounds, events)) {
        return 1;
    }
    pursuit(r, sounds, events).run();

    std::vector<double> latencies;
    int gaps = 0;
    std::vector<std::vector<double>> levels(sounds.size());
    int overlaps = 0;
    double overlap_peak = 0;
    for (size_t i = 0; i < events.size(); i++) {
        const event &e = events[i];
        const sound_file &s = sounds[e.sound];
        if (e.onset < 0) {
            std::printf("event %zu %s call %.1f not heard\n", i, s.name.c_str(), e.call_ms);
            continue;
        }
        const long n = static_cast<long>(s.at_recording_rate.size());
        const double latency = r.ms_at(e.onset) - e.call_ms;
        latencies.push_back(latency);
        gaps += e.gaps;
        bool by_itself = true;
        for (size_t j = 0; j < events.size(); j++) {
            const event &o = events[j];
            const long on = static_cast<long>(sounds[o.sound].at_recording_rate.size());
            if (j != i && o.onset >= 0 && o.onset < e.onset + n && e.onset < o.onset + on) {
                by_itself = false;
                if (j > i) {
                    overlaps++;
                    const long a = std::max(e.onset, o.onset);
                    const long b = std::min(e.onset + n, o.onset + on);
                    for (long k = a; k < b; k++) {
                        overlap_peak =
                            std::max({overlap_peak, std::fabs(r.left[k]), std::fabs(r.right[k])});
                    }
                }
            }
        }
        double power = 0;
        for (long k = 0; k < n; k++) {
            power += r.left[e.onset + k] * r.left[e.onset + k] +
                     r.right[e.onset + k] * r.right[e.onset + k];
        }
        // Heard alone, the recording's own RMS; over others, the part the fit ascribes to it.
        const double level =
            by_itself
                ? db(std::sqrt(power / (2.0 * n)) / s.rms)
                : db(std::sqrt((e.gain_left * e.gain_left + e.gain_right * e.gain_right) / 2));
        levels[e.sound].push_back(level);
        std::printf("event %zu %s call %.1f onset %.1f latency %.1f level %.2f%s gaps %d\n", i,
                    s.name.c_str(), e.call_ms, r.ms_at(e.onset), latency, level,
                    by_itself ? "" : " (over others)", e.gaps);
    }
    std::printf("heard %zu of %zu sounds\n", latencies.size(), events.size());
    std::printf("latency: median %.1f p95 %.1f max %.1f over %zu sounds\n",
                percentile(latencies, 0.5), percentile(latencies, 0.95), percentile(latencies, 1.0),
                latencies.size());
    std::printf("gaps %d\n", gaps);
    for (size_t s = 0; s < sounds.size(); s++) {
        std::printf("loudness %s median %.2f dB, from %.2f to %.2f, over %zu sounds\n",
                    sounds[s].name.c_str(), percentile(levels[s], 0.5), percentile(levels[s], 0),
                    percentile(levels[s], 1), levels[s].size());
    }
    double peak = 0;
    long clipped = 0;
    for (size_t i = 0; i < r.left.size(); i++) {
        const double m = std::max(std::fabs(r.left[i]), std::fabs(r.right[i]));
        peak = std::max(peak, m);
        clipped += m >= FULL_SCALE ? 1 : 0;
    }
    std::printf("peak %.0f clipped %ld overlaps %d overlap peak %.0f\n", peak, clipped, overlaps,
                overlap_peak);
    for (const auto &[from, to] : quiet) {
        double most = 0;
        const long a = std::max(0L, r.index_at(from));
        const long b = std::min(r.size(), r.index_at(to));
        for (long k = a; k < b; k++) {
            most = std::max({most, std::fabs(r.left[k]), std::fabs(r.right[k])});
        }
        std::printf("quiet %.1f %.1f peak %.0f\n", from, to, most);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "now") == 0) {
        std::printf("%.3f\n", now_ms());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "record") == 0) {
        return record(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "calls") == 0) {
        return list_calls(argv[2], argv[3]);
    }
    if (argc >= 6 && std::strcmp(argv[1], "analyse") == 0) {
        return analyse(argc, argv);
    }
    std::fprintf(
        stderr,
        "usage: kpb-sound-check now | record RAW STAMPS | calls PROBE DATA | analyse RAW STAMPS "
        "PROBE DATA [RATE] [--gap MS] [--quiet FROM TO]...\n");
    return 2;
}
