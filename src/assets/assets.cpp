// SPDX-License-Identifier: MIT
// Assets: the start-up checks.
#include "assets/assets.h"

#include "assets/file_check.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Decides whether the game may start with its assets, using fault strings in which empty means
// fit. Before any load, each listed file is probed for reading and then checked for structure.
// After a load, the other checks look at what the library returned, null included. A non-empty
// fault given to require_asset() goes on to fail_start(), which ends the process, so only the
// first fault is reported.
constexpr const char *PROGRAM_NAME = "kill-plovek-bug";

std::string file_fault(const char *name) {
    std::FILE *file = std::fopen(name, "rb");
    if (file == nullptr) {
        return errno == ENOENT ? "file is missing"
                               : std::string("cannot be read: ") + std::strerror(errno);
    }
    // A folder opens fine here; only a read tells.
    std::fgetc(file);
    bool unreadable = std::ferror(file) != 0;
    // Saved before fclose(), which may change errno.
    int error = errno;
    std::fclose(file);
    return unreadable ? std::string("cannot be read: ") + std::strerror(error) : "";
}

std::string picture_fault(const BITMAP *picture) {
    if (picture == nullptr) {
        return "not a readable PCX picture";
    }
    if (picture->w != FIELD_W || picture->h != FIELD_H) {
        return "picture is " + std::to_string(picture->w) + "x" + std::to_string(picture->h) +
               ", needs " + std::to_string(FIELD_W) + "x" + std::to_string(FIELD_H);
    }
    if (bitmap_color_depth(const_cast<BITMAP *>(picture)) != GAME_COLOUR_DEPTH) {
        return "picture is not 256 colours";
    }
    return "";
}

// Counts up to the DAT_END entry that closes a loaded data file; `file` must not be null.
static int object_count(const DATAFILE *file) {
    int count = 0;
    while (file[count].type != DAT_END) {
        count++;
    }
    return count;
}

static std::string object_fault(const DATAFILE &object, int index) {
    if (object.type != DAT_BITMAP) {
        return "object " + std::to_string(index) + " is not a bitmap";
    }
    // The cast holds only because the type was checked above.
    if (bitmap_color_depth(static_cast<BITMAP *>(object.dat)) != GAME_COLOUR_DEPTH) {
        return "object " + std::to_string(index) + " is not a 256-colour bitmap";
    }
    return "";
}

std::string datafile_fault(const DATAFILE *file, int objects, const int *drawn, int drawn_count) {
    if (file == nullptr) {
        return "not a readable data file";
    }
    int count = object_count(file);
    // Surplus objects pass. With at least `objects` present, each `drawn` index below that number
    // is in range.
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

void require_asset_files() {
    for (const char *name : ASSET_FILES) {
        // Does not return on a fault, so the structure check sees only files that could be opened
        // and read.
        require_asset(name, file_fault(name));
        require_asset(name, file_structure_fault(name));
    }
}

void require_asset(const char *name, const std::string &fault) {
    if (!fault.empty()) {
        fail_start(name, fault);
    }
}

void fail_start(const char *what, const std::string &fault) {
    // Comes before the message, so that the line is printed after the library has given the screen
    // back.
    allegro_exit();
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM_NAME, what, fault.c_str());
    std::exit(EXIT_FAILURE);
}
