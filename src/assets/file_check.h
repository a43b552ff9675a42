// SPDX-License-Identifier: MIT
#pragma once
// File check: the structure of each asset file, read from its bytes before the library's loaders
// see them. Those loaders trust every count and size they read: a damaged data file ends in a
// double free inside load_datafile, an absurd PCX size in a crash inside load_pcx, a WAV read
// one way by a check and another by load_wav in a sound the game refuses. So each file is
// walked here the way its loader will walk it, and refused with a fault of a few words when
// that walk would leave the file or meet something the loader cannot take ("file is cut short",
// "object 3: bitmap of 50x60 needs 3000 bytes, has 1200", "sound is stereo, needs one channel").
// A file that passes may still be unfit for the game; the after-load checks of loader.h judge
// that.
//
// Data files (datafile_check.cpp) are read as load_datafile reads them, plain or packed, every
// object type it has a loader for followed inside; PCX pictures as load_pcx reads them; WAV
// sounds chunk for chunk as load_wav reads them, the odd byte it leaves unread included.
//
// Owns no globals, and knows nothing of where the bytes come from. Called by the loader's
// check_file() (loader.h) on each file's held bytes, at start-up before the graphics mode; the
// three *_bytes_fault() checks take any bytes and are also what the tests and the fuzzer drive.

#include <cstddef>
#include <cstdint>
#include <string>

// A guard, not a need: the library's loader recurses once per level of nested data files, about
// 150 bytes of stack each (measured: 10,000 levels overflow a 1 MiB stack and load in 1.5 MiB),
// and a crafted file can nest once every 16 bytes. 1000 levels stay under 200 KiB of stack; a
// real file nests a handful deep.
constexpr int MAX_DATAFILE_NESTING = 1000;
// Sample rates the mixer takes without overflowing its pitch arithmetic.
constexpr long MAX_SOUND_RATE = 192000;

// Each returns "" when the loader can read the bytes safely, otherwise the fault.
std::string pcx_bytes_fault(const unsigned char *bytes, std::size_t size);
std::string datafile_bytes_fault(const unsigned char *bytes, std::size_t size);
std::string wav_bytes_fault(const unsigned char *bytes, std::size_t size);

// What an object of the library's type word is, for faults: "a font", "a MIDI tune".
std::string object_type_text(uint32_t type);

// The check that the name's ending (.pcx, .dat, .wav) calls for, run on the file's bytes; ""
// for any other name.
std::string bytes_fault(const char *name, const unsigned char *bytes, std::size_t size);

// The game's one rule for both full-screen pictures, from a PCX header here and from a loaded
// bitmap after its load (loader.h): 256 colours, the field's size.
std::string picture_rule_fault(long w, long h, int colour_depth);
