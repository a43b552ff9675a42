// SPDX-License-Identifier: MIT
#pragma once
// Sound device: the library's digital sound started on the machine's card (through a sound
// server where the desktop has one), fed by our own driver (platform/sound_feed.h) with its
// queue and mixer set by the program, or silent. No
// sound card is no reason to stop: the silent driver keeps play_sample harmless, and one line
// on stderr says so; ALSA's own lines are kept off it. No globals.

// Start-up, once, after the input: our feed into ALSA, else the card the library finds, else
// silence. No MIDI. Also
// sees to it that the process's exit, whichever way it goes, releases the sound library's
// configuration once the library's sound is removed.
void start_sound_device();
// The silent driver alone, for start-up without a display (tests in a child process).
void start_silent_sound();
