// SPDX-License-Identifier: MIT
#include "palette.h"

#include <initializer_list>

namespace {

struct Rgb {
    int r, g, b; // 0 to 63, as the VGA palette holds them
};

int mix(int a, int b, int step, int steps) {
    return a + (b - a) * step / steps;
}

// Fills `count` entries from `first` by straight steps between evenly spaced anchors.
void ramp(PALETTE pal, int first, int count, std::initializer_list<Rgb> anchors) {
    const Rgb *stops = anchors.begin();
    const int spans = static_cast<int>(anchors.size()) - 1;
    for (int i = 0; i < count; i++) {
        const int pos = i * spans * 64 / (count - 1);
        const int span = pos / 64 < spans ? pos / 64 : spans - 1;
        const int t = pos - span * 64;
        const Rgb &a = stops[span];
        const Rgb &b = stops[span + 1];
        pal[first + i].r = mix(a.r, b.r, t, 64);
        pal[first + i].g = mix(a.g, b.g, t, 64);
        pal[first + i].b = mix(a.b, b.b, t, 64);
        pal[first + i].filler = 0;
    }
}

void common_ramps(PALETTE pal) {
    for (int i = 0; i < PAL_SIZE; i++) {
        pal[i] = RGB{0, 0, 0, 0};
    }
    ramp(pal, WHITE, INK, {{63, 63, 63}, {32, 33, 35}, {3, 3, 4}});
    // 20 a bright sky blue, 24 a deep blue: the level bar's face and its lower edge.
    ramp(pal, BLUE, RAMP_SIZE, {{52, 63, 63}, {8, 48, 63}, {0, 20, 44}, {0, 4, 12}});
    // 40 a saturated gold, 45 a burnt orange: the kill bar's face and its lower edge.
    ramp(pal, GOLD, RAMP_SIZE, {{63, 63, 44}, {63, 56, 16}, {63, 47, 0}, {38, 14, 0}});
    ramp(pal, RED, RAMP_SIZE, {{63, 48, 48}, {60, 10, 12}, {38, 2, 6}, {12, 0, 2}});
    ramp(pal, GREEN, RAMP_SIZE, {{44, 63, 36}, {12, 46, 22}, {2, 26, 16}, {1, 8, 6}});
    ramp(pal, WING, RAMP_SIZE, {{63, 63, 63}, {46, 54, 60}, {26, 34, 44}, {10, 14, 22}});
    ramp(pal, BRASS, RAMP_SIZE, {{63, 60, 40}, {56, 44, 14}, {36, 22, 4}, {14, 7, 1}});
    ramp(pal, FIRE, RAMP_SIZE, {{63, 63, 56}, {63, 56, 10}, {63, 30, 0}, {44, 8, 0}, {18, 2, 0}});
    ramp(pal, SMOKE, RAMP_SIZE, {{44, 42, 40}, {26, 24, 22}, {8, 7, 6}});
    ramp(pal, VIOLET, RAMP_SIZE, {{56, 44, 63}, {34, 14, 50}, {14, 2, 22}});
}

} // namespace

void make_game_palette(PALETTE pal) {
    common_ramps(pal);
    // A warm, muted tabletop: close tones so the bugs and the display stand out on it.
    ramp(pal, WOOD, 2 * RAMP_SIZE, {{44, 32, 20}, {36, 25, 15}, {28, 19, 11}, {8, 5, 3}});
    ramp(pal, SCORCH, RAMP_SIZE, {{30, 22, 12}, {16, 10, 5}, {4, 3, 2}});
}

void make_logo_palette(PALETTE pal) {
    common_ramps(pal);
    ramp(pal, WOOD, 2 * RAMP_SIZE, {{30, 18, 40}, {16, 8, 30}, {6, 3, 16}, {1, 1, 4}});
    ramp(pal, SCORCH, RAMP_SIZE, {{63, 58, 34}, {40, 30, 50}, {10, 6, 20}});
}
