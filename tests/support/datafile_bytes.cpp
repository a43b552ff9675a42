// SPDX-License-Identifier: MIT
// Test support: data files built byte by byte.
#include "support/datafile_bytes.h"

uint32_t four_cc(const char *id) {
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

bytes property(const char *type, const std::string &text) {
    bytes out;
    put_be32(out, four_cc("prop"));
    put_be32(out, four_cc(type));
    put_be32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

bytes bitmap_body(int depth, int w, int h, unsigned char fill) {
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
