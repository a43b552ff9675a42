// SPDX-License-Identifier: MIT
// Quit: the close button, the signals, and the display going away.
#include "platform/quit.h"

#include "platform/trace.h"

#include <allegro.h>
// After allegro.h: the X display, window and lock that the library shares with its callers.
#include <xalleg.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

std::atomic<int32_t> quit_request;
static_assert(std::atomic<int32_t>::is_always_lock_free, "a signal handler stores to it");

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// A fatal signal sent from outside, waiting for the game to reach a wait; 0 when none.
static std::atomic<int> fatal_signal;
// 1 when Ctrl-Z came and the game has not stopped yet.
static std::atomic<int> stop_request;
// True when the game came back from a stop while another client held the keyboard or pointer:
// tried again at every answer_signals() until the grabs hold, for without them a full-screen
// game takes no keys. The game's thread alone.
static bool input_owed;
// A test build without the retry (cmake -DKPB_GRAB_RETRY=OFF) is how an e2e failure's trace is
// shown: fg while another client holds the keyboard then leaves the game without them.
#ifdef KPB_NO_GRAB_RETRY
constexpr bool RETRY_GRABS = false;
#else
constexpr bool RETRY_GRABS = true;
#endif

void request_quit() {
    quit_request = 1;
}

template <std::size_t N> static void add_signals(sigset_t &set, const int (&signals)[N]) {
    for (int s : signals) {
        sigaddset(&set, s);
    }
}

static sigset_t held_signals() {
    sigset_t set;
    sigemptyset(&set);
    add_signals(set, QUIT_SIGNALS);
    add_signals(set, FATAL_SIGNALS);
    sigaddset(&set, SIGTSTP);
    return set;
}

