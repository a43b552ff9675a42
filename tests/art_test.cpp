// SPDX-License-Identifier: MIT
// Tests: what the generated art and sound must do in play. The crosshair stays findable over
// the scorch mark a bite leaves for the rest of the round (measured on composed frames), and
// the four sounds play at about one loudness, unclipped, the fall sound soft enough to hear
// on every kill.
#include "assets/asset_table.h"
#include "assets/loader.h"
#include "draw/frame.h"
#include "draw/target.h"
#include "play/fx.h"
#include "play/player.h"
#include "sound/sound.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ---- The crosshair over a scorch mark ----

constexpr int SCORCH_X = 250; // the mark's picture in the middle of the field, clear of the
constexpr int SCORCH_Y = 170; // status display drawn over the top and bottom rows
constexpr int SCAN_STEP = 1;

struct coverage {
    int worst_visible = 1000; // in 1/1000 of the crosshair's pixels
    int worst_x = 0, worst_y = 0;
    int positions = 0;
};

// The share of the crosshair's own pixels that the composed frame shows with the aim at (x, y).
int visible_share(BITMAP *cross, int x, int y) {
    set_mouse(x, y, 0);
    compose_frame();
    int own = 0;
    int shown = 0;
    for (int j = 0; j < cross->h; j++) {
        for (int i = 0; i < cross->w; i++) {
            const int colour = getpixel(cross, i, j);
            if (colour != 0) {
                own++;
                shown += pixel(player.x + i, player.y + j) == colour;
            }
        }
    }
    return shown * 1000 / own;
}

// Every place where the crosshair's picture overlaps the mark's painted box.
coverage scan_over_scorch(int picture) {
    BITMAP *mark = object_bitmap(fx_img, FX_LAST_PICTURE);
    BITMAP *cross = object_bitmap(target_img, picture);
    int left = mark->w, right = 0, top = mark->h, bottom = 0;
    for (int y = 0; y < mark->h; y++) {
        for (int x = 0; x < mark->w; x++) {
            if (getpixel(mark, x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    coverage c;
    for (int y = SCORCH_Y + top - (cross->h - TARGET_AIM_Y); y <= SCORCH_Y + bottom + TARGET_AIM_Y;
         y += SCAN_STEP) {
        for (int x = SCORCH_X + left - (cross->w - TARGET_AIM_X);
             x <= SCORCH_X + right + TARGET_AIM_X; x += SCAN_STEP) {
            const int share = visible_share(cross, x, y);
            c.positions++;
            if (share < c.worst_visible) {
                c = {share, x, y, c.positions};
            }
        }
    }
    return c;
}

TEST(ScorchMark, LeavesAtLeastHalfOfEveryCrosshairVisibleWhereverItLies) {
    for (int picture = TARGET_PLAIN; picture < TARGET_OBJECTS; picture++) {
        SCOPED_TRACE(testing::Message() << "crosshair " << picture);
        reset_game();
        add_fx(1, SCORCH_X, SCORCH_Y);
        fx[0].num = FX_LAST_PICTURE;
        // No bug on the field: the composition keeps the picture it is given.
        player.target_status = picture;
        const coverage c = scan_over_scorch(picture);
        EXPECT_GT(c.positions, 1000);
        EXPECT_GE(c.worst_visible, 500) << "at (" << c.worst_x << ", " << c.worst_y << ")";
        std::printf("crosshair %d: at worst %.1f%% shown\n", picture, c.worst_visible / 10.0);
    }
}

// ---- Loudness ----

// The generated sounds are 16-bit; the library holds them unsigned, silence in the middle.
std::vector<double> samples_of(const SAMPLE *s) {
    std::vector<double> v;
    const auto *data = static_cast<const unsigned short *>(s->data);
    for (unsigned long i = 0; i < s->len; i++) {
        v.push_back((static_cast<int>(data[i]) - 32768) / 32768.0);
    }
    return v;
}

constexpr double WINDOW_SECONDS = 0.01;
// What lies more than this far below the loudest 10 ms of a sound counts as its silence.
constexpr double AUDIBLE_RANGE_DB = 30;

double db(double power) {
    return 10 * std::log10(std::max(power, 1e-12));
}

// RMS level in dB of full scale over the audible 10 ms windows of the sound.
double audible_rms_db(const SAMPLE *s) {
    const std::vector<double> v = samples_of(s);
    const size_t n = static_cast<size_t>(WINDOW_SECONDS * s->freq);
    std::vector<double> power;
    for (size_t at = 0; at + n <= v.size(); at += n) {
        double sum = 0;
        for (size_t i = at; i < at + n; i++) {
            sum += v[i] * v[i];
        }
        power.push_back(sum / n);
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    double sum = 0;
    int windows = 0;
    for (double p : power) {
        if (db(p) >= db(loudest) - AUDIBLE_RANGE_DB) {
            sum += p;
            windows++;
        }
    }
    return db(sum / windows);
}

struct named_sample {
    const char *name;
    const SAMPLE *sample;
};

std::vector<named_sample> effects() {
    return {{"reload", reload_sample},
            {"fire", fire_sample},
            {"dead", dead_sample},
            {"fall", fall_sample}};
}

TEST(Sounds, AllFourSitWithinSixDecibelsOfEachOther) {
    double quietest = 0;
    double loudest = -200;
    for (const named_sample &e : effects()) {
        ASSERT_EQ(e.sample->bits, 16) << e.name;
        const double level = audible_rms_db(e.sample);
        RecordProperty(e.name, static_cast<int>(std::lround(level * 10)));
        std::printf("%s: %.1f dB RMS over its audible part\n", e.name, level);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    EXPECT_LE(loudest - quietest, 6.0);
}

// A clipped sound has samples at full scale; the generator keeps a little headroom.
TEST(Sounds, NoneIsClipped) {
    for (const named_sample &e : effects()) {
        const std::vector<double> v = samples_of(e.sample);
        double peak = 0;
        for (double x : v) {
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_LT(peak, 0.99) << e.name;
    }
}

// How bright a sound is: the frequency of a sine with the same ratio of slope to level.
// A sine of f Hz at rate R has sample-to-sample differences 2 sin(pi f / R) times its level.
double brightness_hz(const SAMPLE *s) {
    const std::vector<double> v = samples_of(s);
    double level = 0;
    double slope = 0;
    for (size_t i = 1; i < v.size(); i++) {
        level += v[i] * v[i];
        slope += (v[i] - v[i - 1]) * (v[i] - v[i - 1]);
    }
    const double ratio = std::sqrt(slope / level);
    return s->freq / M_PI * std::asin(std::min(1.0, ratio / 2));
}

// The fall plays on every kill, often several at once: a soft low whistle, not a squeal. Its
// energy lies low, and it swells in rather than starting at full strength.
TEST(Sounds, TheFallIsSoftAndLow) {
    EXPECT_LT(brightness_hz(fall_sample), 900.0);
    const std::vector<double> v = samples_of(fall_sample);
    const size_t ms10 = static_cast<size_t>(0.01 * fall_sample->freq);
    double first = 0;
    double peak = 0;
    for (size_t i = 0; i < v.size(); i++) {
        double &top = i < ms10 ? first : peak;
        top = std::max(top, std::fabs(v[i]));
    }
    EXPECT_LT(first, peak / 2) << "the first 10 ms";
}

} // namespace
