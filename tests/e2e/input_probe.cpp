// SPDX-License-Identifier: MIT
// Test helper, preloaded into the game by every end-to-end script (LD_PRELOAD): tells the
// script what the game itself has seen, so that a script waits for the game instead of
// guessing how fast this machine runs it.
//
//   KPB_INPUT_PROBE=FILE LD_PRELOAD=libkpb-input-probe.so kill-plovek-bug
//
// FILE holds ten unsigned 64-bit numbers, kept current in shared memory:
//   0 polls    how often the game's thread has polled its input: every frame, every paused
//              tick, and every millisecond of the logo's wait
//   1 keys     how many keys the library held down at the last poll
//   2 buttons  the mouse buttons held down at the last poll (1 left, 2 right)
//   3 mouse_x, 4 mouse_y   the mouse's place at the last poll, in frame pixels
//   5 copies   how many frames the game has copied to the screen whole: its blits to the
//              screen, and its 32-bit copies into the library's X window image, which it sends
//              whole through the library's window redrawer (the library's own line-by-line
//              sending, as in the logo's fade on a 32-bit screen, is not counted)
//   6 polls at the last copy, 7 keys at the last copy
//   8 hold     written by the script: while it is not 0, the game's thread stops at the start
//              of its next poll, and the fields above follow the library's input as it comes
//   9 held     1 while the game's thread is stopped there
// A script that needs several inputs seen by one poll holds the game, sends them however
// slowly, waits until the library has them all, and lets the game go.
// The game reads key[] and mouse_b right after each poll, so whatever a poll found held, the
// game has acted on once the next poll has come.
//
// With KPB_INPUT_TRACE=FILE as well, FILE gets a line for each of the game's polls and copies,
// timed on the monotonic clock, for the latency benchmark's split of where the time goes:
//   poll <ms> <buttons> <mouse_x> <mouse_y>     (the input as that poll found it)
//   copy <ms>
//
// The library's calls are found by name at run time: this helper links nothing of it, is
// built without the sanitizers, and so also sits harmlessly in the launcher's shell.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int FIELDS = 10;
constexpr int POLLS = 0;
constexpr int KEYS = 1;
constexpr int BUTTONS = 2;
constexpr int MOUSE_X = 3;
constexpr int MOUSE_Y = 4;
constexpr int COPIES = 5;
constexpr int POLLS_AT_COPY = 6;
constexpr int KEYS_AT_COPY = 7;
constexpr int HOLD = 8;
constexpr int HELD = 9;
// The library's key[] array has this many entries (KEY_MAX).
constexpr int KEY_COUNT = 127;

using poll_call = int (*)();
using blit_call = void (*)(void *, void *, int, int, int, int, int, int);
using redraw_call = void (*)(int, int, int, int);
std::atomic<poll_call> real_poll{nullptr};
std::atomic<blit_call> real_blit{nullptr};
std::atomic<redraw_call> real_redraw{nullptr};
// Mapped at the game thread's first poll or copy; only that thread writes it.
std::atomic<std::uint64_t> *state = nullptr;
bool state_tried = false;

