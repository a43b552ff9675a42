// SPDX-License-Identifier: MIT
#pragma once
// Small drawing kit shared by every picture: owned bitmaps, a seeded random source and a few
// shapes that Allegro lacks (shaded blobs, thick lines, outlines).

#include <allegro.h>

#include <cstdint>
#include <memory>

struct BitmapDeleter {
    void operator()(BITMAP *picture) const {
        destroy_bitmap(picture);
    }
};
using Picture = std::unique_ptr<BITMAP, BitmapDeleter>;

// An 8-bit bitmap cleared to the transparent colour.
Picture new_picture(int w, int h);

// xorshift32: the same numbers on every run and every machine, unlike rand().
class Rng {
  public:
    explicit Rng(uint32_t seed) : state_(seed != 0 ? seed : 1) {}
    uint32_t next();
    // Uniform in [lo, hi], both included.
    int range(int lo, int hi);

  private:
    uint32_t state_;
};

// A filled ellipse lit from the top left: rings from `dark` out to `light` in one ramp.
void shaded_ellipse(BITMAP *bmp, int cx, int cy, int rx, int ry, int ramp, int light, int dark);
void thick_line(BITMAP *bmp, int x1, int y1, int x2, int y2, int width, int colour);
// Paints `colour` on every transparent pixel that touches a drawn one (4-neighbourhood).
void outline(BITMAP *bmp, int colour);
// Copies the left half onto the right, mirrored about column `axis`.
void mirror_left(BITMAP *bmp, int axis);
// Copies the top-left quadrant about (cx, cy) onto the other three, so the picture is
// mirror-symmetric about both axes through that pixel.
void mirror_quadrant(BITMAP *bmp, int cx, int cy);
// Allegro's 8x8 font blown up `scale` times, shaded top to bottom through one ramp.
Picture text_picture(const char *text, int scale, int ramp, int light, int dark);
// Smooth value noise, 0 to 255, with features about `cell` pixels wide.
int noise(int x, int y, int cell, uint32_t seed);
