// SPDX-License-Identifier: MIT
#pragma once
// Held files: each asset file read once, its bytes kept in a sealed in-memory file from the
// start-up check to its load. The check runs on those bytes and the library's loader is handed
// the same bytes by their /proc/self/fd path, never the file again by name, so a file swapped,
// cut or grown after the check cannot reach a loader. Sealed, the copy can no longer be written,
// grown or shrunk by anyone, this process included.
//
// The open never blocks (O_NONBLOCK) and only a regular file is read: a FIFO without a writer,
// a device such as /dev/zero, a folder or a socket is refused before a byte is read.
//
// Globals owned here: none visible; the held copies are private to held_file.cpp.
//
// Called by the loader (assets/loader.cpp) alone: hold_file and held_bytes by its check_file,
// held_path and release_held_file by its load_asset_… verbs, file_present when a file is
// missing.

#include <cstddef>
#include <string>

// A guard, not a need: every size that the data-file format and the library's packfile reader
// keep is a signed 32-bit number, so no file the loaders can take is larger. Anything larger is
// refused unread instead of being copied into memory.
constexpr std::size_t MAX_ASSET_BYTES = 0x7FFFFFFF;

// Room for every file start-up holds at once; the loader makes sure the game's ten fit.
constexpr std::size_t MAX_HELD_FILES = 10;

// Reads the regular file `name` once into a new held copy (dropping an older one of that name).
// Returns "" or the fault: "file is missing", "not a regular file", "cannot be read: …".
std::string hold_file(const char *name);

// The held bytes of `name`, mapped read-only, or nullptr with size 0 when the file is empty or
// not held. Valid until release_held_file(name).
const unsigned char *held_bytes(const char *name, std::size_t &size);

// "/proc/self/fd/N" of the held copy, for the library's loaders; "" when `name` is not held.
std::string held_path(const char *name);

// Drops the held copy of `name` once its loader is done with it.
void release_held_file(const char *name);

// Whether anything at all, of any type, has the name `name` in the working folder.
bool file_present(const char *name);
