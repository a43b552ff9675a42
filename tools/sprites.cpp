// SPDX-License-Identifier: MIT
#include "sprites.h"
#include "assets/asset_table.h"

#include "palette.h"

#include <cmath>
#include <cstdlib>

namespace {

// Room above and below the cross, so (15, 35) is the middle of the picture.
constexpr int CROSS_W = 2 * TARGET_AIM_X + 1;
constexpr int CROSS_H = 2 * TARGET_AIM_Y + 1;

void ring(BITMAP *bmp, int r, int width, int colour) {
    for (int i = 0; i < width; i++) {
        circle(bmp, TARGET_AIM_X, TARGET_AIM_Y, r - i, colour);
    }
}

// Four arms from `inner` to `outer` pixels out from the aiming point.
void arms(BITMAP *bmp, int inner, int outer, int colour) {
    const int x = TARGET_AIM_X;
    const int y = TARGET_AIM_Y;
    vline(bmp, x, y - outer, y - inner, colour);
    hline(bmp, x - outer, y, x - inner, colour);
    vline(bmp, x, y + inner, y + outer, colour);
    hline(bmp, x + inner, y, x + outer, colour);
}

Picture crosshair(int style) {
    Picture picture = new_picture(CROSS_W, CROSS_H);
    BITMAP *b = picture.get();
    const int x = TARGET_AIM_X;
    const int y = TARGET_AIM_Y;
    if (style == TARGET_PLAIN) {
        ring(b, 10, 1, WHITE);
        arms(b, 4, 13, WHITE);
        putpixel(b, x, y, GOLD + 6);
    } else if (style == TARGET_OVER_ENEMY) {
        // Locked on: a tight, bold red ring with the arms closing in.
        ring(b, 8, 2, RED + 4);
        arms(b, 2, 13, RED + 3);
        putpixel(b, x, y, GOLD + 2);
        for (int i = 0; i < 3; i++) {
            line(b, x - 13 + i, y - 13, x - 13, y - 13 + i, RED + 4);
        }
    } else if (style == TARGET_EMPTY) {
        // Nothing to fire: a dull grey ring struck through.
        ring(b, 10, 1, grey(6));
        line(b, x - 9, y - 9, x + 9, y + 9, grey(4));
        line(b, x - 9, y + 9, x + 9, y - 9, grey(4));
    } else {
        // A marksman's sight: corner brackets and a fine cross in blue.
        arms(b, 2, 14, BLUE + 3);
        hline(b, x - 12, y - 12, x - 8, BLUE + 3);
        vline(b, x - 12, y - 12, y - 8, BLUE + 3);
        putpixel(b, x, y, TRANSPARENT);
    }
    // Draw freely, then fold: the cross is exactly centred on the aiming point.
    mirror_quadrant(b, x, y);
    outline(b, INK);
    return picture;
}

// The shot's flash: a star whose colour follows the distance from the centre.
Picture shot_mark() {
    Picture picture = new_picture(MARK_SIZE, MARK_SIZE);
    for (int y = 1; y < MARK_SIZE; y++) {
        for (int x = 1; x < MARK_SIZE; x++) {
            const int dx = std::abs(x - MARK_AIM);
            const int dy = std::abs(y - MARK_AIM);
            const int near = dx < dy ? dx : dy;
            const int far = dx < dy ? dy : dx;
            const int d2 = dx * dx + dy * dy;
            const bool glow = d2 <= 30;
            const bool ray = far <= 13 && near * 5 <= 13 - far;
            const bool spike = far <= 8 && far - near <= 1;
            if (glow || ray || spike) {
                const int shade = static_cast<int>(std::lround(std::sqrt(d2) * 0.9));
                putpixel(picture.get(), x, y, FIRE + (shade < 13 ? shade : 13));
            }
        }
    }
    outline(picture.get(), FIRE + 14);
    return picture;
}

// A cartridge standing up: a rounded copper bullet in a brass case with a rim.
Picture cartridge() {
    constexpr int W = 18;
    constexpr int H = 40;
    Picture picture = new_picture(W, H);
    BITMAP *b = picture.get();
    for (int y = 1; y < H - 1; y++) {
        const bool tip = y < 14;
        const bool rim = y >= H - 5;
        int half = rim ? 7 : 6;
        if (tip) {
            const int rise = 14 - y;
            half = static_cast<int>(std::lround(std::sqrt(36.0 - rise * rise * 36.0 / 169.0)));
        }
        for (int x = W / 2 - half; x < W / 2 + half; x++) {
            // Cylinder lighting: bright a third of the way across.
            const int shade = std::abs(x - (W / 2 - 2)) * 2 + (rim ? 3 : 0);
            const int ramp = tip ? GOLD + 6 : BRASS;
            putpixel(b, x, y, ramp + (shade < 9 ? shade : 9));
        }
    }
    hline(b, 3, 14, W - 4, BRASS + 11);
    hline(b, 3, H - 6, W - 4, BRASS + 11);
    outline(b, INK);
    return picture;
}

constexpr const char *HEART_ROWS[] = {
    ".##...##.", "#o##.####", "#o#######", "#########",
    ".#######.", "..#####..", "...###...", "....#....",
};

Picture heart() {
    Picture picture = new_picture(11, 10);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 9; x++) {
            const char c = HEART_ROWS[y][x];
            if (c != '.') {
                putpixel(picture.get(), x + 1, y + 1, c == 'o' ? RED : RED + 3 + y);
            }
        }
    }
    outline(picture.get(), INK);
    return picture;
}

void stamp_text(BITMAP *b, const char *text, int scale, int ramp, int x, int y) {
    Picture letters = text_picture(text, scale, ramp, 2, 8);
    outline(letters.get(), INK);
    draw_sprite(b, letters.get(), x, y);
}

// A dark tag with a red rim: "RELOAD!" and how to do it, beside an empty magazine.
Picture reload_sign() {
    constexpr int W = 152;
    constexpr int H = 52;
    Picture picture = new_picture(W, H);
    BITMAP *b = picture.get();
    rectfill(b, 2, 0, W - 3, H - 1, RED + 4);
    rectfill(b, 0, 2, W - 1, H - 3, RED + 4);
    rectfill(b, 3, 3, W - 4, H - 4, grey(13));
    rect(b, 10, 9, 25, 43, grey(7));
    rect(b, 11, 10, 24, 42, grey(9));
    rectfill(b, 14, 5, 21, 9, grey(7));
    stamp_text(b, "RELOAD!", 2, GOLD, 32, 8);
    Picture hint = text_picture("right click", 1, WHITE, 1, 4);
    draw_sprite(b, hint.get(), 44, 34);
    return picture;
}

} // namespace

std::vector<Picture> make_crosshairs() {
    std::vector<Picture> pictures;
    for (int style = 0; style < TARGET_OBJECTS; style++) {
        pictures.push_back(crosshair(style));
    }
    return pictures;
}

std::vector<Picture> make_display() {
    std::vector<Picture> pictures;
    pictures.push_back(shot_mark());
    pictures.push_back(cartridge());
    while (static_cast<int>(pictures.size()) < DISP_EMPTY) {
        pictures.push_back(new_picture(4, 4)); // never drawn
    }
    pictures.push_back(reload_sign());
    pictures.push_back(heart());
    return pictures;
}
