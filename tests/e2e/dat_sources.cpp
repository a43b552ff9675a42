// SPDX-License-Identifier: MIT
// Writes into a folder the sources from which the library's `dat` tool makes one object of each
// type it stores: font images (mono and 8-bit glyphs, each in its border colour's boxes), a
// small sprite, a MIDI tune and some raw bytes. All drawn here; the end-to-end scripts archive
// them into copies of the game's data files.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int GLYPHS = 4;
constexpr int GLYPH_W = 8;
constexpr int GLYPH_H = 10;
constexpr int BORDER = 255;

// One row of glyph boxes on the border colour, which the grabber reads as the font's layout.
BITMAP *font_image(bool mono) {
    BITMAP *b = create_bitmap(1 + GLYPHS * (GLYPH_W + 1), GLYPH_H + 2);
    clear_to_color(b, BORDER);
    for (int g = 0; g < GLYPHS; g++) {
        int x = 1 + g * (GLYPH_W + 1);
        rectfill(b, x, 1, x + GLYPH_W - 1, GLYPH_H, 0);
        line(b, x + 1, 2, x + 1 + g, GLYPH_H - 1, mono ? 1 : 5 + g);
    }
    return b;
}

bool write_bytes(const std::string &path, const unsigned char *bytes, std::size_t n) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(bytes, 1, n, f) == n;
    return f != nullptr && std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 || install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "usage: kpb-dat-sources FOLDER\n");
        return 2;
    }
    set_color_depth(8);
    const std::string dir = std::string(argv[1]) + "/";
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; i++) {
        pal[i] = RGB{static_cast<unsigned char>(i / 4), static_cast<unsigned char>(i % 64),
                     static_cast<unsigned char>(63 - i / 4), 0};
    }
    BITMAP *sprite = create_bitmap(12, 9);
    clear_bitmap(sprite);
    rectfill(sprite, 2, 2, 8, 6, 7);
    putpixel(sprite, 0, 0, 3);
    // A format-0 tune: its header and one track holding only the end of the track.
    const unsigned char tune[] = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1,    0,
                                  96,  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    unsigned char raw[100];
    for (unsigned i = 0; i < sizeof raw; i++) {
        raw[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    BITMAP *mono = font_image(true);
    BITMAP *colour = font_image(false);
    bool ok = save_pcx((dir + "mono.pcx").c_str(), mono, pal) == 0 &&
              save_pcx((dir + "colour.pcx").c_str(), colour, pal) == 0 &&
              save_pcx((dir + "sprite.pcx").c_str(), sprite, pal) == 0 &&
              write_bytes(dir + "tune.mid", tune, sizeof tune) &&
              write_bytes(dir + "raw.bin", raw, sizeof raw);
    destroy_bitmap(mono);
    destroy_bitmap(colour);
    destroy_bitmap(sprite);
    return ok ? 0 : 1;
}
