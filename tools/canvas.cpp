// SPDX-License-Identifier: MIT
#include "canvas.h"

#include "palette.h"

#include <vector>

// Draws on 8-bit bitmaps in which TRANSPARENT means not yet drawn: new_picture() clears to it, and
// outline() and text_picture() read it back to tell shape from background. Shades are palette
// indexes, a ramp's first index plus an offset, so shading is plain addition. The random numbers
// and the noise depend only on their seeds and arguments, which keeps pictures repeatable.
Picture new_picture(int w, int h) {
    Picture picture(create_bitmap_ex(8, w, h));
    clear_to_color(picture.get(), TRANSPARENT);
    return picture;
}

// Each shift-and-xor step can be undone, so a state that is not zero never becomes zero; the
// constructor keeps zero out, where the sequence would stick.
uint32_t Rng::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Needs lo <= hi. For -30 to 30 the remainder by 61 gives 0 to 60, then lo shifts it. A range of
// one value still uses up a number, so dropping a call changes all that follow.
int Rng::range(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1));
}

void shaded_ellipse(BITMAP *bmp, int cx, int cy, int rx, int ry, int ramp, int light, int dark) {
    const int steps = dark - light;
    // Goes from dark to light, since each ring is painted over the last. With rx 13, light 1 and
    // dark 10, the last ring has radius 6 and its centre is 3 further left. If light is greater
    // than dark, nothing is drawn.
    for (int i = 0; i <= steps; i++) {
        // Each lighter ring is smaller and slides towards the light.
        const int sx = rx - rx * i * 3 / (5 * (steps + 1));
        const int sy = ry - ry * i * 3 / (5 * (steps + 1));
        const int ox = (rx - sx) / 2;
        const int oy = (ry - sy) / 2;
        ellipsefill(bmp, cx - ox, cy - oy, sx, sy, ramp + dark - i);
    }
}

void thick_line(BITMAP *bmp, int x1, int y1, int x2, int y2, int width, int colour) {
    const int r = width / 2;
    // Offsets of the square brush around the line: width 3 gives -1 to 1, width 2 gives -1 to 0,
    // the extra pixel falling left and above. Width 0 draws nothing.
    const int lo = -r;
    const int hi = width - 1 - r;
    for (int dy = lo; dy <= hi; dy++) {
        for (int dx = lo; dx <= hi; dx++) {
            line(bmp, x1 + dx, y1 + dy, x2 + dx, y2 + dy, colour);
        }
    }
}

void outline(BITMAP *bmp, int colour) {
    const int w = bmp->w;
    const int h = bmp->h;
    // Edge pixels are gathered first and painted after; painted at once, they would count as drawn
    // for the next pixel and the colour would spread across the background.
    std::vector<bool> edge(static_cast<size_t>(w * h), false);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (getpixel(bmp, x, y) != TRANSPARENT) {
                continue;
            }
            // The range checks matter because getpixel() gives -1 outside the bitmap, which would
            // pass for a drawn pixel and frame the whole picture.
            const bool touches = (x > 0 && getpixel(bmp, x - 1, y) != TRANSPARENT) ||
                                 (x + 1 < w && getpixel(bmp, x + 1, y) != TRANSPARENT) ||
                                 (y > 0 && getpixel(bmp, x, y - 1) != TRANSPARENT) ||
                                 (y + 1 < h && getpixel(bmp, x, y + 1) != TRANSPARENT);
            edge[static_cast<size_t>(y * w + x)] = touches;
        }
    }
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (edge[static_cast<size_t>(y * w + x)]) {
                putpixel(bmp, x, y, colour);
            }
        }
    }
}

void mirror_left(BITMAP *bmp, int axis) {
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < axis; x++) {
            const int to = 2 * axis - x;
            // With the axis left of the middle, the columns past 2 * axis have no source and stay
            // as they were.
            if (to < bmp->w) {
                putpixel(bmp, to, y, getpixel(bmp, x, y));
            }
        }
    }
}

// Reads only the top-left quarter, so that must be finished first; row cy and column cx are their
// own mirror images.
void mirror_quadrant(BITMAP *bmp, int cx, int cy) {
    for (int y = 0; y <= cy; y++) {
        for (int x = 0; x <= cx; x++) {
            const int colour = getpixel(bmp, x, y);
            putpixel(bmp, 2 * cx - x, y, colour);
            putpixel(bmp, x, 2 * cy - y, colour);
            putpixel(bmp, 2 * cx - x, 2 * cy - y, colour);
        }
    }
}

Picture text_picture(const char *text, int scale, int ramp, int light, int dark) {
    const int w = text_length(font, text);
    const int h = text_height(font);
    Picture small = new_picture(w, h);
    // Colour 1 only marks the letters and is replaced below; background -1 leaves the rest
    // transparent.
    textout_ex(small.get(), font, text, 0, 0, 1, -1);
    Picture big = new_picture(w * scale, h * scale);
    stretch_blit(small.get(), big.get(), 0, 0, w, h, 0, 0, w * scale, h * scale);
    for (int y = 0; y < big->h; y++) {
        // Dividing by the height less one makes the top row exactly light and the bottom row
        // exactly dark.
        const int colour = ramp + light + (dark - light) * y / (big->h - 1);
        for (int x = 0; x < big->w; x++) {
            if (getpixel(big.get(), x, y) != TRANSPARENT) {
                putpixel(big.get(), x, y, colour);
            }
        }
    }
    return big;
}

namespace {

// A hash in place of a stored table: the same point and seed give the same value, 0 to 255. The
// arithmetic is unsigned so that it may wrap.
int lattice(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ seed ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 255u);
}

int lerp(int a, int b, int t, int span) {
    return a + (b - a) * t / span;
}

// Floor division, so the lattice carries on smoothly through negative coordinates.
int cell_of(int v, int cell) {
    // With cell 16, -1 belongs to cell -1, where plain division would give 0 and make cell 0 twice
    // as wide.
    return v >= 0 ? v / cell : -((-v + cell - 1) / cell);
}

} // namespace

int noise(int x, int y, int cell, uint32_t seed) {
    const int gx = cell_of(x, cell);
    const int gy = cell_of(y, cell);
    // Position inside the cell, 0 to cell - 1, also for negative x: -1 with cell 16 gives 15.
    const int tx = x - gx * cell;
    const int ty = y - gy * cell;
    // Blends the four corners along x, then y. Neighbouring cells share corners, so there is no
    // seam between them, and the result stays within 0 to 255.
    const int top = lerp(lattice(gx, gy, seed), lattice(gx + 1, gy, seed), tx, cell);
    const int bottom = lerp(lattice(gx, gy + 1, seed), lattice(gx + 1, gy + 1, seed), tx, cell);
    return lerp(top, bottom, ty, cell);
}
