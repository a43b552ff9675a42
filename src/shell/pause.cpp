// SPDX-License-Identifier: MIT
// Pause: the stopped game and its sign.
#include "shell/pause.h"

#include "assets/field.h"
#include "draw/frame.h"
#include "draw/lettering.h"
#include "input/control.h"
#include "platform/process.h"
#include "play/player.h"
#include "sound/sound.h"

#include <cstdio>

int32_t game_paused;
BITMAP *pause_sign;

// The library's 8x8 font: the word four times as large, the figures three times, the hint
// twice, the figures' names at the font's own size.
constexpr int WORD_SCALE = 4;
constexpr int FIGURE_SCALE = 3;
constexpr int HINT_SCALE = 2;
constexpr const char *PAUSE_WORD = "PAUSED";
constexpr const char *PAUSE_HINT = "P to play on";
constexpr int SIGN_EDGE = 3;
constexpr int SIGN_MARGIN = 12;
constexpr int WORD_Y = SIGN_MARGIN;
constexpr int NAMES_Y = WORD_Y + FONT_CELL * WORD_SCALE + 10;
constexpr int FIGURES_Y = NAMES_Y + FONT_CELL + 2;
constexpr int HINT_Y = FIGURES_Y + FONT_CELL * FIGURE_SCALE + 12;
// The round's result in the left half, the best in the right.
constexpr int ROUND_CENTRE_X = PAUSE_SIGN_W / 4 + SIGN_EDGE;
constexpr int BEST_CENTRE_X = PAUSE_SIGN_W * 3 / 4 - SIGN_EDGE;
constexpr int FIGURE_ROOM = PAUSE_SIGN_W / 2 - SIGN_MARGIN;
constexpr int FIGURE_CHARS = 12;
// "muted" in the sign's top right corner, inside its edge, while the sound is.
constexpr const char *MUTED_WORD = "muted";
constexpr int MUTED_INSET = SIGN_EDGE + 2;

static_assert(HINT_Y + FONT_CELL * HINT_SCALE + SIGN_MARGIN == PAUSE_SIGN_H);
// The hint's row has room for PAUSE_HINT_ROOM characters: a word more than the hint itself.
static_assert(PAUSE_HINT_ROOM * FONT_CELL * HINT_SCALE <= PAUSE_SIGN_W - 2 * SIGN_MARGIN);

// The parts that never change: the plate, its edge and the word.
void load_pause_sign() {
    unload_pause_sign();
    pause_sign = create_bitmap_ex(GAME_COLOUR_DEPTH, PAUSE_SIGN_W, PAUSE_SIGN_H);
    if (pause_sign == nullptr) {
        fail_start("pause sign", "out of memory");
    }
    clear_to_color(pause_sign, PAUSE_TEXT_COLOUR);
    rectfill(pause_sign, SIGN_EDGE, SIGN_EDGE, PAUSE_SIGN_W - 1 - SIGN_EDGE,
             PAUSE_SIGN_H - 1 - SIGN_EDGE, PAUSE_SIGN_COLOUR);
    draw_lettering_centred(pause_sign, PAUSE_WORD, PAUSE_SIGN_W / 2, WORD_Y, WORD_SCALE,
                           PAUSE_TEXT_COLOUR);
    draw_lettering_centred(pause_sign, "ROUND", ROUND_CENTRE_X, NAMES_Y, 1, PAUSE_NAME_COLOUR);
    draw_lettering_centred(pause_sign, "BEST", BEST_CENTRE_X, NAMES_Y, 1, PAUSE_NAME_COLOUR);
}

void unload_pause_sign() {
    if (pause_sign != nullptr) {
        destroy_bitmap(pause_sign);
        pause_sign = nullptr;
    }
}

static void draw_figure(int32_t value, int centre_x, int colour) {
    char figure[FIGURE_CHARS];
    std::snprintf(figure, sizeof figure, "%d", value);
    const int scale = fitting_scale(figure, FIGURE_SCALE, FIGURE_ROOM);
    // Smaller figures keep the row's bottom line.
    const int top = FIGURES_Y + FONT_CELL * (FIGURE_SCALE - scale);
    draw_lettering_centred(page[0], figure, PAUSE_SIGN_X + centre_x, PAUSE_SIGN_Y + top, scale,
                           colour);
}

// The figures and the hint change from one pause to the next; they are written on the frame.
static void write_on_sign() {
    draw_figure(round_result(player), ROUND_CENTRE_X, PAUSE_TEXT_COLOUR);
    draw_figure(best_so_far(player), BEST_CENTRE_X, PAUSE_BEST_COLOUR);
    draw_lettering_centred(page[0], PAUSE_HINT, PAUSE_SIGN_X + PAUSE_SIGN_W / 2,
                           PAUSE_SIGN_Y + HINT_Y, HINT_SCALE, PAUSE_HINT_COLOUR);
    if (sound_muted != 0) {
        draw_lettering(page[0], MUTED_WORD,
                       PAUSE_SIGN_X + PAUSE_SIGN_W - MUTED_INSET - lettering_width(MUTED_WORD, 1),
                       PAUSE_SIGN_Y + MUTED_INSET, 1, PAUSE_TEXT_COLOUR);
    }
}

void show_pause_sign() {
    blit(pause_sign, page[0], 0, 0, PAUSE_SIGN_X, PAUSE_SIGN_Y, PAUSE_SIGN_W, PAUSE_SIGN_H);
    write_on_sign();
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
