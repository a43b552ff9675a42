// SPDX-License-Identifier: MIT
#pragma once
// Sound: the four effects of play. Each event starts its sound once, through play_sound(), at
// full volume and its own pitch; sounds overlap freely and nothing waits for them.
//
// Globals owned here:
//   reload_sample, fire_sample, dead_sample, fall_sample   loaded once, kept to the end.

#include <allegro.h>

extern SAMPLE *reload_sample;
extern SAMPLE *fire_sample;
extern SAMPLE *dead_sample;
extern SAMPLE *fall_sample;

// Start-up, once, by load_assets.
void load_sound();
// Starts one playback of the sample; a null sample plays nothing. Called by the controls (fire,
// reload) and by the bugs' update (fall, bite).
void play_sound(SAMPLE *sample);
