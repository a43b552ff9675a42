// SPDX-License-Identifier: MIT
#pragma once
// Display: the screen the frames are shown on. The display starts in the mode the library picks
// for 640x480 (full screen where it can). F11 or Alt+Enter switch to a window scaled by the
// largest whole factor that fits the desktop, and back. A switch changes nothing of the round:
// the pages, the palette and the records are all in memory and stay; only the screen is made
// anew, and the next copy fills it. Also the window's title and whether it lost the focus.
//
// Globals owned here:
//   start_mode, shown_mode   the mode the library chose at start-up, and the one on screen.
//   screen_colours the palette in a window's 32-bit pixels, made after each window mode.
//   start_shifts   the library's 32-bit channel shifts as the start mode left them.
//   window_title   what the window's title reads: the game's name, and after a round the best
//                  result of the run; " — muted" at its end while muted.
//   focus_lost     1 when a window lost the focus since the controls last looked; set by the
//                  library's input thread.

#include <allegro.h>

#include <atomic>
#include <cstdint>

// Room left on the desktop around a scaled window for its borders, title bar and panels.
constexpr int WINDOW_BORDER_ROOM = 64;
constexpr int WINDOW_TITLE_SIZE = 64;
// A window takes true-colour pixels: each frame pixel is looked up in the palette once and
// written as its k x k block straight into the screen, instead of the library converting
// every one of the k * k screen pixels from a scaled 8-bit copy.
constexpr int WINDOW_COLOUR_DEPTH = 32;
constexpr const char *GAME_NAME = "Kill Plovek Bug";
// What the title adds while the sound is muted.
constexpr const char *MUTED_MARK = " \xe2\x80\x94 muted";

struct display_mode {
    int card; // the library's graphics driver, or one of its autodetect choices
    int width;
    int height;
    int32_t scale;
    int depth; // bits per pixel of the screen
};

struct channel_shifts {
    int red, green, blue, alpha;
};

extern display_mode start_mode;
extern display_mode shown_mode;
extern uint32_t screen_colours[PAL_SIZE];
extern channel_shifts start_shifts;
extern char window_title[WINDOW_TITLE_SIZE];
extern std::atomic<int32_t> focus_lost;

// Start-up, once, right after the library has started: the 640x480 mode the library picks,
// or the game stops with one line naming it.
void set_start_mode();
// Start-up, once, right after the graphics mode is set: remembers it as the start mode, names
// the window, puts the library's background turns on a thread of ours (platform/background.h)
// and starts the X event reader (platform/x_stream.h).
void init_display();
// Wait for the retrace where there is one, then `frame` to the screen, sent to the X server at
// once. Called by the round loop after each frame's composition, and after a switch or a pause
// needs it shown again.
void screen_out(BITMAP *frame);
// True unless the screen's driver only emulates the retrace (the X11 drivers), where waiting
// for it synchronises with nothing.
bool retrace_is_real();
// vsync() where the retrace is real, nothing otherwise. Called by screen_out before its copy.
void wait_for_retrace();

// The window's factor on a desktop of the given size: the largest k whose k-times frame, with
// room for borders, fits; at least 1.
int32_t window_scale_for(int desktop_width, int desktop_height);
// To the other mode: from the start mode to the scaled window, from the window back, with the
// frame's `palette` set again. When the other mode cannot be set, the one shown is set again;
// if even that fails the game stops as a failed start does. A new window asks for the keyboard's
// focus. Called by the round loop when the controls asked, between a tick's work and its
// display, and by the logo's wait on F11; the screen is new either way, so the frame must be
// shown after it.
void switch_display(const RGB *palette);
// `palette` on the screen, in either mode: the 8-bit screen's palette, a window's colours.
// Called by load_back and after every change of mode.
void show_palette(const RGB *palette);
// The window's title after a round: the game's name and the run's best result.
void show_best_in_title(int32_t best);
// The title marked " — muted", or not. Called by the round loop and the title's wait after
// each M.
void mark_title_muted(bool muted);
// Whether a window lost the focus since the last call. Called by the controls once per frame.
bool take_focus_loss();
