// SPDX-License-Identifier: MIT
// Pause: the stopped game and its sign.
#include "shell/pause.h"

#include "assets/field.h"
#include "draw/frame.h"
#include "input/control.h"
#include "input/sound.h"
#include "platform/process.h"

int32_t game_paused;
BITMAP *pause_sign;

// The library's 8x8 font, the word four times as large, the hint twice.
constexpr int WORD_SCALE = 4;
constexpr int HINT_SCALE = 2;
constexpr int FONT_CELL = 8;
constexpr const char *PAUSE_WORD = "PAUSED";
constexpr const char *PAUSE_HINT = "P to play on";
constexpr int SIGN_EDGE = 3;
constexpr int SIGN_MARGIN = 12;
constexpr int SIGN_GAP = 8;
// "muted" in the sign's top right corner, inside its edge, while the sound is.
constexpr const char *MUTED_WORD = "muted";
constexpr int MUTED_INSET = SIGN_EDGE + 2;

static_assert(SIGN_MARGIN * 2 + SIGN_GAP + FONT_CELL * (WORD_SCALE + HINT_SCALE) == PAUSE_SIGN_H);

// Text drawn small, then stretched whole: the font's pixels become clean square blocks.
static void draw_text_scaled(BITMAP *sign, const char *text, int scale, int y) {
    const int width = text_length(font, text);
    BITMAP *small = create_bitmap_ex(GAME_COLOUR_DEPTH, width, FONT_CELL);
    if (small == nullptr) {
        return;
    }
    clear_to_color(small, 0);
    textout_ex(small, font, text, 0, 0, PAUSE_TEXT_COLOUR, -1);
    const int x = (PAUSE_SIGN_W - width * scale) / 2;
    stretch_sprite(sign, small, x, y, width * scale, FONT_CELL * scale);
    destroy_bitmap(small);
}

void load_pause_sign() {
    unload_pause_sign();
    pause_sign = create_bitmap_ex(GAME_COLOUR_DEPTH, PAUSE_SIGN_W, PAUSE_SIGN_H);
    if (pause_sign == nullptr) {
        fail_start("pause sign", "out of memory");
    }
    clear_to_color(pause_sign, PAUSE_TEXT_COLOUR);
    rectfill(pause_sign, SIGN_EDGE, SIGN_EDGE, PAUSE_SIGN_W - 1 - SIGN_EDGE,
             PAUSE_SIGN_H - 1 - SIGN_EDGE, PAUSE_SIGN_COLOUR);
    draw_text_scaled(pause_sign, PAUSE_WORD, WORD_SCALE, SIGN_MARGIN);
    draw_text_scaled(pause_sign, PAUSE_HINT, HINT_SCALE,
                     SIGN_MARGIN + FONT_CELL * WORD_SCALE + SIGN_GAP);
}

void unload_pause_sign() {
    if (pause_sign != nullptr) {
        destroy_bitmap(pause_sign);
        pause_sign = nullptr;
    }
}

void show_pause_sign() {
    blit(pause_sign, page[0], 0, 0, PAUSE_SIGN_X, PAUSE_SIGN_Y, PAUSE_SIGN_W, PAUSE_SIGN_H);
    if (sound_muted != 0) {
        textout_right_ex(page[0], font, MUTED_WORD, PAUSE_SIGN_X + PAUSE_SIGN_W - MUTED_INSET,
                         PAUSE_SIGN_Y + MUTED_INSET, PAUSE_TEXT_COLOUR, -1);
    }
}

void pause_play() {
    game_paused = 1;
    show_pause_sign();
}

void resume_play() {
    game_paused = 0;
}

void pause_work() {
    poll_input();
    check_pause_control();
}
