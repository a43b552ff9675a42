// SPDX-License-Identifier: MIT
// Display: the screen's modes, the copy of each frame, the window's title and focus.
#include "platform/display.h"

#include "platform/background.h"
#include "platform/frame_format.h"
#include "platform/pointer.h"
#include "platform/process.h"
#include "platform/trace.h"
#include "platform/window_name.h"
#include "platform/x_image.h"
#include "platform/x_stream.h"

#include <cstdio>
#include <cstring>

int32_t mode_switch_asked;
display_mode start_mode;
display_mode shown_mode;
uint32_t screen_colours[PAL_SIZE];
channel_shifts start_shifts;
char window_title[WINDOW_TITLE_SIZE];
std::atomic<int32_t> focus_lost;

// The mode the library picks for 640x480: on X11 its full-screen driver, which switches the
// desktop's video mode where it can.
constexpr display_mode LIBRARY_MODE = {GFX_AUTODETECT,    FIELD_W, FIELD_H, 1,
                                       GAME_COLOUR_DEPTH, 0,       0,       true};

int32_t full_screen_scale_for(int desktop_width, int desktop_height) {
    int32_t k = 0;
    while (FIELD_W * (k + 1) <= desktop_width && FIELD_H * (k + 1) <= desktop_height) {
        k++;
    }
    return k;
}

// The desktop-size full screen, the frame centred in it; false where there is no X desktop
// (only the X11 window driver makes a window of any size), the frame does not fit it, or the
// desktop has only 256 colours, whose own palette the library's 640x480 mode sets exactly
// (true-colour pixels would be squeezed into the desktop's few shared colours).
static bool desktop_full_screen(display_mode &mode) {
    int width = 0;
    int height = 0;
    if (system_driver == nullptr || system_driver->id != SYSTEM_XWINDOWS ||
        desktop_color_depth() <= GAME_COLOUR_DEPTH ||
        get_desktop_resolution(&width, &height) != 0) {
        return false;
    }
    const int32_t k = full_screen_scale_for(width, height);
    if (k == 0) {
        return false;
    }
    mode = {GFX_XWINDOWS,
            width,
            height,
            k,
            WINDOW_COLOUR_DEPTH,
            (width - FIELD_W * k) / 2,
            (height - FIELD_H * k) / 2,
            true};
    return true;
}

static bool set_mode(const display_mode &mode);

// The desktop-size full screen, as against the library's 640x480 mode and the window.
static bool desktop_size(const display_mode &mode) {
    return mode.full && mode.depth == WINDOW_COLOUR_DEPTH;
}

