// SPDX-License-Identifier: MIT
#pragma once
// Test support: data files built byte by byte, with whatever types, sizes and nesting a test
// needs, including ones our generator never writes (properties, samples, nested files, other
// colour depths). Numbers are big-endian, as the library stores them.

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<unsigned char>;

uint32_t four_cc(const char *id);
void put_be16(bytes &out, uint32_t v);
void put_be32(bytes &out, uint32_t v);
// Overwrites in place, for damaging a copy of a good file.
void set_be16(bytes &b, std::size_t at, uint32_t v);
void set_be32(bytes &b, std::size_t at, uint32_t v);
void set_le16(bytes &b, std::size_t at, uint32_t v);
void set_le32(bytes &b, std::size_t at, uint32_t v);

// One object: type, its two sizes (both the body's length), the body.
bytes object(const char *type, const bytes &body);
// A property ("NAME", ...) to put before an object.
bytes property(const char *type, const std::string &text);
// A bitmap body of the given depth word with every stored byte set to `fill`.
bytes bitmap_body(int depth, int w, int h, unsigned char fill);
// A sample body: bits (negative: stereo), rate, length in samples, then the data.
bytes sample_body(int bits, int rate, uint32_t length);
// A font of one range of `glyphs` glyphs from ' ', of form 1 (mono) or 0 / 8 (8-bit pixels).
bytes font_body(unsigned form, int glyphs, int w, int h);
// A MIDI tune: its divisions and 32 tracks, the first holding `track`, the rest empty.
bytes midi_body(const bytes &track);
// An 8-bit RLE sprite, each row one skipped pixel and a run of the rest.
bytes rle_body(int w, int h);
// The count and the concatenated objects (and properties), as inside a "FILE" object.
bytes object_list(uint32_t count, const std::vector<bytes> &parts);
// A whole file: the plain-file magic, "ALL.", then the object list.
bytes datafile(uint32_t count, const std::vector<bytes> &parts);
// Packed by the library's own LZSS writer (the library must be started): a whole plain file
// as the packed-file magic and its packed rest; one object as its packed form.
bytes packed_file(const bytes &plain);
bytes packed_object(const char *type, const bytes &body);
