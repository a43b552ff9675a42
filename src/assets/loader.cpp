// SPDX-License-Identifier: MIT
// Loader: each file held, checked from its held bytes, and loaded from them.
#include "assets/loader.h"

#include "assets/asset_table.h"
#include "assets/field.h"
#include "assets/file_check.h"
#include "platform/held_file.h"
#include "platform/process.h"

#include <iterator>

constexpr const char *MISSING = "file is missing";
static_assert(std::size(ASSET_FILES) <= MAX_HELD_FILES, "start-up holds every file at once");

// Read once and held, then checked from the held bytes: the file is never opened again.
std::string check_file(const char *name) {
    std::string fault = hold_file(name);
    if (!fault.empty()) {
        return fault;
    }
    std::size_t size = 0;
    const unsigned char *bytes = held_bytes(name, size);
    return bytes_fault(name, bytes, size);
}

static bool none_present() {
    for (const char *name : ASSET_FILES) {
        if (file_present(name)) {
            return false;
        }
    }
    return true;
}

// Run from another folder, the first file is as missing as every other one: say where the game
// looked and how it is meant to be started.
[[noreturn]] static void fail_wrong_folder() {
    fail_start(ASSET_FILES[0], MISSING,
               std::string("none of the game's ten files is in ") + working_folder() +
                   ": start it with the launcher kill-plovek-bug once installed, or with "
                   "make play in its source tree");
}

void require_asset_files() {
    for (const char *name : ASSET_FILES) {
        std::string fault = check_file(name);
        if (fault == MISSING && name == ASSET_FILES[0] && none_present()) {
            fail_wrong_folder();
        }
        require_asset(name, fault);
    }
}

void require_asset(const char *name, const std::string &fault) {
    if (!fault.empty()) {
        fail_start(name, fault);
    }
}

// The checked bytes of `name`, read and checked now if start-up has not done it.
static std::string checked_path(const char *name) {
    std::string path = held_path(name);
    if (path.empty()) {
        require_asset(name, check_file(name));
        path = held_path(name);
    }
    return path;
}

BITMAP *load_asset_picture(const char *name, RGB *palette) {
    BITMAP *picture = load_pcx(checked_path(name).c_str(), palette);
    release_held_file(name);
    return picture;
}

DATAFILE *load_asset_datafile(const char *name) {
    DATAFILE *file = load_datafile(checked_path(name).c_str());
    release_held_file(name);
    return file;
}

SAMPLE *load_asset_sound(const char *name) {
    SAMPLE *sample = load_wav(checked_path(name).c_str());
    release_held_file(name);
    return sample;
}

// ---- After the loads: what the game needs of each result ----

std::string picture_fault(const BITMAP *picture) {
    if (picture == nullptr) {
        return "not a readable PCX picture";
    }
    return picture_rule_fault(picture->w, picture->h,
                              bitmap_color_depth(const_cast<BITMAP *>(picture)));
}

static int object_count(const DATAFILE *file) {
    int count = 0;
    while (file[count].type != DAT_END) {
        count++;
    }
    return count;
}

static std::string object_fault(const DATAFILE &object, int index) {
    const std::string which = "object " + std::to_string(index);
    const uint32_t type = static_cast<uint32_t>(object.type);
    if (object.type != DAT_BITMAP) {
        return which + " is " + object_type_text(type) + ", needs a 256-colour bitmap";
    }
    int depth = bitmap_color_depth(static_cast<BITMAP *>(object.dat));
    if (depth != GAME_COLOUR_DEPTH) {
        return which + " is a " + std::to_string(depth) + "-bit bitmap, needs a 256-colour bitmap";
    }
    return "";
}

std::string datafile_fault(const DATAFILE *file, int objects, const int *drawn, int drawn_count) {
    if (file == nullptr) {
        return "not a readable data file";
    }
    int count = object_count(file);
    if (count < objects) {
        return "holds " + std::to_string(count) + " objects, needs " + std::to_string(objects);
    }
    for (int i = 0; i < drawn_count; i++) {
        std::string fault = object_fault(file[drawn[i]], drawn[i]);
        if (!fault.empty()) {
            return fault;
        }
    }
    return "";
}

std::string sample_fault(const SAMPLE *sample) {
    return sample == nullptr ? "not a readable WAV sound" : "";
}
