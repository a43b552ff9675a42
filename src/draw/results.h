// SPDX-License-Identifier: MIT
#pragma once
// Results: a small panel over the play field, for as long as Tab is held, with what a player
// who sees no console wants to know: the round's result so far, its level and kills, and the
// run's best (the round in play counted). Drawn from the player record alone, last of the
// frame, over the status display; with Tab never held the frame is untouched. No globals.

#include "assets/field.h"

// The panel's place: the field's top right corner, clear of the bars at the top left.
constexpr int RESULTS_PANEL_W = 208;
constexpr int RESULTS_PANEL_H = 102;
constexpr int RESULTS_PANEL_X = FIELD_W - 8 - RESULTS_PANEL_W;
constexpr int RESULTS_PANEL_Y = 8;

// The panel into page[0]. Called by compose_frame, last, in each frame in which the controls
// saw Tab held (results_held, input/control.h).
void draw_results();
