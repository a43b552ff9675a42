// SPDX-License-Identifier: MIT
#pragma once
// Sound feed: a digital sound driver of our own for the library, the library's mixer writing
// straight into ALSA from a thread that does nothing else. The library's own ALSA driver
// writes from its shared background thread, which also reads the X input and sleeps 10 ms
// between turns: on a busy machine a late turn left the sound server without samples (gaps),
// and only a deep queue covered for it (delay). This thread sleeps in ALSA until the device
// has room for one more period and is woken by the device, so a short queue holds; only then
// does it mix that period, so a sound the game starts goes out in the next one. A device that
// never blocks (ALSA's null device) is held to the clock instead, so the thread never spins.
//
// No globals outside this module; its state (the device, the mix buffer, the thread) is its
// own and lives from install_sound() to remove_sound().

#include <allegro.h>

// The driver's id for install_sound().
constexpr int DIGI_SOUND_FEED = AL_ID('K', 'P', 'B', 'F');

// Start-up, once, after allegro_init() and before install_sound(DIGI_SOUND_FEED, ...): the
// driver put in the library's list. Called by start_sound_device().
void register_sound_feed();
