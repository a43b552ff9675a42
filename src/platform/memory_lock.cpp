// SPDX-License-Identifier: MIT
// Memory lock: nothing to pin on this platform.
#include "platform/memory_lock.h"

void lock_memory(const void *, std::ptrdiff_t) {}
