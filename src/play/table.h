// SPDX-License-Identifier: MIT
#pragma once
// Tables: the one way a live entry leaves a fixed-size table. Later entries shift down one
// place, so the live ones stay first and keep their order; the caller steps its loop index
// back to handle the entry that moved in.

#include <cstdint>

template <typename Record> void remove_entry(Record *table, int32_t &count, int32_t index) {
    count = count - 1;
    for (int32_t j = index; j < count; j++) {
        table[j] = table[j + 1];
    }
}
