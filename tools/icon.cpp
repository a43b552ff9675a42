// SPDX-License-Identifier: MIT
#include "icon.h"
#include "assets/asset_table.h"

#include "platform/window_icon.h"
#include "bug.h"
#include "palette.h"
#include "png_writer.h"

#include <cmath>
#include <cstdio>

namespace {

// Where the sight's centre sits on the game's bug: on its back, between the wings.
constexpr int AIM_ON_BUG_X = ENEMY_W / 2;
constexpr int AIM_ON_BUG_Y = 26;
// The small icons are laid out on a grid of this many units, whatever their size.
constexpr double GRID = 16.0;
// Below this size the bug keeps one stroke per leg and the sight goes without an outline.
constexpr int ICON_BOLD = 32;
constexpr int SIGHT = RED + 5;

// Pixels from grid units at the icon's size.
struct Grid {
    int size;

    int px(double units) const {
        return static_cast<int>(std::lround(units * size / GRID));
    }
    // At least one pixel, so nothing vanishes at 16 pixels.
    int len(double units) const {
        const int n = px(units);
        return n < 1 ? 1 : n;
    }
};

// A red ring with four arms reaching out past it: the locked-on sight. `r` is the ring's
// radius, `width` its and the arms' thickness, `reach` how far the arms go. An ink outline
// sets it off the bug where there are pixels enough; at the smallest sizes it would only
// thicken the lines into a blot.
void draw_sight(BITMAP *icon, int cx, int cy, int r, int width, int reach, bool outlined) {
    Picture sight = new_picture(icon->w, icon->h);
    BITMAP *b = sight.get();
    for (int i = 0; i < width; i++) {
        circle(b, cx, cy, r - i, SIGHT);
    }
    const int lo = width / 2;
    const int hi = width - 1 - lo;
    rectfill(b, cx - lo, cy - reach, cx + hi, cy - r, SIGHT);
    rectfill(b, cx - lo, cy + r, cx + hi, cy + reach, SIGHT);
    rectfill(b, cx - reach, cy - lo, cx - r, cy + hi, SIGHT);
    rectfill(b, cx + r, cy - lo, cx + reach, cy + hi, SIGHT);
    rectfill(b, cx - lo, cy - lo, cx + hi, cy + hi, GOLD + 2);
    if (outlined) {
        outline(b, INK);
    }
    draw_sprite(icon, b, 0, 0);
}

// 64 pixels and up: the game's bug at scale size / 64, under a sight of the same scale.
Picture full_icon(int size) {
    const int s = size / ICON_FULL_DETAIL;
    Picture icon = new_picture(size, size);
    const Picture bug = draw_bug(BugPose::Front, 0, s);
    const int bug_x = (size - bug->w) / 2;
    const int bug_y = (size - bug->h) / 2;
    draw_sprite(icon.get(), bug.get(), bug_x, bug_y);
    draw_sight(icon.get(), bug_x + AIM_ON_BUG_X * s, bug_y + AIM_ON_BUG_Y * s, 8 * s, 2 * s, 13 * s,
               true);
    return icon;
}

// Below 64 pixels: wings, six legs, a shaded back, the head and its two red eyes, each a
// pixel or more, with one ink outline around the whole bug.
Picture small_icon(int size) {
    Picture icon = new_picture(size, size);
    const Grid g{size};
    BITMAP *b = icon.get();
    const bool bold = size >= ICON_BOLD;
    for (int side = -1; side <= 1; side += 2) {
        ellipsefill(b, g.px(8 + side * 3.6), g.px(3.4), g.len(2.8), g.len(1.8), WING + 3);
        for (int i = 0; i < 3; i++) {
            const double y = 6.0 + i * 2.6;
            const double knee_x = 8 + side * 5.0;
            const double knee_y = y + (i - 1) * 0.8;
            if (bold) {
                thick_line(b, g.px(8), g.px(y), g.px(knee_x), g.px(knee_y), 2, GREEN + 14);
                thick_line(b, g.px(knee_x), g.px(knee_y), g.px(8 + side * 6.6), g.px(knee_y + 1.4),
                           2, GREEN + 14);
            } else {
                line(b, g.px(8), g.px(y), g.px(8 + side * 6.4), g.px(knee_y + 1.0), GREEN + 14);
            }
        }
    }
    shaded_ellipse(b, g.px(8), g.px(6.8), g.len(3.6), g.len(4.4), GREEN, 1, 9);
    shaded_ellipse(b, g.px(8), g.px(12.2), g.len(2.9), g.len(2.2), GREEN, 3, 11);
    for (int side = -1; side <= 1; side += 2) {
        circlefill(b, g.px(8 + side * 1.5), g.px(12.5), g.len(0.8), RED + 3);
    }
    outline(b, INK);
    draw_sight(b, g.px(8), g.px(6.8), g.len(2.6), bold ? 2 : 1, g.len(4.6), bold);
    return icon;
}

} // namespace

Picture make_icon(int size) {
    return size >= ICON_FULL_DETAIL ? full_icon(size) : small_icon(size);
}

bool write_icons(const std::string &dir) {
    PALETTE pal;
    make_game_palette(pal);
    for (int size : ICON_SIZES) {
        const Picture icon = make_icon(size);
        const std::string path =
            dir + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        if (!write_png(path, png_bytes(icon->w, icon->h, rgba_of(icon.get(), pal)))) {
            return false;
        }
    }
    return true;
}

// Written whole into a temporary file and renamed: a build stopped half-way leaves no torn
// source behind.
bool write_window_icon_source(const std::string &path) {
    PALETTE pal;
    make_game_palette(pal);
    const std::string part = path + ".part";
    std::FILE *f = std::fopen(part.c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    std::fputs("// SPDX-License-Identifier: MIT\n"
               "// Made by make-assets --window-icon from tools/icon.cpp: do not edit.\n"
               "#include \"platform/window_icon.h\"\n\n"
               "const uint32_t window_icon[WINDOW_ICON_WORDS] = {\n",
               f);
    for (int size : WINDOW_ICON_SIZES) {
        std::fprintf(f, "    // %dx%d\n    %d, %d,", size, size, size, size);
        const std::vector<uint8_t> rgba = rgba_of(make_icon(size).get(), pal);
        for (size_t i = 0; i < rgba.size(); i += RGBA_BYTES) {
            const uint32_t argb = uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 |
                                  uint32_t{rgba[i + 1]} << 8 | uint32_t{rgba[i + 2]};
            std::fprintf(f, "%s0x%08x,", i / RGBA_BYTES % 8 == 0 ? "\n    " : " ",
                         static_cast<unsigned>(argb));
        }
        std::fputs("\n", f);
    }
    std::fputs("};\n", f);
    const bool written = std::ferror(f) == 0;
    return std::fclose(f) == 0 && written && std::rename(part.c_str(), path.c_str()) == 0;
}