std::atomic<std::uint64_t> *shared_state() {
    if (!state_tried) {
        state_tried = true;
        const char *name = std::getenv("KPB_INPUT_PROBE");
        const int fd = name != nullptr ? open(name, O_RDWR | O_CREAT, 0644) : -1;
        if (fd >= 0 && ftruncate(fd, FIELDS * sizeof(std::uint64_t)) == 0) {
            void *memory = mmap(nullptr, FIELDS * sizeof(std::uint64_t), PROT_READ | PROT_WRITE,
                                MAP_SHARED, fd, 0);
            if (memory != MAP_FAILED) {
                state = static_cast<std::atomic<std::uint64_t> *>(memory);
            }
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    return state;
}

// Only the game's own calls, from its own code on its own thread (the process's first): the
// library calls the same inside its own work too, as in the middle of setting a mode.
bool from_the_game(void *caller) {
    if (syscall(SYS_gettid) != getpid()) {
        return false;
    }
    Dl_info program{};
    Dl_info calling{};
    return dladdr(reinterpret_cast<void *>(getauxval(AT_PHDR)), &program) != 0 &&
           dladdr(caller, &calling) != 0 && calling.dli_fbase == program.dli_fbase;
}

// Opened at the game thread's first poll or copy, like the state.
int trace = -1;
bool trace_tried = false;

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void note_trace(const char *line, int n) {
    if (!trace_tried) {
        trace_tried = true;
        const char *name = std::getenv("KPB_INPUT_TRACE");
        trace = name != nullptr ? open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (trace >= 0 && n > 0 && write(trace, line, static_cast<size_t>(n)) < 0) {
        trace = -1;
    }
}

template <typename T> T library(const char *name) {
    return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

std::uint64_t keys_held() {
    const volatile char *keys = library<const volatile char *>("key");
    std::uint64_t held = 0;
    for (int k = 0; keys != nullptr && k < KEY_COUNT; k++) {
        held += keys[k] != 0 ? 1 : 0;
    }
    return held;
}

std::uint64_t library_int(const char *name) {
    const volatile int *value = library<const volatile int *>(name);
    return value != nullptr ? static_cast<std::uint64_t>(*value) : 0;
}

// A copy of a whole frame seen: the polls and keys it was made after.
void note_copy() {
    state[POLLS_AT_COPY] = state[POLLS].load();
    state[KEYS_AT_COPY] = keys_held();
    state[COPIES].fetch_add(1);
    char line[48];
    note_trace(line, std::snprintf(line, sizeof line, "copy %.3f\n", now_ms()));
}

// The library sends its X window image through this pointer: the game's own calls of it are
// its whole-frame copies; the library's (each line it sends, an exposure) come from inside it.
// Another preloaded helper's wrapper may stand between the game and this one: any caller
// outside the library counts, on the game's thread. The library is found by a call of its
// that no helper wraps.
void counted_redraw(int x, int y, int width, int height) {
    void *const caller = __builtin_return_address(0);
    real_redraw.load()(x, y, width, height);
    Dl_info library{};
    Dl_info calling{};
    if (syscall(SYS_gettid) == getpid() &&
        dladdr(dlsym(RTLD_DEFAULT, "allegro_exit"), &library) != 0 &&
        dladdr(caller, &calling) != 0 && calling.dli_fbase != library.dli_fbase &&
        shared_state() != nullptr) {
        note_copy();
    }
}

// Put in the library's pointer once, from the game's thread before its first poll returns.
void watch_redraws() {
    auto *redrawer = library<redraw_call *>("_xwin_window_redrawer");
    if (redrawer != nullptr && real_redraw.load() == nullptr && *redrawer != nullptr) {
        real_redraw = *redrawer;
        *redrawer = counted_redraw;
    }
}

void note_input() {
    state[KEYS] = keys_held();
    state[BUTTONS] = library_int("mouse_b");
    state[MOUSE_X] = library_int("mouse_x");
    state[MOUSE_Y] = library_int("mouse_y");
}

// The library's own thread goes on taking the X events meanwhile: the input the script sends
// piles up in key[] and mouse_b, and the poll after the hold finds all of it.
void wait_while_held() {
    if (state[HOLD].load() == 0) {
        return;
    }
    state[HELD] = 1;
    const timespec moment{0, 1000000};
    while (state[HOLD].load() != 0) {
        note_input();
        nanosleep(&moment, nullptr);
    }
    state[HELD] = 0;
}

} // namespace

extern "C" {

// The first thing of every poll of the game's input.
int keyboard_needs_poll() {
    if (real_poll.load() == nullptr) {
        real_poll = reinterpret_cast<poll_call>(dlsym(RTLD_NEXT, "keyboard_needs_poll"));
    }
    if (from_the_game(__builtin_return_address(0)) && shared_state() != nullptr) {
        watch_redraws();
        wait_while_held();
        note_input();
        state[POLLS].fetch_add(1);
        char line[96];
        note_trace(line, std::snprintf(line, sizeof line, "poll %.3f %llu %llu %llu\n", now_ms(),
                                       static_cast<unsigned long long>(state[BUTTONS].load()),
                                       static_cast<unsigned long long>(state[MOUSE_X].load()),
                                       static_cast<unsigned long long>(state[MOUSE_Y].load())));
    }
    return real_poll.load()();
}

// BITMAP is the library's; only its address is compared here.
void blit(void *source, void *dest, int source_x, int source_y, int dest_x, int dest_y, int width,
          int height) {
    if (real_blit.load() == nullptr) {
        real_blit = reinterpret_cast<blit_call>(dlsym(RTLD_NEXT, "blit"));
    }
    real_blit.load()(source, dest, source_x, source_y, dest_x, dest_y, width, height);
    void *const *screen = library<void *const *>("screen");
    if (screen != nullptr && dest == *screen && from_the_game(__builtin_return_address(0)) &&
        shared_state() != nullptr) {
        note_copy();
    }
}
}
