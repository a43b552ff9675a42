// SPDX-License-Identifier: MIT
#pragma once
// Pause: play stopped, with the last frame still shown under a PAUSED sign that also gives the
// round's result so far and the run's best (the round in play counted). While paused no
// frame's rules run: no update, no controls, no composition; the round loop only looks at the
// keys that still act (P, Escape, the display keys) once per tick, and shows the frame again
// only after a display switch.
//
// Globals owned here:
//   game_paused   1 from a pause to the resume. Written only by pause_play() and
//                 resume_play(), called by the round loop.
//   pause_sign    the sign's unchanging parts, made once at start-up; the figures and the
//                 hint are written over it on the frame at each pause.

#include "assets/field.h"

#include <allegro.h>

#include <cstdint>

// The sign's size, and its place in the middle of the field.
constexpr int PAUSE_SIGN_W = 320;
constexpr int PAUSE_SIGN_H = 128;
// Characters that the hint's row holds: "P to play on" and room for one word more.
constexpr int PAUSE_HINT_ROOM = 18;
constexpr int PAUSE_SIGN_X = (FIELD_W - PAUSE_SIGN_W) / 2;
constexpr int PAUSE_SIGN_Y = (FIELD_H - PAUSE_SIGN_H) / 2;

extern int32_t game_paused;
extern BITMAP *pause_sign;

// Start-up, once, with the loads; and its release at shutdown.
void load_pause_sign();
void unload_pause_sign();
// Pauses: the sign over the frame just composed in page[0]. The frame is shown by the caller.
void pause_play();
// The sign over page[0] again, marked "muted" while the sound is. Called by pause_play, and by
// the round loop after M during a pause; the frame is shown by the caller.
void show_pause_sign();
// Resumes: the next tick is a frame of play again, composed afresh.
void resume_play();
// One tick of a pause: the input polled and the keys that act while paused. Called by the
// round loop in place of the frame's work.
void pause_work();
