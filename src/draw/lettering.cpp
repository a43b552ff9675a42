// SPDX-License-Identifier: MIT
// Lettering: the library's font, set small and stretched whole.
#include "draw/lettering.h"

#include "assets/field.h"
#include "platform/process.h"

#include <cstring>

// Measuring and drawing share one cut-off length, so a width worked out beforehand matches what is
// drawn. Each draw overwrites the shared strip, then stretches only its used part onto the
// destination. Without a strip, drawing does nothing.
BITMAP *letter_strip;

void load_lettering() {
    // A repeated load frees the earlier strip here, which would otherwise leak.
    unload_lettering();
    letter_strip = create_bitmap_ex(GAME_COLOUR_DEPTH, LETTERING_MAX_CHARS * FONT_CELL, FONT_CELL);
    if (letter_strip == nullptr) {
        fail_start("lettering", "out of memory");
    }
}

void unload_lettering() {
    if (letter_strip != nullptr) {
        destroy_bitmap(letter_strip);
        letter_strip = nullptr;
    }
}

static int drawn_chars(const char *text) {
    const auto length = static_cast<int>(std::strlen(text));
    return length < LETTERING_MAX_CHARS ? length : LETTERING_MAX_CHARS;
}

int lettering_width(const char *text, int scale) {
    return drawn_chars(text) * FONT_CELL * scale;
}

int fitting_scale(const char *text, int largest, int room) {
    int scale = largest;
    // Six letters are 48 pixels wide at scale 1, so with largest 8 and room 300 the widths 384 and
    // 336 fail and 288 gives 6.
    while (scale > 1 && lettering_width(text, scale) > room) {
        scale--;
    }
    return scale;
}

// Colour 0 of the strip is what the masked stretch leaves out.
void draw_lettering(BITMAP *dest, const char *text, int x, int y, int scale, int colour) {
    const int width = lettering_width(text, 1);
    if (letter_strip == nullptr || width == 0) {
        return;
    }
    char cut[LETTERING_MAX_CHARS + 1];
    std::memcpy(cut, text, static_cast<size_t>(drawn_chars(text)));
    cut[drawn_chars(text)] = '\0';
    // The strip still holds the previous text, which would show between the new letters.
    clear_to_color(letter_strip, 0);
    // Background -1 leaves the gaps at colour 0.
    textout_ex(letter_strip, font, cut, 0, 0, colour, -1);
    masked_stretch_blit(letter_strip, dest, 0, 0, width, FONT_CELL, x, y, width * scale,
                        FONT_CELL * scale);
}

void draw_lettering_centred(BITMAP *dest, const char *text, int centre_x, int y, int scale,
                            int colour) {
    draw_lettering(dest, text, centre_x - lettering_width(text, scale) / 2, y, scale, colour);
}
