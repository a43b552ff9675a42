// SPDX-License-Identifier: MIT
#pragma once
// Display: the screen the frames are shown on. On an X desktop the game starts in full screen
// without touching the desktop's video mode: a window of the desktop's size in the window
// manager's full-screen state (a plain window at the top left where no manager runs), the frame
// in its middle at the largest whole factor that fits (2x on 1920x1080, 4x on 3840x2160),
// black around it, the keyboard and pointer held by it. Asked for (--mode-switch), and where
// there is no X desktop or the frame does not fit it, the start is the mode the library picks
// for 640x480, which on X switches the desktop's video mode. F11 or Alt+Enter switch to a
// window scaled by the largest whole factor that fits the desktop with its borders, and back.
// A switch changes nothing of the round: the pages, the palette and the records are all in
// memory and stay; only the screen is made anew, and the next copy fills it. Also the
// window's title and whether it lost the focus.
//
// Globals owned here:
//   mode_switch_asked  1 when the player asked for the library's real 640x480 mode switch;
//                  set by the arguments before start-up.
//   start_mode, shown_mode   the full screen chosen at start-up, and the mode on screen.
//   screen_colours the palette in a 32-bit screen's pixels, made after each such mode.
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
// A window and the desktop-size full screen take true-colour pixels: each frame pixel is looked
// up in the palette once and written as its k x k block straight into the screen, instead of
// the library converting every one of the k * k screen pixels from a scaled 8-bit copy.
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
    int left;  // where the frame's top left pixel lies on the screen
    int top;
    bool full; // a full screen: the desktop-size window or the library's 640x480 mode
};

struct channel_shifts {
    int red, green, blue, alpha;
};

extern int32_t mode_switch_asked;
extern display_mode start_mode;
extern display_mode shown_mode;
extern uint32_t screen_colours[PAL_SIZE];
extern channel_shifts start_shifts;
extern char window_title[WINDOW_TITLE_SIZE];
extern std::atomic<int32_t> focus_lost;

// Start-up, once, right after the library has started: the desktop-size full screen, or the
// 640x480 mode the library picks (asked for, or where that one cannot be had), or the game
// stops with one line naming it.
void set_start_mode();
// Start-up, once, right after the graphics mode is set: remembers it as the start mode, names
// the window, puts the library's background turns on a thread of ours (platform/background.h)
// and starts the X event reader (platform/x_stream.h).
void init_display();
// Start-up, once, after the mouse is installed: the pointer's range on the start mode's frame,
// the pointer in the frame's middle.
void place_pointer();
// Wait for the retrace where there is one, then `frame` to the screen, sent to the X server at
// once. Called by the round loop after each frame's composition, and after a switch or a pause
// needs it shown again.
void screen_out(BITMAP *frame);
// True unless the screen's driver only emulates the retrace (the X11 drivers), where waiting
// for it synchronises with nothing.
bool retrace_is_real();
// vsync() where the retrace is real, nothing otherwise. Called by screen_out before its copy.
void wait_for_retrace();

// `frame` into the 32-bit bitmap `to`, every frame pixel a k x k block of its screen colour,
// the frame's top left at (left, top); only the frame's own rectangle is written. Used by
// screen_out on a 32-bit screen, and by the benchmark on memory bitmaps.
void scale_frame_into(BITMAP *frame, BITMAP *to, int32_t k, int left, int top);
// `frame` shown while its palette goes from `from` to `to` in steps of `speed` (the library's
// fade_from), in either mode: on an 8-bit screen the palette itself fades, on a 32-bit one the
// frame is shown again at each step in the step's colours. Called by the logo.
void fade_frame(BITMAP *frame, const RGB *from, const RGB *to, int speed);

// The full screen's factor on a desktop of the given size: the largest k whose k-times frame
// fits the whole desktop; 0 when not even the 640x480 frame fits.
int32_t full_screen_scale_for(int desktop_width, int desktop_height);
// The window's factor on a desktop of the given size: the largest k whose k-times frame, with
// room for borders, fits; at least 1.
int32_t window_scale_for(int desktop_width, int desktop_height);
// To the other mode: from the full screen to the scaled window, from the window back to the
// full screen of the start's kind (the desktop-size one made afresh for the desktop's size),
// with the frame's `palette` set again. When the other mode cannot be set, the one shown is set
// again; if even that fails the game stops as a failed start does. A new window asks for the
// keyboard's focus. Called by the round loop when the controls asked, between a tick's work and its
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
