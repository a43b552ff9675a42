// SPDX-License-Identifier: MIT
#pragma once
// Window name: the window's title in UTF-8. The library's own call passes titles through
// ASCII (any other character becomes '^'); on X11 the name is also set as UTF-8 text, the
// way desktops read it. Kept apart so that the X headers' macros reach no other file.
// No globals.

// Names the window (a no-op without a display). Called by the display at start-up, after every
// change of mode and after every round.
void name_window(const char *utf8_title);
