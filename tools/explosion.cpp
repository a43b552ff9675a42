// SPDX-License-Identifier: MIT
// fx.dat: a bite's fireball growing into smoke, then the scorch mark it leaves behind.

#include "assets/asset_table.h"
#include "sprites.h"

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

// What stays on the floor: a small charred core, soot thrown out in tapering rays, and
// splashes of bug. The mark stays for the whole round and lies over the crosshair, so it is
// kept open: a core smaller than the crosshair's ring and rays far apart, so that most of the
// crosshair shows wherever it lies over a mark.
constexpr int CORE_RADIUS = 5;
constexpr int RAYS = 13;
constexpr uint32_t SCORCH_SEED = 0x2545f491u;

void charred_core(BITMAP *b) {
    for (int dy = -CORE_RADIUS - 1; dy <= CORE_RADIUS + 1; dy++) {
        for (int dx = -CORE_RADIUS - 1; dx <= CORE_RADIUS + 1; dx++) {
            const int reach = CORE_RADIUS * edge_at(dx, dy, SCORCH_SEED) / 256 + 1;
            const int d2 = dx * dx + dy * dy;
            if (d2 <= reach * reach) {
                const int grain = noise(dx + 70, dy + 70, 3, SCORCH_SEED);
                const int shade = 13 + (grain - 128) / 64 - d2 / 16;
                putpixel(b, FX_CENTRE + dx, FX_CENTRE + dy, SCORCH + (shade > 15 ? 15 : shade));
            }
        }
    }
}

// A ray of soot: from the core's edge outward, darkest near the core, fading and breaking up
// towards its tip; the inner half two pixels wide where the gaps between rays are widest.
void soot_ray(BITMAP *b, double angle, int length, Rng &rng) {
    const double cx = std::cos(angle);
    const double cy = std::sin(angle);
    for (int r = CORE_RADIUS; r <= length; r++) {
        const double bend = (rng.range(0, 2) - 1) * 0.3;
        const int x = FX_CENTRE + static_cast<int>(std::lround(cx * r - cy * bend));
        const int y = FX_CENTRE + static_cast<int>(std::lround(cy * r + cx * bend));
        const int shade = 14 - (r - CORE_RADIUS) * 10 / (length - CORE_RADIUS + 1);
        if (r > length * 3 / 4 && rng.range(0, 2) == 0) {
            continue; // the tip breaks into specks
        }
        putpixel(b, x, y, SCORCH + shade);
        if (r > CORE_RADIUS + 4 && r < length / 2) {
            const int side = std::fabs(cx) > std::fabs(cy) ? 0 : 1;
            putpixel(b, x + side, y + 1 - side, SCORCH + shade + 1);
        }
    }
}

Picture scorch() {
    Picture picture = new_picture(FX_SIZE, FX_SIZE);
    BITMAP *b = picture.get();
    Rng rng(SCORCH_SEED);
    for (int i = 0; i < RAYS; i++) {
        const double angle = (i + rng.range(-30, 30) / 100.0) * 2 * M_PI / RAYS;
        soot_ray(b, angle, rng.range(16, 34), rng);
    }
    charred_core(b);
    // Splashes of bug all round, thrown out unevenly, each with a streak pointing back to
    // the core.
    constexpr int SPLASHES = 7;
    for (int i = 0; i < SPLASHES; i++) {
        const double a = (i + rng.range(-35, 35) / 100.0) * 2 * M_PI / SPLASHES;
        const int r = rng.range(20, 40);
        const int x = FX_CENTRE + static_cast<int>(std::lround(std::cos(a) * r));
        const int y = FX_CENTRE + static_cast<int>(std::lround(std::sin(a) * r));
        const int back = r - rng.range(6, 12);
        const int bx = FX_CENTRE + static_cast<int>(std::lround(std::cos(a) * back));
        const int by = FX_CENTRE + static_cast<int>(std::lround(std::sin(a) * back));
        line(b, x, y, bx, by, GREEN + 11);
        const int size = rng.range(1, 2);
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
