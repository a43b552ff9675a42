// SPDX-License-Identifier: MIT
// Test support: art with known pixels and bugs put by hand.
#include "support/fixture_art.h"

#include "assets/asset_table.h"
#include "draw/frame.h"

#include <algorithm>

// Paints plain-coloured bitmaps and places bugs directly in the enemy table, then scans page[0] so
// tests can tell what was drawn and where. The datafile and background objects own their bitmaps
// and free them when they go out of scope, so nothing may use the art after that.
solid_datafile::solid_datafile(const std::vector<solid_object> &objects) {
    for (const solid_object &object : objects) {
        BITMAP *bitmap = create_bitmap_ex(8, object.w, object.h);
        clear_to_color(bitmap, object.colour);
        entries_.push_back({bitmap, DAT_BITMAP, 0, nullptr});
    }
    // The end mark is not a bitmap, so the destructor passes over it.
    entries_.push_back({nullptr, DAT_END, 0, nullptr});
}

solid_datafile::~solid_datafile() {
    for (DATAFILE &entry : entries_) {
        if (entry.type == DAT_BITMAP) {
            destroy_bitmap(static_cast<BITMAP *>(entry.dat));
        }
    }
}

std::vector<solid_object> display_objects(const display_art &art) {
    // Every slot gets a small filler first, so any display index is valid even when a test sets
    // only the four below.
    std::vector<solid_object> objects(DISP_OBJECTS, {4, 4, 1});
    objects[DISP_MARK] = art.mark;
    objects[DISP_AMMO] = art.ammo;
    objects[DISP_EMPTY] = art.empty;
    objects[DISP_HEART] = art.heart;
    return objects;
}

blank_background::blank_background(int colour)
    : blank_(create_bitmap_ex(8, 640, 480)), saved_(page[1]) {
    clear_to_color(blank_, colour);
    page[1] = blank_;
}

blank_background::~blank_background() {
    // page[1] is put back before the bitmap is freed, so it never points at freed memory. Nested
    // backgrounds must end in reverse order.
    page[1] = saved_;
    destroy_bitmap(blank_);
}

colour_box find_colour(int colour) {
    colour_box box = {false, 0, 0, -1, -1};
    for (int y = 0; y < page[0]->h; y++) {
        for (int x = 0; x < page[0]->w; x++) {
            if (getpixel(page[0], x, y) != colour) {
                continue;
            }
            if (!box.found) {
                box = {true, x, y, x, y};
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            // Rows are scanned downwards, so the latest hit is the lowest; columns need min and
            // max.
            box.bottom = y;
        }
    }
    return box;
}

int painted_pixels() {
    int count = 0;
    for (int y = 0; y < page[0]->h; y++) {
        for (int x = 0; x < page[0]->w; x++) {
            // Colour 0 counts as unpainted, even where something drew it.
            if (getpixel(page[0], x, y) != 0) {
                count++;
            }
        }
    }
    return count;
}

std::vector<int> run_starts(int y, int colour) {
    std::vector<int> starts;
    for (int x = 0; x < page[0]->w; x++) {
        bool here = getpixel(page[0], x, y) == colour;
        // Colour at columns 3, 4, 5 and 9 gives {3, 9}. Touching shapes of one colour count as a
        // single run.
        bool before = x > 0 && getpixel(page[0], x - 1, y) == colour;
        if (here && !before) {
            starts.push_back(x);
        }
    }
    return starts;
}

// Needs a free slot at cnt_enemy. The returned reference is the table entry itself, so a test can
// go on changing it.
tag_enemy &park_bug(int32_t x, int32_t y, int32_t z) {
    tag_enemy &bug = enemy[cnt_enemy];
    bug = tag_enemy{};
    bug.x = bug.x_p = x;
    bug.y = bug.y_p = y;
    bug.z = bug.z_p = z;
    bug.num = BUG_SET;
    bug.hp = 1;
    bug.type_ex = NO_WANDER;
    bug.action = ROW_FRONT;
    bug.attack_time = NEVER;
    cnt_enemy = cnt_enemy + 1;
    return bug;
}

tag_enemy &biting_bug(int32_t x, int32_t y) {
    // Starts at the lowest depth the soak run accepts for a bug, then replaces the movement and
    // attack time set by park_bug().
    tag_enemy &bug = park_bug(x, y, BITE_DEPTH + 1);
    bug.type_ex = MOVE_APPROACH;
    bug.attack_time = 0;
    bug.counter[0] = 100;
    return bug;
}
