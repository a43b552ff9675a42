// SPDX-License-Identifier: MIT
// Test helper, preloaded into the game (LD_PRELOAD): the moment of every copy to the screen,
// and the allocations made between them, for the pacing test.
//
//   KPB_FRAME_CLOCK=FILE LD_PRELOAD=libkpb-frame-clock.so kill-plovek-bug
//
// Each blit() onto the library's screen bitmap is timed on the monotonic clock before it is
// passed on. Allocations (malloc, calloc, realloc, the aligned forms) are counted apart for
// the thread that copies to the screen, the game's own, and for every other thread, the
// library's. When the program ends, FILE gets one line per copy: "<ms> <game allocations so
// far> <library allocations so far>".
#include "support/counted_allocation.h"

#include <allegro.h>
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int MOST_COPIES = 1 << 16;

struct copy_moment {
    double ms;
    long game_allocations;
    long library_allocations;
};

copy_moment moments[MOST_COPIES];
std::atomic<int> copies{0};
std::atomic<long> game_allocations{0};
std::atomic<long> library_allocations{0};
std::atomic<pthread_t> game_thread{};
std::atomic<bool> game_known{false};
using blit_call = void (*)(BITMAP *, BITMAP *, int, int, int, int, int, int);
std::atomic<blit_call> real_blit{nullptr};

} // namespace

void count_allocation() {
    bool game = game_known.load(std::memory_order_relaxed) &&
                pthread_equal(pthread_self(), game_thread.load(std::memory_order_relaxed));
    (game ? game_allocations : library_allocations).fetch_add(1, std::memory_order_relaxed);
}

namespace {

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void write_moments() {
    const char *name = std::getenv("KPB_FRAME_CLOCK");
    std::FILE *out = name != nullptr ? std::fopen(name, "w") : nullptr;
    if (out == nullptr) {
        return;
    }
    int count = copies.load();
    for (int i = 0; i < count && i < MOST_COPIES; i++) {
        std::fprintf(out, "%.3f %ld %ld\n", moments[i].ms, moments[i].game_allocations,
                     moments[i].library_allocations);
    }
    std::fclose(out);
}

// Written on the way out, after main has returned and the library is down.
struct at_exit {
    ~at_exit() {
        write_moments();
    }
} writer;

} // namespace

extern "C" {

void blit(BITMAP *source, BITMAP *dest, int source_x, int source_y, int dest_x, int dest_y,
          int width, int height) {
    if (real_blit.load() == nullptr) {
        real_blit = reinterpret_cast<blit_call>(dlsym(RTLD_NEXT, "blit"));
    }
    if (dest == screen) {
        game_thread = pthread_self();
        game_known = true;
        int i = copies.fetch_add(1);
        if (i < MOST_COPIES) {
            moments[i] = {now_ms(), game_allocations.load(), library_allocations.load()};
        }
    }
    real_blit.load()(source, dest, source_x, source_y, dest_x, dest_y, width, height);
}
}
