// SPDX-License-Identifier: MIT
// fx.dat: a bite's fireball growing into smoke, then the scorch mark it leaves behind.

#include "sprites.h"

#include "assets/assets.h"
#include "palette.h"

#include <cmath>

namespace {

// The bug's 50x60 box sits at (45, 40) inside the picture, so its centre is the picture's.
constexpr int FX_SIZE = 2 * (FX_OFFSET_X + ENEMY_W / 2);
constexpr int FX_CENTRE = FX_SIZE / 2;
static_assert(FX_SIZE == 2 * (FX_OFFSET_Y + ENEMY_H / 2));

struct Stage {
    int radius;    // outer edge, before the ragged noise
    int fire_end;  // fraction (of 256) of the radius that is still flame
    int fire_from; // lightest flame shade at the centre
    int holes;     // noise level below which the smoke lets the floor through
    uint32_t seed;
};

// The ragged outline: the radius at a pixel, in 1/256 of the stage's radius.
int edge_at(int dx, int dy, uint32_t seed) {
    const double a = std::atan2(dy, dx);
    const int u = static_cast<int>(std::lround(std::cos(a) * 64)) + 64;
    const int v = static_cast<int>(std::lround(std::sin(a) * 64)) + 64;
    return 190 + noise(u, v, 16, seed) / 4;
}

int stage_colour(const Stage &s, int dx, int dy) {
    const int d = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy) * 256));
    const int reach = s.radius * edge_at(dx, dy, s.seed);
    if (d > reach) {
        return TRANSPARENT;
    }
    const int t = d * 256 / reach; // 0 at the centre, 256 at the edge
    const int grain = noise(dx + 200, dy + 200, 6, s.seed ^ 0x5bd1e995u);
    if (t + (grain - 128) / 4 < s.fire_end) {
        const int shade = s.fire_from + t * 12 / 256 + (grain - 128) / 64;
        return FIRE + (shade < 0 ? 0 : (shade > 14 ? 14 : shade));
    }
    if (grain < s.holes && t > 128) {
        return TRANSPARENT;
    }
    const int shade = 3 + t * 8 / 256 + (grain - 128) / 40;
    return SMOKE + (shade < 0 ? 0 : (shade > 14 ? 14 : shade));
}

Picture burst(const Stage &s) {
    Picture picture = new_picture(FX_SIZE, FX_SIZE);
    for (int y = 0; y < FX_SIZE; y++) {
        for (int x = 0; x < FX_SIZE; x++) {
            const int colour = stage_colour(s, x - FX_CENTRE, y - FX_CENTRE);
            if (colour != TRANSPARENT) {
                putpixel(picture.get(), x, y, colour);
            }
        }
    }
    return picture;
}

// What stays on the floor: a see-through charred blot, splashes of bug and a ring of soot.
Picture scorch() {
    Picture picture = new_picture(FX_SIZE, FX_SIZE);
    BITMAP *b = picture.get();
    constexpr uint32_t SEED = 0x2545f491u;
    for (int y = 0; y < FX_SIZE; y++) {
        for (int x = 0; x < FX_SIZE; x++) {
            const int dx = x - FX_CENTRE;
            const int dy = y - FX_CENTRE;
            const int d = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy) * 256));
            const int reach = 30 * edge_at(dx, dy, SEED);
            const int grain = noise(x, y, 5, SEED);
            // Every other pixel only: the stain stays for the whole round, and the crosshair,
            // drawn under it, must still show through.
            if ((x + y) % 2 != 0) {
                continue;
            }
            if (d <= reach) {
                const int shade = 15 - d * 10 / reach + (grain - 128) / 48;
                putpixel(b, x, y, SCORCH + (shade > 15 ? 15 : (shade < 3 ? 3 : shade)));
            } else if (d <= reach * 5 / 4 && grain > 150) {
                putpixel(b, x, y, SCORCH + 4);
            }
        }
    }
    // Splashes of bug, thrown out unevenly, each with a streak pointing back to the blot.
    Rng rng(SEED);
    for (int i = 0; i < 7; i++) {
        const double a = rng.range(0, 628) / 100.0;
        const int r = rng.range(20, 40);
        const int x = FX_CENTRE + static_cast<int>(std::lround(std::cos(a) * r));
        const int y = FX_CENTRE + static_cast<int>(std::lround(std::sin(a) * r));
        const int back = r - rng.range(6, 12);
        const int bx = FX_CENTRE + static_cast<int>(std::lround(std::cos(a) * back));
        const int by = FX_CENTRE + static_cast<int>(std::lround(std::sin(a) * back));
        line(b, x, y, bx, by, GREEN + 11);
        const int size = rng.range(1, 3);
        ellipsefill(b, x, y, size + rng.range(0, 1), size, GREEN + 8);
        putpixel(b, x - 1, y - 1, GREEN + 4);
    }
    return picture;
}

} // namespace

std::vector<Picture> make_explosion() {
    constexpr Stage STAGES[] = {
        {10, 256, 0, 0, 11u},  // never shown: a spark
        {24, 256, 0, 0, 23u},  // white-hot flash
        {40, 230, 1, 0, 37u},  // fireball
        {54, 150, 4, 80, 51u}, // flames inside a collar of smoke
        {60, 40, 8, 120, 67u}, // smoke drifting apart
    };
    std::vector<Picture> pictures;
    for (const Stage &s : STAGES) {
        pictures.push_back(burst(s));
    }
    pictures.push_back(scorch());
    return pictures;
}
