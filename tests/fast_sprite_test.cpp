// SPDX-License-Identifier: MIT
// Tests: the fast copies draw exactly what the library's own sprite calls draw. Every record
// the game draws from, at every depth it is drawn at, is drawn onto a patterned frame at
// places inside, across every edge and corner and beyond, with and without a clipping
// rectangle, once through its copy and once by the library's call on its source picture; the
// two frames must agree in every pixel. Made-up pictures add the shapes the art may not have.
#include "assets/asset_table.h"
#include "assets/fast_sprite.h"
#include "draw/disp.h"
#include "draw/fast_draw.h"
#include "draw/target.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/weapon.h"
#include "support/allegro_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int FRAME_W = 200;
constexpr int FRAME_H = 160;

struct drawn_case {
    std::string name;
    const tag_fast_sprite *fast;
    int32_t z;
};

// Every record the game draws and every depth it draws it at.
std::vector<drawn_case> game_cases() {
    std::vector<drawn_case> cases;
    for (int32_t z = NEAREST_DRAWN_DEPTH; z <= FARTHEST_DRAWN_DEPTH; z++) {
        for (int k = 0; k < ENEMY_OBJECTS; k++) {
            cases.push_back({"bug " + std::to_string(k), &fast_bug[k], z});
        }
        cases.push_back({"shot mark", &fast_disp[DISP_MARK], z});
    }
    for (int k = 0; k < TARGET_OBJECTS; k++) {
        cases.push_back({"crosshair " + std::to_string(k), &fast_target[k], 0});
    }
    for (int k : {DISP_AMMO, DISP_EMPTY, DISP_HEART}) {
        cases.push_back({"status icon " + std::to_string(k), &fast_disp[k], 0});
    }
    for (int k = 1; k <= FX_LAST_PICTURE; k++) {
        cases.push_back({"explosion " + std::to_string(k), &fast_fx[k], 0});
    }
    return cases;
}

// A frame whose every pixel differs from its neighbours, so a pixel drawn one place off shows.
void pattern(BITMAP *frame) {
    for (int y = 0; y < frame->h; y++) {
        for (int x = 0; x < frame->w; x++) {
            frame->line[y][x] = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 251);
        }
    }
}

// Corners of a w by h picture: inside, across each edge and corner, and just beyond.
std::vector<std::pair<int, int>> places(int w, int h) {
    std::vector<std::pair<int, int>> at;
    for (int x : {-w - 1, -w + 1, -w / 2, 3, FRAME_W / 2 - w / 2, FRAME_W - w, FRAME_W - w / 3,
                  FRAME_W - 1, FRAME_W}) {
        for (int y : {-h - 1, -h + 2, -h / 2, 5, FRAME_H - h, FRAME_H - h / 4, FRAME_H}) {
            at.emplace_back(x, y);
        }
    }
    return at;
}

// Pixels that differ between the copy's draw and the library's, over every place; `clip` on
// both frames when given.
int differing_pixels(const tag_fast_sprite &fast, int32_t z, const int *clip) {
    BITMAP *ours = create_bitmap_ex(8, FRAME_W, FRAME_H);
    BITMAP *library = create_bitmap_ex(8, FRAME_W, FRAME_H);
    if (clip != nullptr) {
        set_clip_rect(ours, clip[0], clip[1], clip[2], clip[3]);
        set_clip_rect(library, clip[0], clip[1], clip[2], clip[3]);
    }
    int differing = 0;
    for (auto [x, y] : places(fast.source->w, fast.source->h)) {
        pattern(ours);
        pattern(library);
        draw_fast_at_depth(ours, fast, x, y, z);
        if (z == 0) {
            draw_sprite(library, fast.source, x, y);
        } else {
            draw_at_depth(library, fast.source, x, y, z, fast.scaling);
        }
        for (int r = 0; r < FRAME_H; r++) {
            for (int c = 0; c < FRAME_W; c++) {
                differing += ours->line[r][c] != library->line[r][c] ? 1 : 0;
            }
        }
    }
    destroy_bitmap(ours);
    destroy_bitmap(library);
    return differing;
}

