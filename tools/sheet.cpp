// SPDX-License-Identifier: MIT
#include "sheet.h"
#include "assets/asset_table.h"
#include "assets/field.h"

#include "canvas.h"
#include "draw/disp.h"
#include "draw/fast_draw.h"
#include "play/enemy.h"
#include "play/weapon.h"

#include <allegro.h>

#include <memory>

namespace {

// A datafile is an array that load_datafile allocates together with its objects, so it has to go
// back through unload_datafile; a plain delete would not free it properly.
struct DatafileDeleter {
    void operator()(DATAFILE *file) const {
        unload_datafile(file);
    }
};
using Datafile = std::unique_ptr<DATAFILE, DatafileDeleter>;

// Owns everything the sheets draw from. The bitmaps that object() hands out belong to these
// datafiles, so an Assets must outlive any drawing done with them.
struct Assets {
    Picture back;
    PALETTE pal;
    Datafile target, enemy, disp, fx;
};

// Borrows one picture, which the caller must not destroy. The index is not checked and the object
// is taken to be a bitmap.
BITMAP *object(const Datafile &file, int index) {
    return static_cast<BITMAP *>(file.get()[index].dat);
}

// The status display as the game lays it out, from its own numbers.
void draw_bar(BITMAP *b, int top, int units, int colour, int shade) {
    // Allegro's rectfill paints both corners, hence the -1 in bottom: the bar covers exactly
    // BAR_HEIGHT rows, and the shade then overpaints the lowest BAR_SHADE_ROWS of them.
    const int right = BAR_UNIT * units;
    const int bottom = top + BAR_HEIGHT - 1;
    rectfill(b, 0, top, right, bottom, colour);
    rectfill(b, 0, bottom - BAR_SHADE_ROWS + 1, right, bottom, shade);
}

void status_display(BITMAP *b, const Assets &a, int remain, int hp, int score, int level) {
    for (int i = 0; i < remain; i++) {
        draw_sprite(b, object(a.disp, DISP_AMMO), AMMO_STEP * i, AMMO_ROW_Y);
    }
    // With no rounds left the loop above draws nothing, and this sign shows instead.
    if (remain == 0) {
        draw_sprite(b, object(a.disp, DISP_EMPTY), EMPTY_PICTURE_X, EMPTY_PICTURE_Y);
    }
    for (int i = 0; i < hp; i++) {
        draw_sprite(b, object(a.disp, DISP_HEART), HEART_ROW_X + HEART_STEP * i, HEART_ROW_Y);
    }
    draw_bar(b, KILL_BAR_TOP, score, KILL_BAR_COLOUR, KILL_BAR_SHADE);
    draw_bar(b, LEVEL_BAR_TOP, level, LEVEL_BAR_COLOUR, LEVEL_BAR_SHADE);
}

// Shifts the sprite so that its aiming pixel, not its corner, lands on (mouse_x, mouse_y).
void crosshair(BITMAP *b, const Assets &a, int status, int mouse_x, int mouse_y) {
    draw_sprite(b, object(a.target, status), mouse_x - TARGET_AIM_X, mouse_y - TARGET_AIM_Y);
}

bool write_scene(const Assets &a, const std::string &path, bool empty) {
    Picture frame = new_picture(FIELD_W, FIELD_H);
    BITMAP *b = frame.get();
    blit(a.back.get(), b, 0, 0, 0, 0, FIELD_W, FIELD_H);
    // Drawn straight after the background, so the sprites that follow lie over it where they
    // overlap.
    draw_sprite(b, object(a.fx, FX_LAST_PICTURE), 420 - FX_OFFSET_X, 300 - FX_OFFSET_Y);
    // One column per enemy picture, 95 pixels apart (x = 40, 135, 230...): at MAX_DEPTH on top, at
    // natural size in the middle, and just short of BITE_DEPTH at the bottom.
    for (int i = 0; i < ENEMY_OBJECTS; i++) {
        draw_at_depth(b, object(a.enemy, i), 40 + 95 * i, 70, MAX_DEPTH, BUG_SCALING);
        draw_sprite(b, object(a.enemy, i), 40 + 95 * i, 150);
        draw_at_depth(b, object(a.enemy, i), 40 + 95 * i, 230, BITE_DEPTH + 1, BUG_SCALING);
    }
    draw_at_depth(b, object(a.disp, DISP_MARK), 120 - MARK_AIM, 340 - MARK_AIM, SHOT_LAST_DEPTH,
                  MARK_SCALING);
    draw_sprite(b, object(a.disp, DISP_MARK), 160 - MARK_AIM, 340 - MARK_AIM);
    for (int i = 1; i < FX_LAST_PICTURE; i++) {
        draw_sprite(b, object(a.fx, i), 110 * i - 80, 290);
    }
    // The first and last crosshairs depend on `empty`: the full scene shows four different styles,
    // the empty one shows TARGET_PLAIN twice and no TARGET_OVER_ENEMY.
    crosshair(b, a, empty ? TARGET_EMPTY : TARGET_OVER_ENEMY, 65, 180);
    crosshair(b, a, TARGET_PLAIN, 600, 120);
    crosshair(b, a, TARGET_EXTRA, 160, 105);
    crosshair(b, a, empty ? TARGET_PLAIN : TARGET_EMPTY, 600, 200);
    status_display(b, a, empty ? 0 : 10, empty ? 3 : 20, empty ? 0 : 6, empty ? 0 : 3);
    // save_pcx returns zero on success.
    return save_pcx(path.c_str(), b, a.pal) == 0;
}

bool write_zoom(const Assets &a, const std::string &path) {
    constexpr int W = 1280;
    constexpr int H = 900;
    Picture sheet = new_picture(W, H);
    BITMAP *b = sheet.get();
    for (int y = 0; y < H; y += FIELD_H / 2) {
        for (int x = 0; x < W; x += FIELD_W / 2) {
            blit(a.back.get(), b, 0, 100, x, y, FIELD_W / 2, FIELD_H / 2);
        }
    }
    int x = 4;
    int y = 4;
    int row = 0;
    // x, y and row carry over from one file to the next, so the sprites form one continuous flow.
    // DAT_END marks the end of each array.
    for (const Datafile *file : {&a.target, &a.enemy, &a.disp, &a.fx}) {
        for (DATAFILE *o = file->get(); o->type != DAT_END; o++) {
            BITMAP *s = static_cast<BITMAP *>(o->dat);
            // Wraps before a sprite would cross the right edge, moving down by the tallest sprite
            // of the finished row plus a gap of 6.
            if (x + 2 * s->w > W) {
                x = 4;
                y += row + 6;
                row = 0;
            }
            rect(b, x - 1, y - 1, x + 2 * s->w, y + 2 * s->h, 1);
            stretch_sprite(b, s, x, y, 2 * s->w, 2 * s->h);
            // A sprite 20 wide at x = 4 fills 40 pixels, so the next starts at 50.
            x += 2 * s->w + 6;
            row = row > 2 * s->h ? row : 2 * s->h;
        }
    }
    return save_pcx(path.c_str(), b, a.pal) == 0;
}

} // namespace

bool write_sheets(const std::string &data_dir, const std::string &sheet_dir) {
    Assets a;
    const auto in = [&](const char *name) { return data_dir + "/" + name; };
    // load_pcx also fills a.pal, which both writers save with their sheets.
    a.back.reset(load_pcx(in(BACK_FILE).c_str(), a.pal));
    a.target.reset(load_datafile(in(TARGET_FILE).c_str()));
    a.enemy.reset(load_datafile(in(ENEMY_FILE).c_str()));
    a.disp.reset(load_datafile(in(DISP_FILE).c_str()));
    a.fx.reset(load_datafile(in(FX_FILE).c_str()));
    if (!a.back || !a.target || !a.enemy || !a.disp || !a.fx) {
        return false;
    }
    // Stops at the first sheet that fails, leaving the later ones unwritten.
    return write_scene(a, sheet_dir + "/sheet_scene.pcx", false) &&
           write_scene(a, sheet_dir + "/sheet_empty.pcx", true) &&
           write_zoom(a, sheet_dir + "/sheet_zoom.pcx");
}