// The library crashes in set_gfx_mode when its own start failed, so that is checked first
// (start_library_for_display). The bitmaps the game makes stay 8-bit whatever the screen.
void set_start_mode() {
    forget_reason();
    display_mode mode{};
    if (mode_switch_asked == 0 && desktop_full_screen(mode) && set_mode(mode)) {
        start_mode = mode;
        return;
    }
    forget_reason();
    set_color_depth(GAME_COLOUR_DEPTH);
    if (set_gfx_mode(LIBRARY_MODE.card, FIELD_W, FIELD_H, 0, 0) != 0) {
        fail_start("640x480 graphics mode", library_reason("not offered by the display"));
    }
    start_mode = LIBRARY_MODE;
    start_mode.card = gfx_driver->id;
    trace("mode: start", gfx_driver->ascii_name);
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

// A frame row's pixels, each k times over in its screen colour.
static void widen_row(const unsigned char *from, uint32_t *out, int32_t k) {
    for (int x = 0; x < FIELD_W; x++) {
        const uint32_t colour = screen_colours[from[x]];
        for (int32_t i = 0; i < k; i++) {
            *out++ = colour;
        }
    }
}

// Every frame pixel becomes a k x k block of its screen colour, written row by row: each row
// is widened once, then copied to the k - 1 rows below it.
void scale_frame_into(BITMAP *frame, BITMAP *to, int32_t k, int left, int top) {
    const size_t row_bytes = sizeof(uint32_t) * FIELD_W * static_cast<size_t>(k);
    for (int y = 0; y < FIELD_H; y++) {
        const int first = top + y * k;
        uint32_t *row = reinterpret_cast<uint32_t *>(to->line[first]) + left;
        widen_row(frame->line[y], row, k);
        for (int32_t i = 1; i < k; i++) {
            std::memcpy(reinterpret_cast<uint32_t *>(to->line[first + i]) + left, row, row_bytes);
        }
    }
}

// The same through the library's access to the screen's lines, which sends each line as it
// is left.
static void line_by_line_copy(BITMAP *frame, const display_mode &mode) {
    const int32_t k = mode.scale;
    const size_t row_bytes = sizeof(uint32_t) * FIELD_W * static_cast<size_t>(k);
    acquire_screen();
    for (int y = 0; y < FIELD_H; y++) {
        const int first = mode.top + y * k;
        uint32_t *row = reinterpret_cast<uint32_t *>(bmp_write_line(screen, first)) + mode.left;
        widen_row(frame->line[y], row, k);
        for (int32_t i = 1; i < k; i++) {
            std::memcpy(reinterpret_cast<uint32_t *>(bmp_write_line(screen, first + i)) + mode.left,
                        row, row_bytes);
        }
    }
    bmp_unwrite_line(screen);
    release_screen();
}

// The library's X window image is written straight into and sent once, as one rectangle;
// any other 32-bit screen line by line.
static void scaled_copy(BITMAP *frame, const display_mode &mode) {
    if (!screen_is_x_image()) {
        line_by_line_copy(frame, mode);
        return;
    }
    const int32_t k = mode.scale;
    scale_frame_into(frame, screen, k, mode.left, mode.top);
    show_screen_area(mode.left, mode.top, FIELD_W * k, FIELD_H * k);
}

static void copy_to_screen(BITMAP *frame) {
    if (shown_mode.depth == WINDOW_COLOUR_DEPTH) {
        scaled_copy(frame, shown_mode);
    } else {
        blit(frame, screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
    }
}

void screen_out(BITMAP *frame) {
    wait_for_retrace();
    copy_to_screen(frame);
    send_frame();
}

// Called by the library's input thread.
static void on_switch_out() {
    trace("focus: lost, as the library says");
    focus_lost = 1;
}

void init_display() {
    start_shifts = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, _rgb_a_shift_32};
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
    return {GFX_AUTODETECT_WINDOWED, FIELD_W * k, FIELD_H * k, k, WINDOW_COLOUR_DEPTH, 0, 0, false};
}

void place_pointer() {
    set_pointer_range(shown_mode.scale, shown_mode.left, shown_mode.top, FIELD_W / 2, FIELD_H / 2);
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

// The screen in the mode, with what the desktop is told of its window before and after; the
// desktop-size full screen black around the frame and holding the keyboard and pointer. The
// screen's colour depth only: every bitmap the game makes stays 8-bit.
static bool set_mode(const display_mode &mode) {
    const bool desktop_full = desktop_size(mode);
    mark_full_screen(desktop_full);
    if (mode.depth == GAME_COLOUR_DEPTH) {
        restore_start_shifts();
    }
    set_color_depth(mode.depth);
    const bool set = set_gfx_mode(mode.card, mode.width, mode.height, 0, 0) == 0;
    set_color_depth(GAME_COLOUR_DEPTH);
    if (!set) {
        trace("mode: not set", allegro_error);
        return false;
    }
    trace(desktop_full                        ? "mode: desktop's full screen, scale"
          : mode.depth == WINDOW_COLOUR_DEPTH ? "mode: window, scale"
                                              : "mode: 640x480, scale",
          mode.scale);
    ask_full_screen(desktop_full);
    if (desktop_full) {
        clear_bitmap(screen);
        hold_input();
    }
    return true;
}

// The pointer stays on its frame pixel through the change.
static bool set_display(const display_mode &mode, const RGB *palette) {
    const int32_t x = pointer_x();
    const int32_t y = pointer_y();
    if (!set_mode(mode)) {
        return false;
    }
    shown_mode = mode;
    show_palette(palette);
    name_window(window_title);
    show_window_icon();
    set_pointer_range(mode.scale, mode.left, mode.top, x, y);
    // A window made from the keyboard gets the keyboard at once, as full screen had it.
    if (is_windowed_mode() != 0) {
        focus_window();
    }
    watch_focus(!mode.full);
    return true;
}

// The desktop-size full screen is made for the desktop's size at the time.
static display_mode full_screen_now() {
    display_mode mode = start_mode;
    if (!desktop_size(start_mode) || !desktop_full_screen(mode)) {
        return start_mode;
    }
    return mode;
}

void switch_display(const RGB *palette) {
    const display_mode was = shown_mode;
    if (set_display(was.full ? window_mode() : full_screen_now(), palette)) {
        return;
    }
    if (!set_display(was, palette)) {
        fail_start("graphics mode", allegro_error);
    }
}

// The library's fades go from one palette to the other in 64 steps.
constexpr int FADE_STEPS = 64;

// The library's fade_from, step for step, where the palette is the screen's colours.
void fade_frame(BITMAP *frame, const RGB *from, const RGB *to, int speed) {
    if (shown_mode.depth != WINDOW_COLOUR_DEPTH) {
        set_palette(from);
        blit(frame, screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
        fade_from(from, to, speed);
        return;
    }
    // Line by line, as the library sends what it draws itself: a fade's steps are not the
    // game's frames, and the tests' probe counts only those (tests/e2e/input_probe.cpp).
    PALETTE step;
    for (int c = 0; c < FADE_STEPS; c += speed) {
        fade_interpolate(from, to, step, c, 0, PAL_SIZE - 1);
        map_palette(step);
        vsync();
        line_by_line_copy(frame, shown_mode);
    }
    map_palette(to);
    line_by_line_copy(frame, shown_mode);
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
    if (focus_lost.exchange(0) == 0) {
        return false;
    }
    const bool lost = !window_has_focus();
    trace(lost ? "focus: lost, and it lasts" : "focus: back on the window");
    return lost;
}
