// SPDX-License-Identifier: MIT
// X stream: the X events read and the frame sent at the game's own moments.
#include <allegro.h>
// The library's X11 header, after allegro.h: its display connection and its lock.
#include <xalleg.h>

#include "platform/x_stream.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <system_error>
#include <thread>

// Each word counts turns: the game raises `asked`, the reader brings `done` up to it. Both are
// futex words, so either side sleeps in the kernel while the other works.
static std::atomic<int32_t> asked;
static std::atomic<int32_t> done;
static std::atomic<bool> reader_running;

static bool on_x_display() {
    return system_driver != nullptr && system_driver->id == SYSTEM_XWINDOWS &&
           _xwin.display != nullptr;
}

static int *futex_word(std::atomic<int32_t> *word) {
    static_assert(sizeof(std::atomic<int32_t>) == sizeof(int), "the futex word is the counter");
    return reinterpret_cast<int *>(word);
}

static void sleep_while(std::atomic<int32_t> *word, int32_t value) {
    while (word->load() == value) {
        syscall(SYS_futex, futex_word(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
    }
}

static void wake(std::atomic<int32_t> *word) {
    syscall(SYS_futex, futex_word(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// The library's own input turn: it takes the lock, sends what is buffered, waits for the
// server's answer (so every event sent before now is in) and hands each event to the
// keyboard and mouse drivers. It does nothing once the library has closed the display.
static void read_on_request() {
    for (;;) {
        sleep_while(&asked, done.load());
        const int32_t turn = asked.load();
        _xwin_handle_input();
        done = turn;
        wake(&done);
    }
}

// The thread takes no signals: the game's handlers run on the game's own thread. It lives
// as long as the process, asleep between the game's requests.
void start_x_reader() {
    if (!on_x_display() || reader_running) {
        return;
    }
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    // Where no thread can be had, the library's own thread goes on reading alone.
    try {
        std::thread(read_on_request).detach();
        reader_running = true;
    } catch (const std::system_error &) {
        reader_running = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void read_waiting_events() {
    if (!reader_running || !on_x_display()) {
        return;
    }
    const int32_t turn = asked.load() + 1;
    asked = turn;
    wake(&asked);
    for (int32_t seen = done.load(); seen != turn; seen = done.load()) {
        syscall(SYS_futex, futex_word(&done), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    }
}

// XFlush, not XSync: the frame only has to be on its way, not waited for.
void send_frame() {
    if (!on_x_display()) {
        return;
    }
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
}
