// SPDX-License-Identifier: MIT
#pragma once
// Loader: each asset file's way from its name to what the game draws and plays, in one
// direction. Start-up reads every file once and holds its bytes (platform/held_file.h), the
// check walks those held bytes (file_check.h), and the library's loader is handed the same
// bytes, never the file again by name; each result is then judged by the matching *_fault()
// check and refused with one line when unfit.
//
// Owns no globals: each file's handle belongs to the module that draws it (frame, target,
// enemy, disp, fx, sound). Those modules load their files (asset_table.h) through the
// load_asset_… verbs and give each result to require_asset() with the matching *_fault().

#include <allegro.h>

#include <cstddef>
#include <string>

// Object `index` of a loaded data file, which the start-up checks have found to be a bitmap.
inline BITMAP *object_bitmap(const DATAFILE *file, int index) {
    return static_cast<BITMAP *>(file[index].dat);
}

// Reads the regular file `name` once into its held copy and runs on those bytes the check that
// its name's ending (.pcx, .dat, .wav) calls for. "" when it passes, otherwise the fault ("file
// is missing", "not a regular file", "file is cut short"). Called by require_asset_files() for
// each file, and by the loads for a file start-up has not checked.
std::string check_file(const char *name);

// The loads. Each hands the library's loader the bytes that the start-up check read and passed,
// never the file again by name, and then lets those bytes go; a file start-up has not checked is
// read and checked first, with the one-line error when it fails. Called by the load_… verb of
// the module that owns the file.
BITMAP *load_asset_picture(const char *name, RGB *palette);
DATAFILE *load_asset_datafile(const char *name);
SAMPLE *load_asset_sound(const char *name);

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
// structure that its loader reads safely; each is then held until its load. When none of the
// ten is in the working directory, a second line names the folder searched and how to start the
// game from its data folder.
void require_asset_files();
// Called by each load_… right after its load (through load_checked_datafile for the data
// files); does nothing when `fault` is empty, else the game stops as a failed start does.
void require_asset(const char *name, const std::string &fault);

// A module's data file, loaded from its held bytes and checked at once: what each module's
// load_… does with its own file. Stops the game when the file is unfit.
template <std::size_t N>
DATAFILE *load_checked_datafile(const char *name, int objects, const int (&drawn)[N]) {
    DATAFILE *file = load_asset_datafile(name);
    require_asset(name, datafile_fault(file, objects, drawn));
    return file;
}
