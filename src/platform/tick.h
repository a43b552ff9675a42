// SPDX-License-Identifier: MIT
#pragma once
// Tick: the 40 ms timer that paces the frames, and the frame loop's wait for it. The library's
// timer calls sync_timer() every 40 ms on its own thread; the callback stores 1 into
// timer_flag and wakes the wait, which sleeps in the kernel instead of polling.
//
// Globals owned here:
//   timer_flag  1 once a timer tick came during this frame. Written by the timer callback on
//               the library's timer thread and cleared by the frame loop; atomic, so every read
//               fetches it afresh. It is also the word the frame loop's wait sleeps on.

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> timer_flag;

// Start-up, once, before the library starts: the callback's code and its flag kept resident
// (platform/memory_lock.h).
void lock_timer();
// Start-up, once, after the graphics mode: the library's timer and the 40 ms callback, then the
// first tick waited for on the system's clock. A timer that cannot start, or whose thread never
// ticks, ends the game with one line naming it.
void start_timer();
// Sleeps until the timer has ticked since the frame began (timer_flag non-zero); returns at
// once when it already has. Called by play_frame after its display.
void wait_for_tick();
// Wakes a wait_for_tick() asleep on timer_flag. Called by the timer callback right after it
// stores 1 there, on the library's timer thread: one system call, no lock, safe in a signal
// handler.
void wake_tick_waiter();

// The timer callback. sync_timer_end() is never called and marks where the callback's code
// ends, so that start-up keeps it resident.
void sync_timer();
void sync_timer_end();
