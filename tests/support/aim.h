// SPDX-License-Identifier: MIT
#pragma once
// Test support: aiming as a good player would, for the scripted runs.

#include "play/enemy.h"

struct mouse_point {
    int x, y;
};

// Where to put the mouse so that a shot fired now meets the bug: its middle where it will be
// when the shot reaches its depth, kept within the mouse's range.
mouse_point lead_aim(const tag_enemy &bug);
