// SPDX-License-Identifier: MIT
// Test helper, preloaded into the game (LD_PRELOAD): the moment of every copy to the screen
// and of every tick of the game's timer, and the allocations made between the copies, for the
// pacing test.
//
//   KPB_FRAME_CLOCK=FILE LD_PRELOAD=libkpb-frame-clock.so kill-plovek-bug
//
// Each blit() onto the library's screen bitmap is timed on the monotonic clock before it is
// passed on, and so is each 32-bit copy of the game's into the library's X window image, which
// the game sends whole through the library's window redrawer (the library's own calls of it,
// each line it sends and each exposure, come from inside it and are not copies). A tick is timed
// when the timer's callback wakes the game's thread: the wake is a futex system call made through
// syscall(), timed here before it is passed on. Only wakes of the word the game's thread sleeps on
// count, so any other futex user stays out. Allocations (malloc, calloc, realloc, the aligned
// forms) are counted apart for the thread that copies to the screen, the game's own, and for every
// other thread, the library's. When the program ends, FILE gets the moments in order, one line
// each:
//   copy <ms> <game allocations so far> <library allocations so far>
//   tick <ms>
// and last the moment the program's exit began, after main had returned:
//   end <ms>
#include "support/counted_allocation.h"

#include <allegro.h>
#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int MOST_COPIES = 1 << 16;
constexpr int MOST_TICKS = 1 << 16;

struct copy_moment {
    double ms;
    long game_allocations;
    long library_allocations;
};

struct wake_moment {
    double ms;
    std::uintptr_t word;
};

copy_moment moments[MOST_COPIES];
std::atomic<int> copies{0};
wake_moment wakes[MOST_TICKS];
std::atomic<int> wake_count{0};
// The futex word the game's thread sleeps on between frames: the tick flag.
std::atomic<std::uintptr_t> tick_word{0};
std::atomic<long> game_allocations{0};
std::atomic<long> library_allocations{0};
std::atomic<pthread_t> game_thread{};
std::atomic<bool> game_known{false};
using blit_call = void (*)(BITMAP *, BITMAP *, int, int, int, int, int, int);
std::atomic<blit_call> real_blit{nullptr};
using syscall_call = long (*)(long, ...);
std::atomic<syscall_call> real_syscall{nullptr};
using redraw_call = void (*)(int, int, int, int);
std::atomic<redraw_call> real_redraw{nullptr};

bool on_game_thread() {
    return game_known.load(std::memory_order_relaxed) &&
           pthread_equal(pthread_self(), game_thread.load(std::memory_order_relaxed));
}

} // namespace

void count_allocation() {
    (on_game_thread() ? game_allocations : library_allocations)
        .fetch_add(1, std::memory_order_relaxed);
}

namespace {

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool is_tick(const wake_moment &wake) {
    return wake.word == tick_word.load();
}

// The copies and the ticks, each already in time order, merged into one timeline.
void write_moments(std::FILE *out) {
    int copy_total = std::min(copies.load(), MOST_COPIES);
    int wake_total = std::min(wake_count.load(), MOST_TICKS);
    int c = 0;
    int w = 0;
    while (c < copy_total || w < wake_total) {
        if (w < wake_total && !is_tick(wakes[w])) {
            w++;
        } else if (w < wake_total && (c == copy_total || wakes[w].ms <= moments[c].ms)) {
            std::fprintf(out, "tick %.3f\n", wakes[w++].ms);
        } else {
            const copy_moment &m = moments[c++];
            std::fprintf(out, "copy %.3f %ld %ld\n", m.ms, m.game_allocations,
                         m.library_allocations);
        }
    }
}

// Written on the way out, after main has returned and the library is down.
struct at_exit {
    ~at_exit() {
        const char *name = std::getenv("KPB_FRAME_CLOCK");
        std::FILE *out = name != nullptr ? std::fopen(name, "w") : nullptr;
        const double end = now_ms();
        if (out != nullptr) {
            write_moments(out);
            std::fprintf(out, "end %.3f\n", end);
            std::fclose(out);
        }
    }
} writer;

// A copy to the screen begins: the thread that makes it is the game's.
void note_copy() {
    game_thread = pthread_self();
    game_known = true;
    int i = copies.fetch_add(1);
    if (i < MOST_COPIES) {
        moments[i] = {now_ms(), game_allocations.load(), library_allocations.load()};
    }
}

// A call made from outside the game library: the game's own (perhaps through another
// preloaded helper's wrapper), not the library's. The library is found by a call of its that
// no helper wraps.
bool from_outside_the_library(void *caller) {
    Dl_info library{};
    Dl_info calling{};
    return dladdr(dlsym(RTLD_DEFAULT, "allegro_exit"), &library) != 0 &&
           dladdr(caller, &calling) != 0 && calling.dli_fbase != library.dli_fbase;
}

void counted_redraw(int x, int y, int width, int height) {
    if (from_outside_the_library(__builtin_return_address(0))) {
        note_copy();
    }
    real_redraw.load()(x, y, width, height);
}

// The library's pointer, set when it was loaded, is taken over before the program starts.
struct redraw_watch {
    redraw_watch() {
        auto *redrawer =
            reinterpret_cast<redraw_call *>(dlsym(RTLD_DEFAULT, "_xwin_window_redrawer"));
        if (redrawer != nullptr && *redrawer != nullptr) {
            real_redraw = *redrawer;
            *redrawer = counted_redraw;
        }
    }
} watch;

void note_futex(long op, std::uintptr_t word) {
    if ((op & FUTEX_CMD_MASK) == FUTEX_WAIT && on_game_thread()) {
        tick_word = word;
    }
    if ((op & FUTEX_CMD_MASK) == FUTEX_WAKE) {
        int i = wake_count.fetch_add(1);
        if (i < MOST_TICKS) {
            wakes[i] = {now_ms(), word};
        }
    }
}

} // namespace

extern "C" {

void blit(BITMAP *source, BITMAP *dest, int source_x, int source_y, int dest_x, int dest_y,
          int width, int height) {
    if (real_blit.load() == nullptr) {
        real_blit = reinterpret_cast<blit_call>(dlsym(RTLD_NEXT, "blit"));
    }
    if (dest == screen) {
        note_copy();
    }
    real_blit.load()(source, dest, source_x, source_y, dest_x, dest_y, width, height);
}

// The kernel takes at most six arguments; whatever the call, all six are passed on.
long syscall(long number, ...) noexcept {
    if (real_syscall.load() == nullptr) {
        real_syscall = reinterpret_cast<syscall_call>(dlsym(RTLD_NEXT, "syscall"));
    }
    std::va_list list;
    va_start(list, number);
    long a[6];
    for (long &argument : a) {
        argument = va_arg(list, long);
    }
    va_end(list);
    if (number == SYS_futex) {
        note_futex(a[1], static_cast<std::uintptr_t>(a[0]));
    }
    return real_syscall.load()(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
}
