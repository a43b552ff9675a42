// SPDX-License-Identifier: MIT
#include "png_writer.h"

#include "palette.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t BIT_DEPTH = 8;
constexpr uint8_t COLOUR_RGBA = 6;
constexpr uint8_t FILTER_NONE = 0;
// The zlib header of a deflate stream with a 32 KB window and no preset dictionary:
// 0x78 0x01 makes the pair a multiple of 31, as the format asks.
constexpr uint8_t ZLIB_HEADER[] = {0x78, 0x01};
constexpr size_t STORED_BLOCK_MAX = 65535;
constexpr uint32_t ADLER_MOD = 65521;
constexpr uint32_t CRC_POLYNOMIAL = 0xedb88320u;
constexpr int CRC_TABLE_SIZE = 256;

using CrcTable = std::array<uint32_t, CRC_TABLE_SIZE>;

CrcTable make_crc_table() {
    CrcTable table{};
    for (int n = 0; n < CRC_TABLE_SIZE; n++) {
        uint32_t c = static_cast<uint32_t>(n);
        for (int k = 0; k < 8; k++) {
            c = (c & 1) != 0 ? CRC_POLYNOMIAL ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// Over the chunk's type and data, as the format asks.
uint32_t crc32(const CrcTable &table, const uint8_t *data, size_t size) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; i++) {
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    }
    return c ^ 0xffffffffu;
}

uint32_t adler32(const std::vector<uint8_t> &data) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % ADLER_MOD;
        b = (b + a) % ADLER_MOD;
    }
    return (b << 16) | a;
}

void put_u32(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t> &out, const CrcTable &table, const char *type,
               const std::vector<uint8_t> &data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(table, out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks: lengths little-endian, each followed by its complement.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t> &raw) {
    std::vector<uint8_t> out(std::begin(ZLIB_HEADER), std::end(ZLIB_HEADER));
    size_t done = 0;
    do {
        const size_t len = std::min(STORED_BLOCK_MAX, raw.size() - done);
        const bool last = done + len == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(len));
        out.push_back(static_cast<uint8_t>(len >> 8));
        out.push_back(static_cast<uint8_t>(~len));
        out.push_back(static_cast<uint8_t>(~len >> 8));
        out.insert(out.end(), raw.begin() + done, raw.begin() + done + len);
        done += len;
    } while (done < raw.size());
    put_u32(out, adler32(raw));
    return out;
}

// Every row starts with its filter type; ours are all unfiltered.
std::vector<uint8_t> filtered_rows(int w, int h, const std::vector<uint8_t> &rgba) {
    const size_t row = static_cast<size_t>(w) * RGBA_BYTES;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * h);
    for (int y = 0; y < h; y++) {
        raw.push_back(FILTER_NONE);
        raw.insert(raw.end(), rgba.begin() + y * row, rgba.begin() + (y + 1) * row);
    }
    return raw;
}

uint8_t eight_bits(int six) {
    return static_cast<uint8_t>((six * 255 + 31) / 63);
}

} // namespace

std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint8_t> &rgba) {
    const CrcTable table = make_crc_table();
    std::vector<uint8_t> out(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE));
    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(w));
    put_u32(header, static_cast<uint32_t>(h));
    // Bit depth, colour type, then deflate, adaptive filtering and no interlace (all 0).
    header.insert(header.end(), {BIT_DEPTH, COLOUR_RGBA, 0, 0, 0});
    put_chunk(out, table, "IHDR", header);
    put_chunk(out, table, "IDAT", zlib_stored(filtered_rows(w, h, rgba)));
    put_chunk(out, table, "IEND", {});
    return out;
}

std::vector<uint8_t> rgba_of(const BITMAP *picture, const RGB *pal) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(picture->w) * picture->h * RGBA_BYTES);
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            const int index = picture->line[y][x];
            const RGB &c = pal[index];
            rgba.insert(rgba.end(), {eight_bits(c.r), eight_bits(c.g), eight_bits(c.b),
                                     static_cast<uint8_t>(index == TRANSPARENT ? 0 : 255)});
        }
    }
    return rgba;
}

bool write_png(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}
