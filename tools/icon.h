// SPDX-License-Identifier: MIT
#pragma once
// The desktop icon: the Plovek bug under the red crosshair, on a transparent square.

#include "canvas.h"

constexpr int ICON_SIZE = 64;

// ICON_SIZE x ICON_SIZE, 8 bits, in the colours of make_game_palette().
Picture make_icon();

// The icon as a PNG file; false when it cannot be written.
bool write_icon(const char *path);
