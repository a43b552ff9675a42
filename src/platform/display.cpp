// SPDX-License-Identifier: MIT
// Display: the screen's modes, the copy of each frame, the window's title and focus.
#include "platform/display.h"

#include "platform/background.h"
#include "platform/frame_format.h"
#include "platform/pointer.h"
#include "platform/process.h"
#include "platform/window_name.h"
#include "platform/x_stream.h"

#include <cstdio>
#include <cstring>

display_mode start_mode;
display_mode shown_mode;
uint32_t screen_colours[PAL_SIZE];
channel_shifts start_shifts;
char window_title[WINDOW_TITLE_SIZE];
std::atomic<int32_t> focus_lost;

// The library crashes in set_gfx_mode when its own start failed, so that is checked first
// (start_library_for_display).
void set_start_mode() {
    forget_reason();
    if (set_gfx_mode(GFX_AUTODETECT, FIELD_W, FIELD_H, 0, 0) != 0) {
        fail_start("640x480 graphics mode", library_reason("not offered by the display"));
    }
}

// The X11 drivers, windowed and full screen, have no retrace to wait for: the library
// emulates vsync() with its timer, and the copy reaches the X server whenever it is made.
// Measured under Xvfb with the "X11 fullscreen" driver: 27.6 ms of wall time and 1.6 ms of
// processor per vsync(), synchronised with nothing, which only added lag and processor time
// to every frame. Every other driver keeps the wait: VGA, mode-X, SVGAlib and the frame buffer
// console wait for the card's real retrace, and DGA2, which could not be measured here, is
// left as the library has it.
bool retrace_is_real() {
    int driver = gfx_driver != nullptr ? gfx_driver->id : 0;
    return driver != GFX_XWINDOWS && driver != GFX_XWINDOWS_FULLSCREEN;
}

void wait_for_retrace() {
    if (retrace_is_real()) {
        vsync();
    }
}

// Every frame pixel becomes a k x k block of its screen colour, written row by row through
// the library's own access to the screen's lines: each row is widened once, then copied to
// the k - 1 rows below it.
static void scaled_copy(BITMAP *frame, int32_t k) {
    const size_t row_bytes = sizeof(uint32_t) * FIELD_W * static_cast<size_t>(k);
    acquire_screen();
    for (int y = 0; y < FIELD_H; y++) {
        const unsigned char *from = frame->line[y];
        auto *row = reinterpret_cast<uint32_t *>(bmp_write_line(screen, y * k));
        uint32_t *to = row;
        for (int x = 0; x < FIELD_W; x++) {
            const uint32_t colour = screen_colours[from[x]];
            for (int32_t i = 0; i < k; i++) {
                *to++ = colour;
            }
        }
        for (int32_t i = 1; i < k; i++) {
            std::memcpy(reinterpret_cast<void *>(bmp_write_line(screen, y * k + i)), row,
                        row_bytes);
        }
    }
    bmp_unwrite_line(screen);
    release_screen();
}

static void copy_to_screen(BITMAP *frame) {
    if (shown_mode.depth == WINDOW_COLOUR_DEPTH) {
        scaled_copy(frame, display_scale);
    } else {
        blit(frame, screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
    }
}

void screen_out(BITMAP *frame) {
    wait_for_retrace();
    copy_to_screen(frame);
    send_frame();
}

static void on_switch_out() {
    focus_lost = 1;
}

void init_display() {
    start_shifts = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, _rgb_a_shift_32};
    start_mode = {gfx_driver->id, SCREEN_W, SCREEN_H, 1, GAME_COLOUR_DEPTH};
    shown_mode = start_mode;
    std::snprintf(window_title, sizeof window_title, "%s", GAME_NAME);
    name_window(window_title);
    show_window_icon();
    take_over_background();
    start_x_reader();
}

int32_t window_scale_for(int desktop_width, int desktop_height) {
    int32_t k = 1;
    while (FIELD_W * (k + 1) + WINDOW_BORDER_ROOM <= desktop_width &&
           FIELD_H * (k + 1) + WINDOW_BORDER_ROOM <= desktop_height) {
        k++;
    }
    return k;
}

