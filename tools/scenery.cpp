// SPDX-License-Identifier: MIT
#include "scenery.h"
#include "assets/field.h"

#include "bug.h"
#include "palette.h"

#include <cmath>
#include <cstdlib>

namespace {

// Paints the play field and the title screen as palette indices, a ramp's first entry plus a
// shade, where a higher shade is darker. Both pictures are built from back to front, and the order
// matters: clutter and the stars read back pixels that the background pass has already laid down.
// Random details come from fixed seeds, so changing the number or order of the draws moves the
// details that follow.
constexpr int PLANK_H = 64;
constexpr int TOP_EDGE = 46;     // the bars fill y 0 to 42
constexpr int BOTTOM_EDGE = 424; // the icons start at y 430

int clamp_shade(int shade, int lo, int hi) {
    return shade < lo ? lo : (shade > hi ? hi : shade);
}

// Long grain along the planks, a tone per plank and dark seams between them.
int wood_shade(int x, int y) {
    const int plank = y / PLANK_H;
    const int in_plank = y % PLANK_H;
    if (in_plank == 0) {
        // Planks are clamped to shades 2 to 15, so a seam at 18 is darker than any of them.
        return 18;
    }
    // A seed for each plank keeps the grain from running on across a seam.
    const uint32_t seed = 0x9e3779b9u + static_cast<uint32_t>(plank);
    // Dividing x by 7 holds the first noise sample for seven pixels, while y moves on two steps a
    // row; that stretches the grain along the plank.
    const int grain = noise(x / 7, y * 2, 5, seed) + noise(x, y, 24, seed) / 2;
    // Planks 0 to 4 get tones 0, 1, 2, 3, 0, so neighbours always differ. The row just under a
    // seam is then lightened by two shades, like a lit edge.
    const int tone = (plank * 5) % 4;
    const int lit = in_plank == 1 ? -2 : 0;
    return clamp_shade(4 + tone + grain * 8 / 384 + lit, 2, 15);
}

// Darker border rows: the table's far edge against the wall, and its front edge.
int edge_shade(int x, int y) {
    const int grain = noise(x / 9, y * 3, 4, 77u) / 64;
    if (y < TOP_EDGE) {
        // Rows 43 to 45 form a lighter rim next to the wood; the rows above start from shade 26.
        // Below, rows 425 and 426 do the same.
        return y >= TOP_EDGE - 3 ? 20 : 26 + grain;
    }
    return y <= BOTTOM_EDGE + 2 ? 20 : 25 + grain;
}

// A faint coffee ring and a few crumbs: something to look at, nothing to mistake for a bug.
void clutter(BITMAP *b) {
    for (int y = 0; y < FIELD_H; y++) {
        for (int x = 0; x < FIELD_W; x++) {
            const int dx = x - 470;
            const int dy = y - 300;
            const int d = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
            // The noise test breaks up the ring, which is five pixels wide. It darkens what is
            // already there by three shades: 6 becomes 9, while 15 stops at 17.
            if (d >= 36 && d <= 40 && noise(x, y, 6, 5u) > 90) {
                putpixel(b, x, y, WOOD + clamp_shade(getpixel(b, x, y) - WOOD + 3, 0, 17));
            }
        }
    }
    Rng rng(4242u);
    for (int i = 0; i < 40; i++) {
        const int x = rng.range(20, FIELD_W - 20);
        const int y = rng.range(TOP_EDGE + 8, BOTTOM_EDGE - 8);
        // A light pixel with a dark one to its right makes each crumb look raised.
        putpixel(b, x, y, WOOD + 1);
        putpixel(b, x + 1, y, WOOD + 12);
    }
}

} // namespace

Picture make_back() {
    Picture picture = new_picture(FIELD_W, FIELD_H);
    BITMAP *b = picture.get();
    for (int y = 0; y < FIELD_H; y++) {
        const bool edge = y < TOP_EDGE || y > BOTTOM_EDGE;
        for (int x = 0; x < FIELD_W; x++) {
            putpixel(b, x, y, WOOD + (edge ? edge_shade(x, y) : wood_shade(x, y)));
        }
    }
    clutter(b);
    return picture;
}

