// SPDX-License-Identifier: MIT
#pragma once
// Screen: the off-screen frame, the background, composing and showing a frame, and the display
// it is shown on. Every frame starts again from the background, the modules draw over it in
// stacking order, and the finished frame is copied whole to the screen after the vertical
// retrace.
//
// The display starts in the mode the library picks for 640x480 (full screen where it can). F11
// or Alt+Enter switch to a window scaled by the largest whole factor that fits the desktop, and
// back. A switch changes nothing of the round: the pages, the palette and the records are all
// in memory and stay; only the screen is made anew, and the next copy fills it.
//
// Globals owned here:
//   page[0]        the frame being composed (after the logo, the logo's cleared bitmap); every
//                  drawing module draws into it.
//   page[1]        the background picture, "back.pcx"; only read.
//   pal            the palette: the logo's during the logo, then the background's for good.
//                  Every sprite and bar colour is an index into it.
//   display_scale  each frame pixel is a display_scale x display_scale block on the screen: 1
//                  in the start mode, the window's factor in a window. Read by the controls to
//                  map the pointer to frame pixels.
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

constexpr int PAGE_COUNT = 2;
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

extern BITMAP *page[PAGE_COUNT];
extern PALETTE pal;
extern int32_t display_scale;
extern display_mode start_mode;
extern display_mode shown_mode;
extern uint32_t screen_colours[PAL_SIZE];
extern channel_shifts start_shifts;
extern char window_title[WINDOW_TITLE_SIZE];
extern std::atomic<int32_t> focus_lost;

// The background and its palette, set at once without a fade. Start-up, once, by
// load_assets.
void load_back();
// A frame's reflash is its composition, then its display; the two are apart so that the tests
// and the benchmark compose frames without a screen.
//
// The composition into page[0]: background, bugs, shots (with their hit test), crosshair
// (which moves the aim), explosions, status display. Called by frame_work, once per frame.
void compose_frame();
// The background over the whole frame. Called by compose_frame.
void scroll_out();
// Wait for the retrace where there is one, then the frame to the screen. Called by play_frame.
void screen_out();
// True unless the screen's driver only emulates the retrace (the X11 drivers), where waiting
// for it synchronises with nothing.
bool retrace_is_real();
// vsync() where the retrace is real, nothing otherwise. Called by screen_out before its copy.
void wait_for_retrace();

// Start-up, once, right after the graphics mode is set: remembers it as the start mode and
// names the window.
void init_display();
// The window's factor on a desktop of the given size: the largest k whose k-times frame, with
// room for borders, fits; at least 1.
int32_t window_scale_for(int desktop_width, int desktop_height);
// To the other mode: from the start mode to the scaled window, from the window back. When the
// other mode cannot be set, the one shown is set again; if even that fails the game stops as a
// failed start does. Called by the round loop when the controls asked, between a tick's work
// and its display; the screen is new either way, so the frame must be shown after it.
void switch_display();
// The window's title after a round: the game's name and the run's best result.
void show_best_in_title(int32_t best);
// The title marked " — muted", or not. Called by the round loop and the title's wait after
// each M.
void mark_title_muted(bool muted);
// Whether a window lost the focus since the last call. Called by the controls once per frame.
bool take_focus_loss();