static display_mode window_mode() {
    int width = 0;
    int height = 0;
    const int32_t k =
        get_desktop_resolution(&width, &height) == 0 ? window_scale_for(width, height) : 1;
    return {GFX_AUTODETECT_WINDOWED, FIELD_W * k, FIELD_H * k, k, WINDOW_COLOUR_DEPTH};
}

// A true-colour mode sets the library's channel shifts to the window's pixels, and its 8-bit
// emulation goes on using them: the start mode's palette only comes out right with its own.
static void restore_start_shifts() {
    _rgb_r_shift_32 = start_shifts.red;
    _rgb_g_shift_32 = start_shifts.green;
    _rgb_b_shift_32 = start_shifts.blue;
    _rgb_a_shift_32 = start_shifts.alpha;
}

// The palette as the library itself shows it: 6-bit channels widened to 8 bits.
static void map_palette(const RGB *palette) {
    for (int i = 0; i < PAL_SIZE; i++) {
        const RGB &c = palette[i];
        screen_colours[i] = static_cast<uint32_t>(
            makecol32(_rgb_scale_6[c.r], _rgb_scale_6[c.g], _rgb_scale_6[c.b]));
    }
}

void show_palette(const RGB *palette) {
    set_palette(palette);
    map_palette(palette);
}

// Only a window pauses on losing the focus; the library keeps the game running behind it.
static void watch_focus(bool window) {
    remove_display_switch_callback(on_switch_out);
    if (window) {
        set_display_switch_mode(SWITCH_BACKGROUND);
        set_display_switch_callback(SWITCH_OUT, on_switch_out);
    }
    focus_lost = 0;
}

// The pointer stays on its frame pixel through the change.
static bool set_display(const display_mode &mode, const RGB *palette) {
    const int32_t x = pointer_x();
    const int32_t y = pointer_y();
    if (mode.depth == GAME_COLOUR_DEPTH) {
        restore_start_shifts();
    }
    set_color_depth(mode.depth);
    const bool set = set_gfx_mode(mode.card, mode.width, mode.height, 0, 0) == 0;
    // Every bitmap the game makes stays 8-bit; only the screen's pixels differ.
    set_color_depth(GAME_COLOUR_DEPTH);
    if (!set) {
        return false;
    }
    shown_mode = mode;
    show_palette(palette);
    name_window(window_title);
    show_window_icon();
    set_pointer_range(mode.scale, x, y);
    const bool window = is_windowed_mode() != 0;
    // A window made from the keyboard gets the keyboard at once, as full screen had it.
    if (window) {
        focus_window();
    }
    watch_focus(window);
    return true;
}

void switch_display(const RGB *palette) {
    const display_mode was = shown_mode;
    const bool in_start_mode = was.card == start_mode.card && was.width == start_mode.width;
    if (set_display(in_start_mode ? window_mode() : start_mode, palette)) {
        return;
    }
    if (!set_display(was, palette)) {
        fail_start("graphics mode", allegro_error);
    }
}

void mark_title_muted(bool muted) {
    char *mark = std::strstr(window_title, MUTED_MARK);
    if (mark != nullptr) {
        *mark = '\0';
    }
    if (muted) {
        std::strncat(window_title, MUTED_MARK, sizeof window_title - std::strlen(window_title) - 1);
    }
    name_window(window_title);
}

// A new best keeps the mark the title had.
void show_best_in_title(int32_t best) {
    const bool muted = std::strstr(window_title, MUTED_MARK) != nullptr;
    std::snprintf(window_title, sizeof window_title, "%s \xe2\x80\x94 best %d", GAME_NAME,
                  static_cast<int>(best));
    mark_title_muted(muted);
}

// Asking for the focus takes it from the window under the pointer first, which the library
// reports as a loss: only a loss that lasts counts.
bool take_focus_loss() {
    return focus_lost.exchange(0) != 0 && !window_has_focus();
}
