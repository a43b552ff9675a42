// SPDX-License-Identifier: MIT
// Screen: frame composition and display.
#include "shell/screen.h"

#include "assets/assets.h"
#include "draw/disp.h"
#include "draw/enemy_sprite.h"
#include "draw/target.h"
#include "input/control.h"
#include "play/fx.h"
#include "play/weapon.h"
#include "shell/window_name.h"

#include <cstdio>
#include <cstring>

BITMAP *page[PAGE_COUNT];
PALETTE pal;
int32_t display_scale = 1;
display_mode start_mode;
display_mode shown_mode;
BITMAP *scaled_frame;
char window_title[WINDOW_TITLE_SIZE];
std::atomic<int32_t> focus_lost;

void load_back() {
    BITMAP *back = load_pcx(BACK_FILE, pal);
    require_asset(BACK_FILE, picture_fault(back));
    destroy_bitmap(page[1]);
    page[1] = back;
    set_palette(pal);
}

void scroll_out() {
    blit(page[1], page[0], 0, 0, 0, 0, FIELD_W, FIELD_H);
}

// Every frame pixel becomes a k x k block: each row is widened once into the scaled frame,
// then copied to the k - 1 rows below it. The screen takes the scaled frame in one copy.
static void scaled_copy(int32_t k) {
    for (int y = 0; y < FIELD_H; y++) {
        const unsigned char *from = page[0]->line[y];
        unsigned char *to = scaled_frame->line[y * k];
        for (int x = 0; x < FIELD_W; x++) {
            std::memset(to + x * k, from[x], static_cast<size_t>(k));
        }
        for (int32_t i = 1; i < k; i++) {
            std::memcpy(scaled_frame->line[y * k + i], to, static_cast<size_t>(FIELD_W * k));
        }
    }
    blit(scaled_frame, screen, 0, 0, 0, 0, FIELD_W * k, FIELD_H * k);
}

static void copy_to_screen() {
    if (scaled_frame == nullptr) {
        blit(page[0], screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
    } else {
        scaled_copy(display_scale);
    }
}

void screen_out() {
    vsync();
    copy_to_screen();
}

// Later steps lie over earlier ones. draw_weapon takes the hit points of the bugs its shots
// meet and draw_target moves the aim: both act on the next frame.
void compose_frame() {
    scroll_out();
    draw_enemy();
    draw_weapon();
    draw_target();
    draw_fx();
    draw_disp();
}

// ---- The display ----

static void on_switch_out() {
    focus_lost = 1;
}

void init_display() {
    start_mode = {gfx_driver->id, SCREEN_W, SCREEN_H, 1};
    shown_mode = start_mode;
    std::snprintf(window_title, sizeof window_title, "%s", GAME_NAME);
    name_window(window_title);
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
    return {GFX_AUTODETECT_WINDOWED, FIELD_W * k, FIELD_H * k, k};
}

// The frame at the mode's scale; the copy in memory the screen is filled from.
static bool make_scaled_frame(int32_t k) {
    if (scaled_frame != nullptr) {
        destroy_bitmap(scaled_frame);
        scaled_frame = nullptr;
    }
    if (k > 1) {
        scaled_frame = create_bitmap_ex(GAME_COLOUR_DEPTH, FIELD_W * k, FIELD_H * k);
    }
    return k == 1 || scaled_frame != nullptr;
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
static bool set_display(const display_mode &mode) {
    const int32_t x = pointer_x();
    const int32_t y = pointer_y();
    if (!make_scaled_frame(mode.scale)) {
        return false;
    }
    if (set_gfx_mode(mode.card, mode.width, mode.height, 0, 0) != 0) {
        return false;
    }
    shown_mode = mode;
    display_scale = mode.scale;
    set_palette(pal);
    name_window(window_title);
    set_pointer_range(x, y);
    watch_focus(is_windowed_mode() != 0);
    return true;
}

void switch_display() {
    const display_mode was = shown_mode;
    const bool in_start_mode = was.card == start_mode.card && was.width == start_mode.width;
    if (set_display(in_start_mode ? window_mode() : start_mode)) {
        return;
    }
    if (!set_display(was)) {
        fail_start("graphics mode", allegro_error);
    }
}

void show_best_in_title(int32_t best) {
    std::snprintf(window_title, sizeof window_title, "%s \xe2\x80\x94 best %d", GAME_NAME,
                  static_cast<int>(best));
    name_window(window_title);
}

bool take_focus_loss() {
    return focus_lost.exchange(0) != 0;
}
