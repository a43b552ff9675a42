// SPDX-License-Identifier: MIT
#pragma once
// The window's icon: the desktop icon (tools/icon.cpp) at the sizes a window manager shows
// in title bars, task bars and switchers. The asset generator draws it at build time into a
// source file that the game links (window_icon.cpp in the build tree), so the program reads no
// icon file and shows the very pictures the desktop entry's icons are.
//
// Globals owned here, defined in the generated source:
//   window_icon   every size in turn, smallest first: its width, its height, then its pixels
//                 row by row as 0xAARRGGBB, the layout of the _NET_WM_ICON property.

#include <cstddef>
#include <cstdint>

constexpr int WINDOW_ICON_SIZES[] = {16, 24, 32, 48, 64, 128};

constexpr size_t window_icon_words() {
    size_t words = 0;
    for (int size : WINDOW_ICON_SIZES) {
        words += 2 + static_cast<size_t>(size) * static_cast<size_t>(size);
    }
    return words;
}
constexpr size_t WINDOW_ICON_WORDS = window_icon_words();

extern const uint32_t window_icon[WINDOW_ICON_WORDS];
