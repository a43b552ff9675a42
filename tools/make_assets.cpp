// SPDX-License-Identifier: MIT
// make-assets OUTDIR [--sheet SHEETDIR]: draws and synthesises the game's ten asset files
// into OUTDIR. Everything is made from code and fixed seeds, so every run gives the same
// bytes. With --sheet it also writes review pictures of the sprites into SHEETDIR.
// make-assets --icons DIR: writes only the desktop icons, DIR/<size>x<size>.png, which the game
// never reads.
// make-assets --window-icon FILE: writes the window's icon as a C++ source, which the game
// links.

#include "assets/asset_table.h"
#include "assets/field.h"
#include "bug.h"
#include "datafile_writer.h"
#include "icon.h"
#include "palette.h"
#include "scenery.h"
#include "sheet.h"
#include "sounds.h"
#include "sprites.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool write_picture(const std::string &path, const Picture &picture, const RGB *pal) {
    return save_pcx(path.c_str(), picture.get(), pal) == 0;
}

bool write_sprites(const std::string &path, const std::vector<Picture> &pictures) {
    std::vector<const BITMAP *> objects;
    for (const Picture &p : pictures) {
        objects.push_back(p.get());
    }
    return write_bitmap_datafile(path, objects);
}

std::vector<Picture> make_enemy() {
    std::vector<Picture> frames;
    for (BugPose pose : {BugPose::Front, BugPose::OnItsBack, BugPose::Profile}) {
        frames.push_back(draw_bug(pose, 0, 1));
        frames.push_back(draw_bug(pose, 1, 1));
    }
    return frames;
}

// Returns the name of the first file that could not be written, or nullptr.
const char *write_all(const std::string &dir) {
    const auto at = [&](const char *name) { return dir + "/" + name; };
    PALETTE logo_pal;
    PALETTE game_pal;
    make_logo_palette(logo_pal);
    make_game_palette(game_pal);
    if (!write_picture(at(LOGO_FILE), make_logo(), logo_pal)) {
        return LOGO_FILE;
    }
    if (!write_picture(at(BACK_FILE), make_back(), game_pal)) {
        return BACK_FILE;
    }
    const struct {
        const char *name;
        std::vector<Picture> pictures;
    } datafiles[] = {{TARGET_FILE, make_crosshairs()},
                     {ENEMY_FILE, make_enemy()},
                     {DISP_FILE, make_display()},
                     {FX_FILE, make_explosion()}};
    for (const auto &d : datafiles) {
        if (!write_sprites(at(d.name), d.pictures)) {
            return d.name;
        }
    }
    const struct {
        const char *name;
        Samples samples;
    } sounds[] = {{RELOAD_FILE, make_reload_sound()},
                  {FIRE_FILE, make_fire_sound()},
                  {DEAD_FILE, make_dead_sound()},
                  {FALL_FILE, make_fall_sound()}};
    for (const auto &s : sounds) {
        if (!write_wav(at(s.name), s.samples)) {
            return s.name;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    const bool icons = argc == 3 && std::strcmp(argv[1], "--icons") == 0;
    const bool window_icon = argc == 3 && std::strcmp(argv[1], "--window-icon") == 0;
    const bool sheet = argc == 4 && std::strcmp(argv[2], "--sheet") == 0;
    if (argc != 2 && !sheet && !icons && !window_icon) {
        std::fprintf(stderr, "usage: make-assets OUTDIR [--sheet SHEETDIR]\n"
                             "       make-assets --icons DIR\n"
                             "       make-assets --window-icon FILE\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "make-assets: cannot start Allegro\n");
        return 1;
    }
    set_color_depth(GAME_COLOUR_DEPTH);
    if (icons) {
        if (!write_icons(argv[2])) {
            std::fprintf(stderr, "make-assets: cannot write the icons into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (window_icon) {
        if (!write_window_icon_source(argv[2])) {
            std::fprintf(stderr, "make-assets: cannot write the window's icon into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const std::string dir = argv[1];
    if (const char *failed = write_all(dir)) {
        std::fprintf(stderr, "make-assets: cannot write %s/%s\n", dir.c_str(), failed);
        return 1;
    }
    if (sheet && !write_sheets(dir, argv[3])) {
        std::fprintf(stderr, "make-assets: cannot write the review sheets\n");
        return 1;
    }
    return 0;
}
