// SPDX-License-Identifier: MIT
#pragma once
// Fx sprites: the explosions drawn into the frame from their records (play/fx.h); changes
// nothing but page[0]. No globals of its own.

// Every effect, unscaled, newest on top. Called by compose_frame, once per frame, after the
// crosshair and before the status display.
void draw_fx();
