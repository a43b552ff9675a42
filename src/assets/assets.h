// SPDX-License-Identifier: MIT
#pragma once
// Assets: the ten files the game reads at start-up, the object indices that the modules draw
// by, and the start-up checks that stop the game cleanly when a file is unfit.
//
// Owns no globals: each file's handle belongs to the module that draws it (screen, target,
// enemy, disp, fx, sound). Those modules load their files with the names below through the
// load_asset_… verbs, which hand the library the bytes the start-up checks passed, and give
// each result to require_asset() with the matching *_fault() check. The asset generator in tools/
// builds the files from the same numbers, so art and code cannot drift apart.

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The play field and every full-screen picture.
constexpr int FIELD_W = 640;
constexpr int FIELD_H = 480;
constexpr int GAME_COLOUR_DEPTH = 8;

// File names, in the order in which start-up reads them.
constexpr const char *LOGO_FILE = "logo.pcx";
constexpr const char *BACK_FILE = "back.pcx";
constexpr const char *TARGET_FILE = "target.dat";
constexpr const char *ENEMY_FILE = "enemy.dat";
constexpr const char *DISP_FILE = "disp.dat";
constexpr const char *FX_FILE = "fx.dat";
constexpr const char *RELOAD_FILE = "reload.wav";
constexpr const char *FIRE_FILE = "fire.wav";
constexpr const char *DEAD_FILE = "dead.wav";
constexpr const char *FALL_FILE = "fall.wav";
constexpr const char *ASSET_FILES[] = {LOGO_FILE, BACK_FILE,   TARGET_FILE, ENEMY_FILE, DISP_FILE,
                                       FX_FILE,   RELOAD_FILE, FIRE_FILE,   DEAD_FILE,  FALL_FILE};

// "target.dat": the crosshair pictures, chosen by player.target_status.
constexpr int32_t TARGET_PLAIN = 0;
constexpr int32_t TARGET_OVER_ENEMY = 1;
constexpr int32_t TARGET_EMPTY = 2;
constexpr int32_t TARGET_EXTRA = 3;
constexpr int TARGET_OBJECTS = 4;
// The aiming point inside every crosshair picture: it sits on the mouse position.
constexpr int32_t TARGET_AIM_X = 15;
constexpr int32_t TARGET_AIM_Y = 35;

// "enemy.dat": two frames per animation row, in row order (front, falling, side).
constexpr int ENEMY_OBJECTS = 6;
constexpr int32_t ENEMY_W = 50;
constexpr int32_t ENEMY_H = 60;

// "disp.dat": the shot mark and the status display. Objects 2 to 12 only keep the places.
constexpr int DISP_MARK = 0;
constexpr int DISP_AMMO = 1;
constexpr int DISP_EMPTY = 13;
constexpr int DISP_HEART = 14;
constexpr int DISP_OBJECTS = 15;
constexpr int32_t MARK_SIZE = 30;
// The shot's aiming point, from the mark's unscaled top-left corner.
constexpr int32_t MARK_AIM = 15;

// "fx.dat": picture 0 is never shown, 1 to 4 animate, 5 stays on the field.
constexpr int FX_OBJECTS = 6;
constexpr int32_t FX_LAST_PICTURE = 5;
// An explosion's top-left corner, from the biting bug's position.
constexpr int32_t FX_OFFSET_X = 45;
constexpr int32_t FX_OFFSET_Y = 40;

// Colours of the palette of "back.pcx" that the status display fills its bars with.
constexpr int KILL_BAR_COLOUR = 40;
constexpr int KILL_BAR_SHADE = 45;
constexpr int LEVEL_BAR_COLOUR = 20;
constexpr int LEVEL_BAR_SHADE = 24;
// The pause sign: white letters and frame on a near-black plate, from the palette's greys.
constexpr int PAUSE_TEXT_COLOUR = 1;
constexpr int PAUSE_SIGN_COLOUR = 14;
// On the sign and the results panel: the figures' names and the hint in lighter and darker
// greys, the best in the kill bar's gold, the level in the level bar's blue.
constexpr int PAUSE_NAME_COLOUR = 5;
constexpr int PAUSE_HINT_COLOUR = 4;
constexpr int PAUSE_BEST_COLOUR = KILL_BAR_COLOUR;
constexpr int PANEL_LEVEL_COLOUR = LEVEL_BAR_COLOUR;

// Object `index` of a loaded data file, which the start-up checks have found to be a bitmap.
inline BITMAP *object_bitmap(const DATAFILE *file, int index) {
    return static_cast<BITMAP *>(file[index].dat);
}

// The loads. Each hands the library's loader the bytes that the start-up check read and passed
// (file_check.h), never the file again by name, and then lets those bytes go; a file start-up
// has not checked is read and checked first, with the one-line error when it fails. Called by
// the load_… verb of the module that owns the file.
BITMAP *load_asset_picture(const char *name, RGB *palette);
DATAFILE *load_asset_datafile(const char *name);
SAMPLE *load_asset_sound(const char *name);

// The game's one rule for both full-screen pictures, from a file's header or a loaded bitmap.
std::string picture_rule_fault(long w, long h, int colour_depth);

// After-load checks. Each returns "" when the asset is what the game needs, otherwise the fault
// in a few words ("holds 3 objects, needs 15"). `drawn` lists the objects the game draws, each
// of which must be a 256-colour bitmap.
std::string picture_fault(const BITMAP *picture);
std::string datafile_fault(const DATAFILE *file, int objects, const int *drawn, int drawn_count);
std::string sample_fault(const SAMPLE *sample);

template <std::size_t N>
std::string datafile_fault(const DATAFILE *file, int objects, const int (&drawn)[N]) {
    return datafile_fault(file, objects, drawn, static_cast<int>(N));
}

// Called by start-up before the graphics mode: every file present, a regular file, and of a
// structure that its loader reads safely (file_check.h); each is then held until its load.
// When none of the ten is in the working directory, a second line names the folder searched
// and how to start the game from its data folder.
void require_asset_files();
// Called by each load_… right after its load (through load_checked_datafile for the data
// files); does nothing when `fault` is empty.
void require_asset(const char *name, const std::string &fault);

// A module's data file, loaded from its held bytes and checked at once: what each module's
// load_… does with its own file. Stops the game when the file is unfit.
template <std::size_t N>
DATAFILE *load_checked_datafile(const char *name, int objects, const int (&drawn)[N]) {
    DATAFILE *file = load_asset_datafile(name);
    require_asset(name, datafile_fault(file, objects, drawn));
    return file;
}

// Back to text mode, one line "kill-plovek-bug: <what>: <fault>" on standard error (and the
// `hint` as a second line when there is one), exit status 1. The game never runs on half its
// assets or a screen it could not set.
[[noreturn]] void fail_start(const char *what, const std::string &fault,
                             const std::string &hint = "");