namespace {

void night_sky(BITMAP *b) {
    for (int y = 0; y < FIELD_H; y++) {
        for (int x = 0; x < FIELD_W; x++) {
            const int dx = x - 320;
            // Stretching dy by half makes the glow an ellipse, wider than it is high.
            const int dy = (y - 280) * 3 / 2;
            const int d = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
            const int dither = ((x + y) & 1) * 2;
            // One shade covers 12 units of distance, and the checkerboard adds 8 to every other
            // pixel to soften the steps. At d = 100 the two kinds get 100 / 12 = 8 and 108 / 12 =
            // 9. The limit of 31 is the last entry of the double WOOD ramp.
            putpixel(b, x, y, WOOD + clamp_shade((d + dither * 4) / 12, 0, 31));
        }
    }
    Rng rng(1977u);
    for (int i = 0; i < 140; i++) {
        const int x = rng.range(0, FIELD_W - 1);
        const int y = rng.range(0, FIELD_H - 1);
        // Stars appear only on sky of shade 22 or darker, outside the glow, so 140 is an upper
        // limit.
        if (getpixel(b, x, y) >= WOOD + 22) {
            putpixel(b, x, y, grey(rng.range(1, 9)));
        }
    }
}

void title_line(BITMAP *b, const char *text, int scale, int ramp, int y) {
    Picture letters = text_picture(text, scale, ramp, 1, 12);
    Picture shadow = text_picture(text, scale, VIOLET, 13, 13);
    for (int i = 0; i < 2; i++) {
        outline(letters.get(), INK);
    }
    const int x = (FIELD_W - letters->w) / 2;
    // The shadow goes down first so that the letters cover it; its offset grows with the
    // lettering, 6 pixels at scale 6.
    draw_sprite(b, shadow.get(), x + scale, y + scale);
    draw_sprite(b, letters.get(), x, y);
}

// The locked-on crosshair, big, over the bug's back.
void sight(BITMAP *b, int cx, int cy) {
    for (int i = 0; i < 4; i++) {
        circle(b, cx, cy, 34 - i, RED + 4);
    }
    // The arms run from 10 to 50 pixels out, crossing the ring and leaving the centre open. Both
    // corners count in rectfill, so cx - 2 to cx + 1 is four pixels.
    rectfill(b, cx - 2, cy - 50, cx + 1, cy - 10, RED + 3);
    rectfill(b, cx - 2, cy + 10, cx + 1, cy + 50, RED + 3);
    rectfill(b, cx - 50, cy - 2, cx - 10, cy + 1, RED + 3);
    rectfill(b, cx + 10, cy - 2, cx + 50, cy + 1, RED + 3);
}

} // namespace

Picture make_logo() {
    Picture picture = new_picture(FIELD_W, FIELD_H);
    BITMAP *b = picture.get();
    night_sky(b);
    constexpr int BUG_SCALE = 3;
    Picture bug = draw_bug(BugPose::Front, 0, BUG_SCALE);
    draw_sprite(b, bug.get(), (FIELD_W - bug->w) / 2, 182);
    Picture side = draw_bug(BugPose::Profile, 1, 1);
    draw_sprite(b, side.get(), 60, 250);
    // One profile drawing serves both sides, mirrored here.
    draw_sprite_h_flip(b, side.get(), 530, 210);
    sight(b, 320, 240);
    title_line(b, "Kill Plovek", 6, GOLD, 26);
    title_line(b, "Bug", 8, RED, 96);
    Picture prompt = text_picture("Press Enter or Space", 2, WHITE, 1, 5);
    outline(prompt.get(), INK);
    draw_sprite(b, prompt.get(), (FIELD_W - prompt->w) / 2, 420);
    return picture;
}