constexpr int NARROW_CLIP[] = {13, 9, 150, 121};

TEST(FastSprite, EveryDrawnPictureLooksAsTheLibraryDrawsIt) {
    for (const drawn_case &c : game_cases()) {
        ASSERT_NE(c.fast->source, nullptr) << c.name;
        EXPECT_EQ(differing_pixels(*c.fast, c.z, nullptr), 0) << c.name << " at depth " << c.z;
        EXPECT_EQ(differing_pixels(*c.fast, c.z, NARROW_CLIP), 0)
            << c.name << " at depth " << c.z << ", clipped";
    }
}

// Both forms are in use on the game's own art, so the test above covers both.
TEST(FastSprite, TheArtUsesBothForms) {
    int runs = 0;
    int blocks = 0;
    for (const drawn_case &c : game_cases()) {
        const fast_copy &copy =
            c.z == 0 ? c.fast->plain : c.fast->at_depth[c.z - NEAREST_DRAWN_DEPTH];
        runs += copy.runs != nullptr ? 1 : 0;
        blocks += copy.blocks != nullptr ? 1 : 0;
    }
    EXPECT_GT(runs, 0);
    EXPECT_GT(blocks, 0);
}

// Made-up pictures: speckles (blocks), a solid square (runs), odd widths that leave a block
// hanging past the picture's right edge, a row of nothing, a picture with no opaque pixel.
TEST(FastSprite, MadeUpPicturesLookAsTheLibraryDrawsThem) {
    struct shape {
        const char *name;
        int w, h;
        int (*colour)(int x, int y);
    };
    const shape shapes[] = {
        {"speckles", 37, 23, [](int x, int y) { return (x * 5 + y * 3) % 4 == 0 ? 9 + x : 0; }},
        {"solid", 40, 30, [](int, int) { return 200; }},
        {"checks", 17, 17, [](int x, int y) { return (x + y) % 2 == 0 ? 33 : 0; }},
        {"gappy rows", 50, 9, [](int x, int y) { return y % 3 == 1 ? 0 : (x % 19 < 2 ? 7 : 0); }},
        {"empty", 12, 8, [](int, int) { return 0; }},
    };
    for (const shape &s : shapes) {
        BITMAP *picture = create_bitmap_ex(8, s.w, s.h);
        for (int y = 0; y < s.h; y++) {
            for (int x = 0; x < s.w; x++) {
                putpixel(picture, x, y, s.colour(x, y));
            }
        }
        tag_fast_sprite fast{};
        make_fast_sprite_by_depth(fast, picture, BUG_SCALING);
        for (int32_t z : {-7, -3, 0, 1, 4, 10}) {
            EXPECT_EQ(differing_pixels(fast, z, nullptr), 0) << s.name << " at depth " << z;
            EXPECT_EQ(differing_pixels(fast, z, NARROW_CLIP), 0) << s.name << " clipped";
        }
        free_fast_sprite(fast);
        EXPECT_EQ(fast.source, nullptr);
        destroy_bitmap(picture);
    }
}

// Only 256-colour bitmaps are converted; anything else leaves an empty record, which draws
// nothing.
TEST(FastSprite, OtherThanEightBitPicturesGiveEmptyRecords) {
    BITMAP *deep = create_bitmap_ex(32, 10, 10);
    tag_fast_sprite fast{};
    make_fast_sprite(fast, deep);
    EXPECT_EQ(fast.source, nullptr);
    BITMAP *frame = create_bitmap_ex(8, 20, 20);
    clear_to_color(frame, 5);
    draw_fast(frame, fast, 0, 0);
    EXPECT_EQ(getpixel(frame, 3, 3), 5);
    destroy_bitmap(frame);
    destroy_bitmap(deep);
}

} // namespace
