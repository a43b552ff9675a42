// SPDX-License-Identifier: MIT
// Results: the panel that Tab shows.
#include "draw/results.h"

#include "assets/field.h"
#include "draw/frame.h"
#include "draw/lettering.h"
#include "play/player.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>

// Paints a bordered panel straight into page[0], then letters four rows of name and figure over
// it. The fills come first, as they would cover the text.
static_assert(RESULTS_PANEL_X + RESULTS_PANEL_W <= FIELD_W);

constexpr int PANEL_EDGE = 2;
constexpr int PANEL_PADDING = 10;
constexpr int ROW_SCALE = 2;
constexpr int ROW_HEIGHT = FONT_CELL * ROW_SCALE;
constexpr int ROW_GAP = 6;
constexpr int ROWS = 4;
// Fits the longest 32-bit value, "-2147483648": 11 characters and the terminator.
constexpr int FIGURE_CHARS = 12;
// A figure too wide for its room beside the longest name is written smaller.
constexpr int NAME_ROOM = 5 * FONT_CELL * ROW_SCALE + 8;
// 208 - 20 - 88 = 100 pixels. Six digits at scale 2 take 96 and fit; seven would take 112, so they
// drop to scale 1 and 56 pixels.
constexpr int FIGURE_ROOM = RESULTS_PANEL_W - 2 * PANEL_PADDING - NAME_ROOM;

static_assert(2 * PANEL_PADDING + ROWS * ROW_HEIGHT + (ROWS - 1) * ROW_GAP == RESULTS_PANEL_H);

// One row: the name on the left, the figure flush right, its bottom on the row's.
static void draw_row(int row, const char *name, int32_t value, int colour) {
    const int top = RESULTS_PANEL_Y + PANEL_PADDING + row * (ROW_HEIGHT + ROW_GAP);
    const int left = RESULTS_PANEL_X + PANEL_PADDING;
    const int right = RESULTS_PANEL_X + RESULTS_PANEL_W - PANEL_PADDING;
    draw_lettering(page[0], name, left, top, ROW_SCALE, PAUSE_NAME_COLOUR);
    char figure[FIGURE_CHARS];
    std::snprintf(figure, sizeof figure, "%d", value);
    const int scale = fitting_scale(figure, ROW_SCALE, FIGURE_ROOM);
    // At scale 1 the figure starts 16 - 8 = 8 pixels below the row's top, which keeps its bottom
    // level with the name's.
    draw_lettering(page[0], figure, right - lettering_width(figure, scale),
                   top + ROW_HEIGHT - FONT_CELL * scale, scale, colour);
}

void draw_results() {
    const int x2 = RESULTS_PANEL_X + RESULTS_PANEL_W - 1;
    const int y2 = RESULTS_PANEL_Y + RESULTS_PANEL_H - 1;
    // rectfill includes both corners, hence the - 1 in x2 and y2. The second, inset fill leaves a
    // 2-pixel border of the first.
    rectfill(page[0], RESULTS_PANEL_X, RESULTS_PANEL_Y, x2, y2, PAUSE_TEXT_COLOUR);
    rectfill(page[0], RESULTS_PANEL_X + PANEL_EDGE, RESULTS_PANEL_Y + PANEL_EDGE, x2 - PANEL_EDGE,
             y2 - PANEL_EDGE, PAUSE_SIGN_COLOUR);
    draw_row(0, "ROUND", round_result(player), PAUSE_TEXT_COLOUR);
    draw_row(1, "LEVEL", player.level, PANEL_LEVEL_COLOUR);
    draw_row(2, "KILLS", player.score, KILL_BAR_COLOUR);
    draw_row(3, "BEST", best_so_far(player), PAUSE_BEST_COLOUR);
}
