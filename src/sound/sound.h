// SPDX-License-Identifier: MIT
#pragma once
// Sound: the four effects of play, below the rules and the controls that start them, and the
// game's one call of the library's play_sample (the device itself is platform/sound_device.h).
// Each event starts its sound once, through play_sound(), at full volume and its own pitch;
// sounds overlap freely and nothing waits for them.
//
// M mutes and unmutes: while muted no sound is started at all, and muting silences the ones
// still playing.
//
// Globals owned here:
//   reload_sample, fire_sample, dead_sample, fall_sample   loaded once, kept to the end.
//   sound_muted   1 while muted; written only by toggle_mute().

#include <allegro.h>

#include <cstdint>

extern SAMPLE *reload_sample;
extern SAMPLE *fire_sample;
extern SAMPLE *dead_sample;
extern SAMPLE *fall_sample;
extern int32_t sound_muted;

// Start-up, once, by load_assets.
void load_sound();
// Starts one playback of the sample; a null sample plays nothing, nor does any while muted.
// Called by the controls (fire, reload) and by the bugs' update (fall, bite).
void play_sound(SAMPLE *sample);
// Mutes, silencing what still plays, or unmutes. Called by the round loop and the title's wait
// when M was pressed.
void toggle_mute();
