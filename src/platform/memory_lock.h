// SPDX-License-Identifier: MIT
#pragma once
// Memory lock: keeps code and data that a timer interrupt touches resident. Where timer
// callbacks run from a real interrupt on a paged system (DOS under DPMI) this pins the range;
// here the library's timer is an ordinary thread and nothing needs pinning, so it does nothing.
// No globals.

#include <cstddef>

// Keeps `length` bytes from `start` resident while the timer runs.
void lock_memory(const void *start, std::ptrdiff_t length);
