// SPDX-License-Identifier: MIT
#pragma once
// Window: what the desktop knows of the game's window on X11. Its title in UTF-8 (the
// library's own call passes titles through ASCII, any other character becoming '^'), its
// class, which a desktop entry's StartupWMClass names, its icon, the keyboard focus for a
// window the game has just made, and the desktop-size full screen: the window manager's
// full-screen state, and the keyboard and pointer held while it shows. Each call is a no-op without
// an X display. Kept apart so that the X headers' macros reach no other file. No globals.

// WM_CLASS: the instance and class names, as the desktop entry and the installed icons have
// them.
constexpr const char *WINDOW_RES_NAME = "kill-plovek-bug";
constexpr const char *WINDOW_RES_CLASS = "Kill-plovek-bug";

// The class every window of the library's will be made with. Called by start-up once, after
// the library has started and before the first graphics mode.
void name_window_class();
// Names the window. Called by the display at start-up, after every change of mode and after
// every round.
void name_window(const char *utf8_title);
// The game's icon on the window (_NET_WM_ICON, every size of platform/window_icon.h). Called by
// the display after every change of mode.
void show_window_icon();
// Asks for the keyboard focus for the window just made: of the window manager, as the
// desktop's conventions say (_NET_ACTIVE_WINDOW), where one runs that takes the request;
// of the X server directly where none runs. Called by the screen after each switch into a
// window.
void focus_window();
// Whether the keyboard now goes to the game's window: the focus on it or inside it, or on the
// pointer's window with the pointer over it. Taking the focus first takes it from the window
// under the pointer, which the library reports as a loss: this tells a passing loss from a
// real one. False without an X display, where only the library can tell. Called by the display
// when the library reported a loss.
bool window_has_focus();

// The desktop-size window is the full screen: with the window manager's full-screen state
// (_NET_WM_STATE_FULLSCREEN) noted on it before it is shown, so that a manager shows it
// without borders from the first; without a manager, at the screen's top left. A window that
// is `full` false has the state taken off. Called by the display before each change of mode.
void mark_full_screen(bool full);
// The same asked of a running window manager for the window now shown, as the desktop's
// conventions say for a shown window (a manager may have dropped the state noted while the
// window was hidden). Called by the display after each change of mode.
void ask_full_screen(bool full);
// The keyboard and the pointer held by the full screen, the pointer kept inside it, as the
// library's own full screen holds them; the library lets go of both at the next change of mode.
// Tried for a short while, as another client (the window manager showing the window) may hold
// them a moment. False when they could not be had: the game plays on. Called by the display
// after a change into the full screen.
bool hold_input();
