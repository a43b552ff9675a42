// SPDX-License-Identifier: MIT
// Fast sprites: the run-length copies of the game's pictures.
#include "draw/fast_sprite.h"

#include "draw/disp.h"
#include "draw/enemy_sprite.h"
#include "draw/target.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/weapon.h"

// Turns the bitmaps of four data files into run-length copies and draws from them, taking the
// ordinary drawing calls when no copy fits. Loading fills the tables; each filled record keeps the
// address of its bitmap, and the draw functions compare that with the sprite they are given before
// using a copy. The match is by address alone, so pixels changed in place show only after
// load_fast_sprites runs again. Unloading empties the records, which sends later draws to the
// ordinary calls.
tag_fast_sprite fast_bug[ENEMY_OBJECTS];
tag_fast_sprite fast_target[TARGET_OBJECTS];
tag_fast_sprite fast_disp[DISP_OBJECTS];
tag_fast_sprite fast_fx[FX_OBJECTS];

// Only 8-bit bitmaps are converted: anything else in a data file keeps the library's path.
static BITMAP *convertible(const DATAFILE *file, int k) {
    if (file[k].type != DAT_BITMAP || file[k].dat == nullptr) {
        return nullptr;
    }
    BITMAP *picture = object_bitmap(file, k);
    return bitmap_color_depth(picture) == GAME_COLOUR_DEPTH ? picture : nullptr;
}

// The picture as stretch_sprite draws it at depth z onto an untouched frame: the same call,
// into a bitmap of the drawn size whose colour 0 the run-length form leaves out again.
static RLE_SPRITE *stretched_copy(BITMAP *picture, int32_t z, depth_scaling scaling) {
    sprite_place place = place_at_depth(picture->w, picture->h, 0, 0, z, scaling);
    BITMAP *canvas = create_bitmap_ex(8, place.end_x, place.end_y);
    // A new bitmap's memory holds arbitrary pixels; without the clear, those under the picture's
    // see-through parts would end up in the copy.
    clear_to_color(canvas, 0);
    stretch_sprite(canvas, picture, 0, 0, place.end_x, place.end_y);
    RLE_SPRITE *copy = get_rle_sprite(canvas);
    destroy_bitmap(canvas);
    return copy;
}

// Emptying the record drops the pointers just freed, so a second call frees nothing and no draw
// can reach a destroyed copy.
static void free_copies(tag_fast_sprite &fast) {
    if (fast.plain != nullptr) {
        destroy_rle_sprite(fast.plain);
    }
    for (RLE_SPRITE *copy : fast.at_depth) {
        if (copy != nullptr) {
            destroy_rle_sprite(copy);
        }
    }
    fast = tag_fast_sprite{};
}

// Whatever the record held before is freed first.
static void make_plain(tag_fast_sprite &fast, const DATAFILE *file, int k) {
    free_copies(fast);
    BITMAP *picture = convertible(file, k);
    if (picture == nullptr) {
        return;
    }
    fast.source = picture;
    fast.plain = get_rle_sprite(picture);
}

// May run on a record already filled, since make_plain frees both kinds of copy first. A picture
// that can't be converted leaves the record empty.
static void make_by_depth(tag_fast_sprite &fast, const DATAFILE *file, int k,
                          depth_scaling scaling) {
    make_plain(fast, file, k);
    BITMAP *picture = convertible(file, k);
    if (picture == nullptr) {
        return;
    }
    fast.scaling = scaling;
    for (int32_t z = NEAREST_DRAWN_DEPTH; z <= FARTHEST_DRAWN_DEPTH; z++) {
        // Slots run from 0 for z = -7 to 17 for z = 10. Slot 7, depth 0, stays null:
        // draw_fast_at_depth uses the plain copy there.
        if (z != 0) {
            fast.at_depth[z - NEAREST_DRAWN_DEPTH] = stretched_copy(picture, z, scaling);
        }
    }
}

template <int N> static void make_plain_set(tag_fast_sprite (&set)[N], const DATAFILE *file) {
    for (int k = 0; k < N; k++) {
        make_plain(set[k], file, k);
    }
}

template <int N> static void free_set(tag_fast_sprite (&set)[N]) {
    for (tag_fast_sprite &fast : set) {
        free_copies(fast);
    }
}

void load_fast_sprites() {
    for (int k = 0; k < ENEMY_OBJECTS; k++) {
        make_by_depth(fast_bug[k], enemy_img, k, BUG_SCALING);
    }
    make_plain_set(fast_target, target_img);
    make_plain_set(fast_disp, disp_img);
    // Has to follow the plain pass over the same table, which would otherwise free these depth
    // copies again.
    make_by_depth(fast_disp[DISP_MARK], disp_img, DISP_MARK, MARK_SCALING);
    make_plain_set(fast_fx, fx_img);
}

void unload_fast_sprites() {
    free_set(fast_bug);
    free_set(fast_target);
    free_set(fast_disp);
    free_set(fast_fx);
}

void draw_fast(BITMAP *dest, const tag_fast_sprite &fast, BITMAP *sprite, int32_t x, int32_t y) {
    if (fast.source == sprite && fast.plain != nullptr) {
        draw_rle_sprite(dest, fast.plain, x, y);
        return;
    }
    draw_sprite(dest, sprite, x, y);
}

// Null means no copy fits. Both divisors must match because a copy's size was fixed by them at
// conversion; the range test keeps the index inside at_depth.
static RLE_SPRITE *copy_at_depth(const tag_fast_sprite &fast, const BITMAP *sprite, int32_t z,
                                 depth_scaling scaling) {
    bool same = fast.source == sprite && fast.scaling.shift_div == scaling.shift_div &&
                fast.scaling.size_div == scaling.size_div;
    if (!same || z < NEAREST_DRAWN_DEPTH || z > FARTHEST_DRAWN_DEPTH) {
        return nullptr;
    }
    return fast.at_depth[z - NEAREST_DRAWN_DEPTH];
}

void draw_fast_at_depth(BITMAP *dest, const tag_fast_sprite &fast, BITMAP *sprite, int32_t x,
                        int32_t y, int32_t z, depth_scaling scaling) {
    if (z == 0) {
        draw_fast(dest, fast, sprite, x, y);
        return;
    }
    RLE_SPRITE *copy = copy_at_depth(fast, sprite, z, scaling);
    if (copy != nullptr) {
        // Only the position is used: the copy already has its drawn size.
        sprite_place place = place_at_depth(sprite->w, sprite->h, x, y, z, scaling);
        draw_rle_sprite(dest, copy, place.pos_x, place.pos_y);
        return;
    }
    draw_at_depth(dest, sprite, x, y, z, scaling);
}
