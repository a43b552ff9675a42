// SPDX-License-Identifier: MIT
// Quit: the close button and the signals that ask the program to end.
#include "shell/quit.h"

#include <allegro.h>

#include <csignal>

std::atomic<int32_t> quit_request;
static_assert(std::atomic<int32_t>::is_always_lock_free, "a signal handler stores to it");

void request_quit() {
    quit_request = 1;
}

static void on_quit_signal(int) {
    request_quit();
}

// Restarted system calls keep the library's input and timer threads unaware of the signal.
static void catch_quit_signal(int signal_number) {
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// The library's SIGSEGV handler serves any signal: it shuts the library down, says so with the
// signal's number on stderr and raises the signal it was called for. Reset on entry and not
// blocked, so that the raise ends the process at once with the default action.
static void shut_down_library_on(int signal_number) {
    struct sigaction library {};
    sigaction(SIGSEGV, nullptr, &library);
    if (library.sa_handler == SIG_DFL || library.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = library.sa_handler;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void install_quit() {
    catch_quit_signal(SIGINT);
    catch_quit_signal(SIGTERM);
    shut_down_library_on(SIGBUS);
    set_close_button_callback(request_quit);
}
