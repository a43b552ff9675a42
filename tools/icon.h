// SPDX-License-Identifier: MIT
#pragma once
// The desktop icon: the Plovek bug under a red sight, on a transparent square, at every size
// a desktop asks for. Each size is drawn for itself: from 64 pixels up the game's own bug at
// a whole scale; below that a plainer bug with fewer, bolder parts, so it still reads.

#include "canvas.h"

#include <string>

// dist/CMakeLists.txt installs each of these sizes into the icon theme: keep the two alike.
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
// From this size up the icon is the game's sprite of the bug, 50x60 at a whole scale.
constexpr int ICON_FULL_DETAIL = 64;

// size x size, 8 bits, in the colours of make_game_palette().
Picture make_icon(int size);

// Every size as DIR/<size>x<size>.png; false when one cannot be written.
bool write_icons(const std::string &dir);
// The window's icon (platform/window_icon.h) as a C++ source defining window_icon; false when
// it cannot be written.
bool write_window_icon_source(const std::string &path);
