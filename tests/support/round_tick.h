// SPDX-License-Identifier: MIT
#pragma once
// Test support: one tick as the round loop runs it, minus the screen and the wait: a frame of
// play or a tick of the pause, then the pause requests carried out.

void round_tick();
