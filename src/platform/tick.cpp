// SPDX-License-Identifier: MIT
// Tick: the timer, its callback and the wait on its flag.
#include "platform/tick.h"

#include "platform/memory_lock.h"
#include "platform/process.h"

#include <allegro.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>

std::atomic<int32_t> timer_flag;

// The library's timer counts 1193 ticks a millisecond; one frame is 40 ms, 25 a second.
constexpr int FRAME_MS = 40;
constexpr long TIMER_TICKS_PER_MS = 1193;
constexpr long FRAME_TICKS = FRAME_MS * TIMER_TICKS_PER_MS;
// The first tick comes after one frame; this long without one, the timer's thread never ran.
constexpr auto FIRST_TICK_LIMIT = std::chrono::seconds(2);

void sync_timer() {
    timer_flag = 1;
    wake_tick_waiter();
}

// Never called: its address ends the callback's code.
void sync_timer_end() {}

void lock_timer() {
    auto start = reinterpret_cast<std::intptr_t>(&sync_timer);
    auto end = reinterpret_cast<std::intptr_t>(&sync_timer_end);
    lock_memory(reinterpret_cast<const void *>(start), end - start);
    lock_memory(&timer_flag, sizeof timer_flag);
}

// The library's timer thread may fail to start without a word (too many processes, too
// little address space): then no tick ever comes, and the frame's wait never ends. The first
// tick is waited for on the system's clock instead.
void start_timer() {
    forget_reason();
    if (install_timer() != 0 || install_int_ex(sync_timer, FRAME_TICKS) != 0) {
        fail_start("timer", library_reason("cannot be installed"));
    }
    auto limit = std::chrono::steady_clock::now() + FIRST_TICK_LIMIT;
    while (timer_flag == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            fail_start("timer", "its thread never ticked");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The flag itself is the futex word: the wait sleeps in the kernel while it is still 0, and
// the timer's wake ends that sleep. A tick between the test and the sleep is not lost: the
// kernel sleeps only while the word still holds the 0 it was handed. No polling, so the loop
// costs nothing between ticks and sees each tick at once.
static int *tick_word() {
    static_assert(sizeof timer_flag == sizeof(int), "the futex word is the flag");
    return reinterpret_cast<int *>(&timer_flag);
}

void wake_tick_waiter() {
    syscall(SYS_futex, tick_word(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void wait_for_tick() {
    while (timer_flag == 0) {
        syscall(SYS_futex, tick_word(), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    }
}
