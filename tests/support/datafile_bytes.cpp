// SPDX-License-Identifier: MIT
// Test support: data files built byte by byte.
#include "support/datafile_bytes.h"

#include "support/scratch.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

// Builds Allegro data files in memory from the bottom up: the put_ functions append numbers, the
// _body functions make payloads from them, object() adds the header, and object_list() and
// datafile() join the parts. The set_ functions change bytes of a finished buffer. Sizes and
// counts given by the caller are written unchecked, so a test can make a file that contradicts
// itself. Only the packed forms leave memory, passing through a scratch file.
uint32_t four_cc(const char *id) {
    // The first character goes in the top byte, so put_be32() writes the four in reading order:
    // "prop" becomes 0x70726F70. Reads four characters, whatever the string's length.
    return static_cast<uint32_t>(static_cast<unsigned char>(id[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(id[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(id[2])) << 8 |
           static_cast<unsigned char>(id[3]);
}

void put_be16(bytes &out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void put_be32(bytes &out, uint32_t v) {
    put_be16(out, v >> 16);
    put_be16(out, v & 0xFFFF);
}

void set_be16(bytes &b, std::size_t at, uint32_t v) {
    // at() throws std::out_of_range when the offset lies past the end, so a wrong offset cannot
    // write outside the buffer, though bytes before the bad one are already changed.
    b.at(at) = static_cast<unsigned char>(v >> 8);
    b.at(at + 1) = static_cast<unsigned char>(v);
}

void set_be32(bytes &b, std::size_t at, uint32_t v) {
    set_be16(b, at, v >> 16);
    set_be16(b, at + 2, v & 0xFFFF);
}

void set_le16(bytes &b, std::size_t at, uint32_t v) {
    b.at(at) = static_cast<unsigned char>(v);
    b.at(at + 1) = static_cast<unsigned char>(v >> 8);
}

void set_le32(bytes &b, std::size_t at, uint32_t v) {
    set_le16(b, at, v & 0xFFFF);
    set_le16(b, at + 2, v >> 16);
}

bytes object(const char *type, const bytes &body) {
    bytes out;
    put_be32(out, four_cc(type));
    put_be32(out, static_cast<uint32_t>(body.size()));
    put_be32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The text's length stands in for a terminator; no zero byte is written.
bytes property(const char *type, const std::string &text) {
    bytes out;
    put_be32(out, four_cc("prop"));
    put_be32(out, four_cc(type));
    put_be32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

bytes bitmap_body(int depth, int w, int h, unsigned char fill) {
    // Depth 32 falls through to 3 bytes a pixel; only -32 stores a fourth. A 2 by 3 bitmap of
    // depth -32 has 6 bytes of header and 24 of pixels.
    const int pixel = depth == 8 ? 1 : depth == 15 || depth == 16 ? 2 : depth == -32 ? 4 : 3;
    bytes out;
    put_be16(out, static_cast<uint32_t>(depth) & 0xFFFF);
    put_be16(out, static_cast<uint32_t>(w));
    put_be16(out, static_cast<uint32_t>(h));
    out.insert(out.end(), static_cast<std::size_t>(w * h * pixel), fill);
    return out;
}

bytes sample_body(int bits, int rate, uint32_t length) {
    bytes out;
    put_be16(out, static_cast<uint32_t>(bits) & 0xFFFF);
    put_be16(out, static_cast<uint32_t>(rate));
    put_be32(out, length);
    // The sign of bits carries the channel count: -16 with length 10 gives 2 channels of 2 bytes,
    // so 40 bytes of data.
    const int channels = bits < 0 ? 2 : 1;
    const int width = (bits < 0 ? -bits : bits) / 8;
    out.insert(out.end(), static_cast<std::size_t>(length) * channels * width, 0x80);
    return out;
}

bytes object_list(uint32_t count, const std::vector<bytes> &parts) {
    bytes out;
    put_be32(out, count);
    for (const bytes &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

bytes datafile(uint32_t count, const std::vector<bytes> &parts) {
    bytes out;
    put_be32(out, four_cc("slh."));
    put_be32(out, four_cc("ALL."));
    bytes list = object_list(count, parts);
    out.insert(out.end(), list.begin(), list.end());
    return out;
}

bytes font_body(unsigned form, int glyphs, int w, int h) {
    bytes out;
    put_be16(out, 0); // the form of ranges
    put_be16(out, 1);
    out.push_back(static_cast<unsigned char>(form));
    put_be32(out, ' ');
    // The range's end is inclusive: 95 glyphs run from 32 to 126.
    put_be32(out, static_cast<uint32_t>(' ' + glyphs - 1));
    // Mono rows are padded to whole bytes: a 9 by 8 glyph takes 16 bytes in form 1 and 72 in the
    // others.
    const std::size_t glyph_bytes =
        form == 1 ? static_cast<std::size_t>((w + 7) / 8 * h) : static_cast<std::size_t>(w * h);
    for (int g = 0; g < glyphs; g++) {
        put_be16(out, static_cast<uint32_t>(w));
        put_be16(out, static_cast<uint32_t>(h));
        out.insert(out.end(), glyph_bytes, 0x5A);
    }
    return out;
}

bytes midi_body(const bytes &track) {
    bytes out;
    put_be16(out, 96);
    for (int t = 0; t < 32; t++) {
        const bytes &data = t == 0 ? track : bytes{};
        // An empty track still writes its zero length, so an empty tune is 2 + 32 * 4 = 130 bytes.
        put_be32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// Run lengths are signed bytes, where negative skips and zero ends the row, so w must be from 2 to
// 128. Each row takes w + 2 bytes.
bytes rle_body(int w, int h) {
    bytes runs;
    for (int y = 0; y < h; y++) {
        runs.push_back(static_cast<unsigned char>(-1)); // one pixel skipped
        runs.push_back(static_cast<unsigned char>(w - 1));
        runs.insert(runs.end(), static_cast<std::size_t>(w - 1), 7);
        runs.push_back(0);
    }
    bytes out;
    put_be16(out, 8);
    put_be16(out, static_cast<uint32_t>(w));
    put_be16(out, static_cast<uint32_t>(h));
    put_be32(out, static_cast<uint32_t>(runs.size()));
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

// Through the library's own packed writer into a scratch file, which starts with its magic.
bytes packed_file(const bytes &plain) {
    const std::string path = scratch_path("packed.dat");
    const char *name = path.c_str();
    PACKFILE *out = pack_fopen(name, F_WRITE_PACKED);
    // The packed writer has already put its own magic in the file, so the plain one is left out.
    // The input must hold at least those 4 bytes.
    pack_fwrite(plain.data() + 4, static_cast<long>(plain.size() - 4), out);
    // Closing flushes the packed data, so it must come before the file is read back.
    pack_fclose(out);
    std::ifstream in(name, std::ios::binary);
    bytes packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name);
    return packed;
}

bytes packed_object(const char *type, const bytes &body) {
    // Four filler bytes stand where packed_file() drops a magic, so the whole body gets packed.
    bytes whole = {0, 0, 0, 0};
    whole.insert(whole.end(), body.begin(), body.end());
    const bytes packed = packed_file(whole);
    bytes out;
    put_be32(out, four_cc(type));
    put_be32(out, static_cast<uint32_t>(packed.size() - 4));
    // A negative second size marks the body as packed: 100 bytes packed into 40 are written as 40
    // and -100.
    put_be32(out, static_cast<uint32_t>(-static_cast<int32_t>(body.size())));
    out.insert(out.end(), packed.begin() + 4, packed.end());
    return out;
}
