// SPDX-License-Identifier: MIT
#pragma once
// X stream: the game's own turns at the library's X connection, so that a frame sees the input
// that waited when it began and its picture reaches the X server as soon as it is copied. The
// library reads X events on its background turns every 10 ms and sends its requests on the
// same turns: an event waited up to 10 ms to be seen, a copied frame up to 10 ms to be sent.
// Those turns go on (platform/background.h); these come between them, under the same lock.
//
// The events are read by a thread of this module's, on the game's request, while the game's
// thread waits for it: Xlib's connection allocates a block for every reply and event it reads,
// and the game's thread allocates nothing in a frame. No globals outside this module; its state
// (the thread and the two words it waits on) is its own. Every call is a no-op without an X
// display.

// Start-up, once, after the first graphics mode: the reader thread. Called by init_display.
void start_x_reader();
// Every X event waiting, into the library's key[] and mouse state, as the library's own thread
// takes them (one round trip fetches all the server holds); returns once they are in. Called
// by play_tick at the start of every tick, before the frame reads its input.
void read_waiting_events();
// The requests of the frame's copy sent to the X server now. Called by screen_out after its
// copy.
void send_frame();
