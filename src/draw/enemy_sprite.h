// SPDX-License-Identifier: MIT
#pragma once
// Enemy sprites: every live bug drawn into the frame, its size showing its depth. Reads the
// bug table (play/enemy.h); changes nothing but page[0]. No globals of its own.

// All live bugs in table order, oldest first, so a later bug lies over an earlier one.
// Called by compose_frame, once per frame.
void draw_enemy();
