// SPDX-License-Identifier: MIT
// Fast sprites: converting pictures to their cheapest form.
#include "assets/fast_sprite.h"

#include "assets/field.h"

#include <algorithm>

// What drawing each form costs, in processor instructions, fitted to callgrind's counts of
// both forms of every picture the game draws, at every size (100 draws each): the library's
// run-length drawer spends about 21 per run (see-through and opaque alike), 1 per opaque
// pixel and 20 per row; a block about 23, and 10 per row. The fit is within 30% of every
// count. A picture takes the form whose sum is lower: the scorch mark's 2672 runs cost 60,000
// instructions against its 219 blocks' 6,300, while the reload picture's long runs (104 runs
// over 7888 pixels, 520 blocks) stay runs.
constexpr int32_t RUN_COST = 21;
constexpr int32_t PIXEL_COST = 1;
constexpr int32_t RUN_ROW_COST = 20;
constexpr int32_t BLOCK_COST = 23;
constexpr int32_t BLOCK_ROW_COST = 10;

namespace {

bool opaque(const BITMAP *picture, int x, int y) {
    return picture->line[y][x] != 0;
}

// Runs as the run-length form stores them: each opaque run and each see-through run before
// one, every row.
int32_t run_cost(const BITMAP *picture) {
    int32_t runs = 0;
    int32_t pixels = 0;
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            bool here = opaque(picture, x, y);
            bool before = x > 0 && opaque(picture, x - 1, y);
            runs += here && !before ? 2 : 0;
            pixels += here ? 1 : 0;
        }
    }
    return RUN_COST * runs + PIXEL_COST * pixels + RUN_ROW_COST * picture->h;
}

// Each block starts at the first opaque pixel not yet covered, so see-through stretches cost
// nothing. Returns how many blocks the picture needs; fills `blocks` and `row_start` when given.
int32_t cut_blocks(const BITMAP *picture, fast_block *blocks, int32_t *row_start) {
    int32_t count = 0;
    for (int y = 0; y < picture->h; y++) {
        if (row_start != nullptr) {
            row_start[y] = count;
        }
        int x = 0;
        while (x < picture->w) {
            if (!opaque(picture, x, y)) {
                x++;
                continue;
            }
            if (blocks != nullptr) {
                fast_block &block = blocks[count];
                block = fast_block{};
                block.column = x;
                for (int i = 0; i < BLOCK_PIXELS && x + i < picture->w; i++) {
                    bool shows = opaque(picture, x + i, y);
                    block.pixels[i] = shows ? picture->line[y][x + i] : 0;
                    block.mask[i] = shows ? 0xff : 0;
                }
            }
            count++;
            x += BLOCK_PIXELS;
        }
    }
    if (row_start != nullptr) {
        row_start[picture->h] = count;
    }
    return count;
}

fast_copy make_copy(BITMAP *picture) {
    fast_copy copy{};
    copy.w = picture->w;
    copy.h = picture->h;
    int32_t blocks = cut_blocks(picture, nullptr, nullptr);
    if (BLOCK_COST * blocks + BLOCK_ROW_COST * picture->h >= run_cost(picture)) {
        copy.runs = get_rle_sprite(picture);
        return copy;
    }
    copy.blocks = new fast_block[std::max(blocks, 1)];
    copy.row_start = new int32_t[picture->h + 1];
    cut_blocks(picture, copy.blocks, copy.row_start);
    return copy;
}

void free_copy(fast_copy &copy) {
    if (copy.runs != nullptr) {
        destroy_rle_sprite(copy.runs);
    }
    delete[] copy.blocks;
    delete[] copy.row_start;
    copy = fast_copy{};
}

// The picture as stretch_sprite draws it at depth z onto an untouched frame: the same call,
// into a bitmap of the drawn size whose colour 0 the copy leaves out again.
fast_copy stretched_copy(BITMAP *picture, int32_t z, depth_scaling scaling) {
    sprite_place place = place_at_depth(picture->w, picture->h, 0, 0, z, scaling);
    BITMAP *canvas = create_bitmap_ex(GAME_COLOUR_DEPTH, place.end_x, place.end_y);
    clear_to_color(canvas, 0);
    stretch_sprite(canvas, picture, 0, 0, place.end_x, place.end_y);
    fast_copy copy = make_copy(canvas);
    destroy_bitmap(canvas);
    return copy;
}

bool convertible(const BITMAP *picture) {
    return picture != nullptr &&
           bitmap_color_depth(const_cast<BITMAP *>(picture)) == GAME_COLOUR_DEPTH;
}

} // namespace

void free_fast_sprite(tag_fast_sprite &fast) {
    free_copy(fast.plain);
    for (fast_copy &copy : fast.at_depth) {
        free_copy(copy);
    }
    fast = tag_fast_sprite{};
}

void make_fast_sprite(tag_fast_sprite &fast, BITMAP *picture) {
    free_fast_sprite(fast);
    if (!convertible(picture)) {
        return;
    }
    fast.source = picture;
    fast.plain = make_copy(picture);
}

void make_fast_sprite_by_depth(tag_fast_sprite &fast, BITMAP *picture, depth_scaling scaling) {
    make_fast_sprite(fast, picture);
    if (fast.source == nullptr) {
        return;
    }
    fast.scaling = scaling;
    for (int32_t z = NEAREST_DRAWN_DEPTH; z <= FARTHEST_DRAWN_DEPTH; z++) {
        if (z != 0) {
            fast.at_depth[z - NEAREST_DRAWN_DEPTH] = stretched_copy(picture, z, scaling);
        }
    }
}

void make_fast_objects(tag_fast_sprite *set, int count, const DATAFILE *file) {
    bool ended = file == nullptr;
    for (int k = 0; k < count; k++) {
        ended = ended || file[k].type == DAT_END;
        bool bitmap = !ended && file[k].type == DAT_BITMAP;
        make_fast_sprite(set[k], bitmap ? static_cast<BITMAP *>(file[k].dat) : nullptr);
    }
}

void free_fast_objects(tag_fast_sprite *set, int count) {
    for (int k = 0; k < count; k++) {
        free_fast_sprite(set[k]);
    }
}
