// SPDX-License-Identifier: MIT
#include "bug.h"
#include "assets/asset_table.h"

#include "palette.h"

#include <cmath>

namespace {

// Draws in the 50x60 frame's own units, scaled, so the logo can reuse the game's bug.
struct Pen {
    // Borrowed, not owned: the picture must outlive the pen.
    BITMAP *bmp;
    // Bitmap pixels per frame unit, applied to positions, radii and line widths alike.
    int s;

    void ellipse(int cx, int cy, int rx, int ry, int ramp, int light, int dark) const {
        shaded_ellipse(bmp, cx * s, cy * s, rx * s, ry * s, ramp, light, dark);
    }
    void disc(int cx, int cy, int r, int colour) const {
        circlefill(bmp, cx * s, cy * s, r * s, colour);
    }
    // One frame unit becomes a block of s by s pixels: at scale 3, cx 17 fills columns 51 to 53.
    void dot(int cx, int cy, int colour) const {
        rectfill(bmp, cx * s, cy * s, cx * s + s - 1, cy * s + s - 1, colour);
    }
    void stroke(int x1, int y1, int x2, int y2, int width, int colour) const {
        thick_line(bmp, x1 * s, y1 * s, x2 * s, y2 * s, width * s, colour);
    }
    // A wing: a tilted ellipse, glassy pale with a darker rim and one vein along its length.
    void wing(int cx, int cy, int rx, int ry, int degrees) const {
        const double a = degrees * M_PI / 180.0;
        // Cosine and sine in 1/1024, so that the loop over the pixels needs whole numbers only.
        const int c = static_cast<int>(std::lround(std::cos(a) * 1024));
        const int n = static_cast<int>(std::lround(std::sin(a) * 1024));
        const int x0 = cx * s;
        const int y0 = cy * s;
        const int ax = rx * s;
        const int ay = ry * s;
        // A square of half-side ax holds the ellipse at any tilt as long as rx is not less than
        // ry.
        for (int y = -ax; y <= ax; y++) {
            for (int x = -ax; x <= ax; x++) {
                // Turns the pixel back by the tilt: u runs along the wing and v across it, so the
                // tests below can treat the ellipse as upright.
                const long u = (static_cast<long>(x) * c + static_cast<long>(y) * n) / 1024;
                const long v = (static_cast<long>(y) * c - static_cast<long>(x) * n) / 1024;
                // The ellipse equation multiplied through by ax² · ay², which avoids a division:
                // inside means d <= edge.
                const long d = u * u * ay * ay + v * v * ax * ax;
                const long edge = static_cast<long>(ax) * ax * ay * ay;
                if (d > edge) {
                    continue;
                }
                // Past 70% of edge, which is about the outer sixth of the radius, since the square
                // root of 0.7 is 0.84.
                const bool rim = d * 100 > edge * 70;
                // The vein is the middle fifth of the wing's width and stops at 8/10 of its
                // length, short of the tip.
                const bool vein = v * v * 25 < ay * ay && u < ax * 8 / 10;
                const int colour = rim ? WING + 9 : (vein ? WING + 7 : WING + 2 + (u > 0));
                putpixel(bmp, x0 + x, y0 + y, colour);
            }
        }
    }
};

// Draws wing and legs first, so that the body covers where they join it, and mirrors last:
// whatever is drawn after mirror_left() would show on one side only.
void front(const Pen &p, int phase) {
    const int half = ENEMY_W / 2;
    // Left half only; the right is its mirror image.
    if (phase == 0) {
        p.wing(13, 15, 13, 6, 35);
    } else {
        p.wing(11, 27, 12, 6, -20);
    }
    // In phase 1 the upper and lower legs go up by 3 and the middle one goes down by 3; the mirror
    // gives both sides the same step.
    const int kick = phase == 0 ? 0 : 3;
    p.stroke(18, 30, 8, 27 - kick, 2, GREEN + 14);
    p.stroke(8, 27 - kick, 3, 33 - kick, 2, GREEN + 14);
    p.stroke(18, 36, 6, 39 + kick, 2, GREEN + 14);
    p.stroke(6, 39 + kick, 3, 46 + kick, 2, GREEN + 14);
    p.stroke(19, 42, 11, 50 - kick, 2, GREEN + 14);
    p.stroke(11, 50 - kick, 10, 57 - kick, 2, GREEN + 14);
    p.ellipse(half, 22, 13, 16, GREEN, 1, 10);
    p.stroke(15, 16, 21, 14, 1, GREEN + 12);
    p.stroke(14, 23, 21, 22, 1, GREEN + 12);
    p.stroke(15, 30, 21, 30, 1, GREEN + 12);
    p.ellipse(half, 37, 8, 5, GREEN, 4, 12);
    p.ellipse(half, 45, 10, 8, GREEN, 3, 11);
    p.stroke(21, 51, 17, 58, 1, INK);
    p.ellipse(19, 44, 5, 5, RED, 1, 9);
    p.dot(17, 42, WHITE);
    p.stroke(22, 52, half, 54, 2, GOLD + 13);
    // At scale 1 the axis is column 25, which stays as drawn; column 1 goes to 49, and column 0
    // would land on 50, outside the picture.
    mirror_left(p.bmp, half * p.s);
}

void on_its_back(const Pen &p, int phase) {
    const int half = ENEMY_W / 2;
    // Six legs pedalling in the air; the phases kick them alternately.
    const int kick = phase == 0 ? 4 : -4;
    // The sides move against each other, so this pose cannot use the mirror. In phase 0 the first
    // pair has k = 4: the left knee is at y 23, the right one at 15. The next pair swaps them.
    for (int i = 0; i < 3; i++) {
        const int y = 28 + i * 8;
        const int k = (i % 2 == 0) ? kick : -kick;
        p.stroke(half - 9, y, half - 19, y - 9 + k, 2, GREEN + 14);
        p.stroke(half - 19, y - 9 + k, half - 15 + k / 2, y - 16 + k, 2, GREEN + 14);
        p.stroke(half + 9, y, half + 19, y - 9 - k, 2, GREEN + 14);
        p.stroke(half + 19, y - 9 - k, half + 15 - k / 2, y - 16 - k, 2, GREEN + 14);
    }
    p.ellipse(half, 40, 12, 15, GOLD, 2, 10);
    for (int i = 0; i < 4; i++) {
        const int y = 36 + i * 5;
        // The bands get shorter downwards with the belly, from 18 units across to 12.
        p.stroke(half - 9 + i, y, half + 9 - i, y, 1, GOLD + 13);
    }
    p.ellipse(half, 22, 7, 5, GREEN, 3, 11);
    p.ellipse(half, 14, 10, 7, GREEN, 3, 12);
    // Crossed-out eyes: the bug is done for.
    for (int side = -1; side <= 1; side += 2) {
        const int ex = half + side * 5;
        p.stroke(ex - 2, 11, ex + 2, 15, 1, RED + 2);
        p.stroke(ex - 2, 15, ex + 2, 11, 1, RED + 2);
    }
    // Both tips shift the same way, by 2, so the pair sways instead of opening and closing.
    p.stroke(half - 3, 8, half - 9 + kick / 2, 3, 1, INK);
    p.stroke(half + 3, 8, half + 9 + kick / 2, 3, 1, INK);
}

// Seen from the side, so nothing is mirrored. The order matters: wing and legs go under the body,
// and each later blob covers the edge of the one before, up to the head with its eye on top.
void profile(const Pen &p, int phase) {
    if (phase == 0) {
        p.wing(19, 15, 14, 5, -62);
    } else {
        p.wing(13, 27, 14, 5, -12);
    }
    // The outer two legs swing against the middle one: in phase 0 their knees go 3 to the left
    // while its knee goes 3 to the right.
    const int kick = phase == 0 ? 3 : -3;
    p.stroke(27, 42, 22 - kick, 51, 2, GREEN + 14);
    p.stroke(22 - kick, 51, 19 - kick, 57, 2, GREEN + 14);
    p.stroke(31, 42, 32 + kick, 52, 2, GREEN + 14);
    p.stroke(32 + kick, 52, 30 + kick, 57, 2, GREEN + 14);
    p.stroke(35, 41, 40 - kick, 50, 2, GREEN + 14);
    p.stroke(40 - kick, 50, 43 - kick, 55, 2, GREEN + 14);
    p.ellipse(17, 38, 16, 11, GREEN, 1, 10);
    p.stroke(9, 30, 8, 46, 1, GREEN + 12);
    p.stroke(16, 28, 16, 48, 1, GREEN + 12);
    p.stroke(23, 29, 24, 47, 1, GREEN + 12);
    p.ellipse(32, 37, 6, 7, GREEN, 4, 12);
    p.ellipse(41, 37, 7, 8, GREEN, 3, 11);
    p.stroke(42, 30, 47, 14 + kick, 1, INK);
    p.ellipse(43, 35, 4, 4, RED, 1, 9);
    p.dot(42, 33, WHITE);
    p.stroke(46, 42, 48, 45, 2, GOLD + 13);
}

} // namespace

Picture draw_bug(BugPose pose, int phase, int scale) {
    Picture picture = new_picture(ENEMY_W * scale, ENEMY_H * scale);
    const Pen pen{picture.get(), scale};
    if (pose == BugPose::Front) {
        front(pen, phase);
    } else if (pose == BugPose::OnItsBack) {
        // Tumbling: each frame tips the other way.
        Picture upright = new_picture(picture->w, picture->h);
        on_its_back(Pen{upright.get(), scale}, phase);
        // Allegro's angles count 256 to a full turn, so 7 is just under 10 degrees.
        rotate_sprite(picture.get(), upright.get(), 0, 0, itofix(phase == 0 ? -7 : 7));
    } else {
        profile(pen, phase);
    }
    // Each pass adds a ring one pixel thick around the last, so the border is as thick as one
    // frame unit. It comes after the rotation, which would otherwise roughen it.
    for (int i = 0; i < scale; i++) {
        outline(picture.get(), INK);
    }
    return picture;
}
