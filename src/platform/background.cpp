// SPDX-License-Identifier: MIT
// Background: the library's 10 ms turns from a thread that sleeps between them.
#include <allegro.h>
// The library's X11 header, after allegro.h: its display and its background manager.
#include <xalleg.h>

#include "platform/background.h"

#include <pthread.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

// The library's own turn length, and its most callbacks.
constexpr long TURN_NS = 10'000'000;
constexpr long NS_PER_S = 1'000'000'000;
constexpr size_t MOST_CALLBACKS = 16;

static std::array<bg_func, MOST_CALLBACKS> callbacks;
static pthread_t turns_thread;
static bool turns_running;
// The library's "interrupts": while disabled (a count above 0) no turn runs. The thread waits
// on `enabled` for them, and on `stop` between its turns.
static pthread_mutex_t turns_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t enabled = PTHREAD_COND_INITIALIZER;
static pthread_cond_t stop = PTHREAD_COND_INITIALIZER;
static int disabled_count;
static bool stopping;
// The library registered its X handler with its own manager before we took over; it stands
// here for it, and goes when the library removes that handler (a callback not in our table),
// as the library does before it closes the display.
static bool x_handler_registered;

static void next_turn(timespec *at) {
    at->tv_nsec += TURN_NS;
    if (at->tv_nsec >= NS_PER_S) {
        at->tv_nsec -= NS_PER_S;
        at->tv_sec++;
    }
}

// One turn, under the lock as the library's own thread runs it. A late turn is not made up
// for: the next one comes a turn after it.
static void run_turn() {
    while (disabled_count > 0 && !stopping) {
        pthread_cond_wait(&enabled, &turns_lock);
    }
    if (stopping) {
        return;
    }
    if (x_handler_registered) {
        _xwin_handle_input();
    }
    for (bg_func f : callbacks) {
        if (f != nullptr) {
            f(1);
        }
    }
}

static void *turns(void *) {
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    pthread_mutex_lock(&turns_lock);
    while (!stopping) {
        next_turn(&at);
        while (!stopping && pthread_cond_timedwait(&stop, &turns_lock, &at) != ETIMEDOUT) {
        }
        run_turn();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > at.tv_sec || (now.tv_sec == at.tv_sec && now.tv_nsec > at.tv_nsec)) {
            at = now;
        }
    }
    pthread_mutex_unlock(&turns_lock);
    return nullptr;
}

// The thread takes no signals, as the library's did.
static int start_turns() {
    pthread_condattr_t clock;
    pthread_condattr_init(&clock);
    pthread_condattr_setclock(&clock, CLOCK_MONOTONIC);
    pthread_cond_init(&stop, &clock);
    pthread_condattr_destroy(&clock);
    stopping = false;
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    turns_running = pthread_create(&turns_thread, nullptr, turns, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return turns_running ? 0 : -1;
}

// Called by the library's shutdown, never from a turn (the game's close button only asks to
// quit), so the thread can be waited for.
static void stop_turns() {
    if (!turns_running) {
        return;
    }
    pthread_mutex_lock(&turns_lock);
    stopping = true;
    pthread_cond_broadcast(&stop);
    pthread_cond_broadcast(&enabled);
    pthread_mutex_unlock(&turns_lock);
    if (!pthread_equal(pthread_self(), turns_thread)) {
        pthread_join(turns_thread, nullptr);
    }
    turns_running = false;
}

// From within a turn the lock is already held by this same thread: the library removes its
// sound driver's callback from its own shutdown, which may run there.
static bool in_a_turn() {
    return turns_running && pthread_equal(pthread_self(), turns_thread);
}

static int register_callback(bg_func f) {
    const bool inside = in_a_turn();
    if (!inside) {
        pthread_mutex_lock(&turns_lock);
    }
    int result = -1;
    for (bg_func &slot : callbacks) {
        if (slot == nullptr) {
            slot = f;
            result = 0;
            break;
        }
    }
    if (!inside) {
        pthread_mutex_unlock(&turns_lock);
    }
    return result;
}

static int unregister_callback(bg_func f) {
    const bool inside = in_a_turn();
    if (!inside) {
        pthread_mutex_lock(&turns_lock);
    }
    bool found = false;
    for (bg_func &slot : callbacks) {
        if (slot == f) {
            slot = nullptr;
            found = true;
        }
    }
    if (!found) {
        x_handler_registered = false;
    }
    if (!inside) {
        pthread_mutex_unlock(&turns_lock);
    }
    return 0;
}

static void enable_turns() {
    pthread_mutex_lock(&turns_lock);
    if (--disabled_count == 0) {
        pthread_cond_signal(&enabled);
    }
    pthread_mutex_unlock(&turns_lock);
}

static void disable_turns() {
    pthread_mutex_lock(&turns_lock);
    disabled_count++;
    pthread_mutex_unlock(&turns_lock);
}

static int turns_disabled() {
    return disabled_count;
}

static bg_manager game_background = {
    1,
    start_turns,
    stop_turns,
    register_callback,
    unregister_callback,
    enable_turns,
    disable_turns,
    turns_disabled,
};

void take_over_background() {
    if (system_driver == nullptr || system_driver->id != SYSTEM_XWINDOWS ||
        _xwin.display == nullptr || _unix_bg_man != &_bg_man_pthreads) {
        return;
    }
    x_handler_registered = true;
    if (start_turns() != 0) {
        return;
    }
    _bg_man_pthreads.exit();
    _unix_bg_man = &game_background;
}
