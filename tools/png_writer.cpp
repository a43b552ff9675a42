// SPDX-License-Identifier: MIT
#include "png_writer.h"

#include "palette.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Turns a palette bitmap into a PNG on disk in three steps. rgba_of expands palette indices into
// RGBA bytes, png_bytes checks their count and has libpng encode them into memory, and write_png
// stores the result. An empty vector is how png_bytes reports failure, and write_png answers it
// with false, so a caller can nest the calls and test once.
constexpr int BIT_DEPTH = 8;

// libpng hands over its output in successive pieces, so each must go at the end of the vector that
// png_set_write_fn registered.
void append(png_structp png, png_bytep data, png_size_t size) {
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// libpng reports its errors by longjmp to the setjmp here, so this frame holds nothing that
// needs a destructor. Rows go unfiltered: the icons' flat colours and long runs deflate best
// as they are (all eight icons take 11 KB so, 18 KB with libpng's adaptive filters).
bool encode(int w, int h, png_bytepp rows, std::vector<uint8_t> *out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below comes back here with a non-zero value, so this must stay
    // ahead of them. Bytes already appended stay in `out`; png_bytes clears them.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h),
                 BIT_DEPTH, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Z_BEST_COMPRESSION);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

uint8_t eight_bits(int six) {
    // Adding 31, half of 63 rounded down, rounds to nearest: 0 gives 0, 32 gives 130 and 63 gives
    // 255.
    return static_cast<uint8_t>((six * 255 + 31) / 63);
}

} // namespace

std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint8_t> &rgba) {
    const size_t row = static_cast<size_t>(w) * RGBA_BYTES;
    std::vector<png_bytep> rows;
    // A byte count that does not match the size leaves `rows` empty, so no row pointer can reach
    // past the data. A 16 x 16 picture needs 16 * 4 * 16 = 1024 bytes.
    if (w > 0 && h > 0 && rgba.size() == row * h) {
        for (int y = 0; y < h; y++) {
            // libpng only reads the rows it is given to write.
            rows.push_back(const_cast<png_bytep>(rgba.data() + y * row));
        }
    }
    std::vector<uint8_t> out;
    if (rows.empty() || !encode(w, h, rows.data(), &out)) {
        out.clear();
    }
    return out;
}

std::vector<uint8_t> rgba_of(const BITMAP *picture, const RGB *pal) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(picture->w) * picture->h * RGBA_BYTES);
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            const int index = picture->line[y][x];
            const RGB &c = pal[index];
            // Opacity follows the index, not the colour: a black entry other than TRANSPARENT
            // stays opaque.
            rgba.insert(rgba.end(), {eight_bits(c.r), eight_bits(c.g), eight_bits(c.b),
                                     static_cast<uint8_t>(index == TRANSPARENT ? 0 : 255)});
        }
    }
    return rgba;
}

bool write_png(const std::string &path, const std::vector<uint8_t> &bytes) {
    if (bytes.empty()) {
        return false;
    }
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts too. It comes first
    // in the test so that the file is closed even after a short write.
    return std::fclose(f) == 0 && written;
}
