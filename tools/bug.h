// SPDX-License-Identifier: MIT
#pragma once
// The Plovek bug: a green beetle with red eyes and glassy wings, in the game's three poses.

#include "canvas.h"

enum class BugPose { Front, OnItsBack, Profile };

// One animation frame of ENEMY_W x ENEMY_H pixels times `scale`; phase 0 or 1 moves the
// legs and wings so the two frames of a pose alternate visibly.
Picture draw_bug(BugPose pose, int phase, int scale);