// A write to a display or a reader that has gone fails with an error the game reports,
// instead of killing it silently.
void hold_signals() {
    sigset_t set = held_signals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void take_signals() {
    sigset_t set = held_signals();
    trace("signals: taken on the game's thread");
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void hold_quit_signals() {
    sigset_t set;
    sigemptyset(&set);
    add_signals(set, QUIT_SIGNALS);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    trace("shutdown: begun, quit signals held");
}

// Written as a signal handler may: no formatting, no allocation, nothing to do if it fails.
static void say(const char *line, std::size_t length) {
    ssize_t written = write(STDERR_FILENO, line, length);
    static_cast<void>(written);
}

static void say_ended_by(int signal_number) {
    constexpr char start[] = "kill-plovek-bug: ended by signal ";
    char line[sizeof start + 3];
    std::memcpy(line, start, sizeof start - 1);
    std::size_t n = sizeof start - 1;
    if (signal_number >= 10) {
        line[n++] = static_cast<char>('0' + signal_number / 10 % 10);
    }
    line[n++] = static_cast<char>('0' + signal_number % 10);
    line[n++] = '\n';
    say(line, n);
}

// The default action, at once: the handler's own block on the signal is lifted after the raise.
[[noreturn]] static void die_by(int signal_number) {
    say_ended_by(signal_number);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    raise(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal_number);
}

// A fault of the game's own code, or its own abort(), cannot wait: returning runs the fault
// again. The library is shut down only when no thread is inside its display code (shutting it
// down there is what made its own handler abort); else the display server takes back the
// window and the grabs as the process dies.
[[noreturn]] static void end_now(int signal_number) {
    if (_xwin.lock_count == 0) {
        allegro_exit();
    }
    die_by(signal_number);
}

// Sent by another process (kill), or SIGQUIT from the terminal: safe to answer in the game's
// next wait instead.
static bool from_outside(int signal_number, const siginfo_t *info) {
    bool sent = info->si_code <= 0 && info->si_pid != getpid();
    bool never_a_fault = signal_number == SIGQUIT || signal_number == SIGABRT;
    return sent || (never_a_fault && info->si_code == SI_KERNEL);
}

// A second one while the first still waits means the game is not reaching its waits.
static void on_fatal_signal(int signal_number, siginfo_t *info, void *) {
    trace("signal: fatal", signal_number);
    if (!from_outside(signal_number, info) || fatal_signal.exchange(signal_number) != 0) {
        end_now(signal_number);
    }
}

static void on_quit_signal(int signal_number) {
    trace("signal: quit", signal_number);
    request_quit();
}

static void on_stop_signal(int) {
    trace("signal: stop (SIGTSTP)");
    stop_request = 1;
}

// Called by the library's input thread.
static void on_close_button() {
    trace("close button");
    request_quit();
}

// Xlib's own handler calls exit, whose clean-up then waits for ever on the sound's shutdown.
static int on_display_lost(Display *) {
    trace("display: lost");
    constexpr char line[] = "kill-plovek-bug: the display was closed\n";
    say(line, sizeof line - 1);
    _exit(EXIT_FAILURE);
}

// Restarted system calls keep the library unaware of the signals; every other signal is held
// while a handler runs.
static void catch_signal(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    action.sa_mask = held_signals();
    sigaction(signal_number, &action, nullptr);
}

static void catch_fatal_signal(int signal_number) {
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    action.sa_mask = held_signals();
    sigaction(signal_number, &action, nullptr);
}

void install_quit() {
    for (int s : QUIT_SIGNALS) {
        catch_signal(s, on_quit_signal);
    }
    for (int s : FATAL_SIGNALS) {
        catch_fatal_signal(s);
    }
    catch_signal(SIGTSTP, on_stop_signal);
    XSetIOErrorHandler(on_display_lost);
    set_close_button_callback(on_close_button);
}

// The library's full-screen window holds both while it runs. Its display lock keeps its input
// thread off the connection meanwhile.
static void let_go_of_input() {
    XLOCK();
    XUngrabKeyboard(_xwin.display, CurrentTime);
    XUngrabPointer(_xwin.display, CurrentTime);
    XSync(_xwin.display, False);
    XUNLOCK();
    trace("stop: keyboard and pointer let go");
}

static const char *grab_result(int result) {
    switch (result) {
    case GrabSuccess:
        return "taken";
    case AlreadyGrabbed:
        return "already grabbed by another client";
    case GrabInvalidTime:
        return "invalid time";
    case GrabNotViewable:
        return "window not viewable";
    case GrabFrozen:
        return "frozen by another grab";
    default:
        return "unknown result";
    }
}

// True when every grab the library's window holds is ours again. A grab fails while another
// client holds the keyboard or pointer (a menu, a drag, the desktop's own grab) at that moment.
static bool take_input_back() {
    XLOCK();
    int keyboard = GrabSuccess;
    int pointer = GrabSuccess;
    if (_xwin.keyboard_grabbed) {
        keyboard = XGrabKeyboard(_xwin.display, _xwin.window, False, GrabModeAsync, GrabModeAsync,
                                 CurrentTime);
    }
    if (_xwin.mouse_grabbed) {
        pointer = XGrabPointer(_xwin.display, _xwin.window, False,
                               PointerMotionMask | ButtonPressMask | ButtonReleaseMask,
                               GrabModeAsync, GrabModeAsync, _xwin.window, None, CurrentTime);
    }
    XSync(_xwin.display, False);
    XUNLOCK();
    constexpr const char *NOT_TRIED = "not tried, the window did not hold it";
    trace("grab keyboard", _xwin.keyboard_grabbed ? grab_result(keyboard) : NOT_TRIED);
    trace("grab pointer", _xwin.mouse_grabbed ? grab_result(pointer) : NOT_TRIED);
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}

// Stops by the default action of SIGTSTP, so the shell sees the job stopped as usual.
static void stop_for_a_while() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    bool on_display = _xwin.display != nullptr;
    if (on_display) {
        let_go_of_input();
    }
    trace("stop: stopping");
    raise(SIGTSTP);
    trace("stop: continued");
    input_owed = on_display && !take_input_back();
    catch_signal(SIGTSTP, on_stop_signal);
}

void answer_signals() {
    int signal_number = fatal_signal;
    if (signal_number != 0) {
        allegro_exit();
        die_by(signal_number);
    }
    if (stop_request.exchange(0) != 0) {
        stop_for_a_while();
    } else if (RETRY_GRABS && input_owed && _xwin.display != nullptr) {
        input_owed = !take_input_back();
    }
}
