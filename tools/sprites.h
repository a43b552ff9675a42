// SPDX-License-Identifier: MIT
#pragma once
// The sprites of target.dat, disp.dat and fx.dat, in the order the game indexes them.

#include "canvas.h"

#include <vector>

std::vector<Picture> make_crosshairs();
std::vector<Picture> make_display();
std::vector<Picture> make_explosion();
