// SPDX-License-Identifier: MIT
#pragma once
// File check: the structure of each asset file, read from its bytes before the library's loaders
// see it. Those loaders trust every count and size they read: a damaged data file ends in a
// double free inside load_datafile, an absurd PCX size in a crash inside load_pcx. So each file
// is walked here the way its loader will walk it, and refused with a fault of a few words when
// that walk would leave the file or meet something the loader cannot take ("file is cut short",
// "object 3: bitmap of 50x60 needs 3000 bytes, has 1200", "sound is stereo, needs one channel").
// A file that passes may still be unfit for the game; the after-load checks of assets.h judge
// that.
//
// Data files are read as the library reads them: the plain-file magic, "ALL.", the count, then
// each object with its properties and its two sizes. Bitmaps, samples and nested data files are
// checked inside; every type that the library keeps as raw bytes (palettes, "DATA", unknown
// types) only needs its size within the file. Packed data files, packed objects and the types
// whose loaders parse deeper (fonts, MIDI, RLE and compiled sprites) are refused.
//
// Globals owned here:
//   asset_bytes, asset_byte_count   the file last read by file_structure_fault(), whole.
//
// Called by require_asset_files() (assets.cpp) at start-up, before the graphics mode, once per
// file; the three *_bytes_fault() checks take any bytes and are also what the tests and the
// fuzzer drive.

#include <cstddef>
#include <string>

// Larger than any asset the game could use; a bigger file is refused unread.
constexpr std::size_t MAX_ASSET_BYTES = 8 * 1024 * 1024;
// Nested data files deeper than this are refused: the library's loader recurses once per level.
constexpr int MAX_DATAFILE_NESTING = 8;
// Sample rates the mixer takes without overflowing its pitch arithmetic.
constexpr long MAX_SOUND_RATE = 192000;

extern unsigned char asset_bytes[MAX_ASSET_BYTES];
extern std::size_t asset_byte_count;

// Each returns "" when the loader can read the bytes safely, otherwise the fault.
std::string pcx_bytes_fault(const unsigned char *bytes, std::size_t size);
std::string datafile_bytes_fault(const unsigned char *bytes, std::size_t size);
std::string wav_bytes_fault(const unsigned char *bytes, std::size_t size);

// Reads the file whole into asset_bytes and runs the check that its name's ending (.pcx, .dat,
// .wav) calls for. Called after file_fault() has found the file readable.
std::string file_structure_fault(const char *name);
