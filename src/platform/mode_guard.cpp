// SPDX-License-Identifier: MIT
// Mode guard: a process that puts the desktop's video mode back after the game.
#include "platform/mode_guard.h"

#include "platform/trace.h"

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One end of a pipe and the other.
constexpr int READ_END = 0;
constexpr int WRITE_END = 1;
constexpr char READY = 'r';
// Where the kernel cannot close a range, the descriptors up to this one are closed one by one.
constexpr unsigned HIGHEST_DESCRIPTOR = 65535;

// Neither Ctrl-C, Ctrl-Z nor the terminal's hang-up stop the guard before its work: they are
// meant for the game, and the game may be gone by them.
void ignore_the_terminal() {
    for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) {
        std::signal(s, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Every descriptor from `first` to `last` closed: in one call where the kernel has it.
void close_between(unsigned first, unsigned last) {
    if (first > last || close_range(first, last, 0) == 0) {
        return;
    }
    const unsigned highest = last < HIGHEST_DESCRIPTOR ? last : HIGHEST_DESCRIPTOR;
    for (unsigned fd = first; fd <= highest; fd++) {
        close(static_cast<int>(fd));
    }
}

// Only the two pipe ends are the guard's: every other descriptor (the game's files, its
// standard output that a reader waits to see closed) is let go, and the standard three point
// at /dev/null.
void keep_only(int end, int ready) {
    const auto low = static_cast<unsigned>(end < ready ? end : ready);
    const auto high = static_cast<unsigned>(end < ready ? ready : end);
    if (low > 0) {
        close_between(0, low - 1);
    }
    close_between(low + 1, high - 1);
    close_between(high + 1, ~0U);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fd != null) {
            dup2(null, fd);
        }
    }
    if (null > STDERR_FILENO) {
        close(null);
    }
}

// A display that goes away takes the mode with it: nothing left to do.
int on_display_gone(Display *) {
    _exit(EXIT_SUCCESS);
}

struct video_mode {
    int dot_clock;
    XF86VidModeModeLine line;
};

bool read_mode(Display *display, video_mode &mode) {
    return XF86VidModeGetModeLine(display, DefaultScreen(display), &mode.dot_clock, &mode.line) !=
           0;
}

// The same timing: the private data the driver may attach is not compared.
bool same_mode(const video_mode &a, const video_mode &b) {
    const XF86VidModeModeLine &x = a.line;
    const XF86VidModeModeLine &y = b.line;
    return a.dot_clock == b.dot_clock && x.hdisplay == y.hdisplay && x.hsyncstart == y.hsyncstart &&
           x.hsyncend == y.hsyncend && x.htotal == y.htotal && x.vdisplay == y.vdisplay &&
           x.vsyncstart == y.vsyncstart && x.vsyncend == y.vsyncend && x.vtotal == y.vtotal &&
           x.flags == y.flags;
}

video_mode mode_of(const XF86VidModeModeInfo &info) {
    video_mode mode{};
    mode.dot_clock = static_cast<int>(info.dotclock);
    mode.line.hdisplay = info.hdisplay;
    mode.line.hsyncstart = info.hsyncstart;
    mode.line.hsyncend = info.hsyncend;
    mode.line.htotal = info.htotal;
    mode.line.vdisplay = info.vdisplay;
    mode.line.vsyncstart = info.vsyncstart;
    mode.line.vsyncend = info.vsyncend;
    mode.line.vtotal = info.vtotal;
    mode.line.flags = info.flags;
    return mode;
}

// The desktop's mode, found among the screen's modes by its timing, switched to, with the
// view at the top left where the game's mode may have left it elsewhere.
void put_back(Display *display, const video_mode &desktop) {
    const int screen = DefaultScreen(display);
    video_mode now{};
    if (!read_mode(display, now) || same_mode(now, desktop)) {
        return;
    }
    int count = 0;
    XF86VidModeModeInfo **modes = nullptr;
    if (XF86VidModeGetAllModeLines(display, screen, &count, &modes) == 0) {
        return;
    }
    for (int i = 0; i < count; i++) {
        if (same_mode(mode_of(*modes[i]), desktop)) {
            XF86VidModeSwitchToMode(display, screen, modes[i]);
            XF86VidModeSetViewPort(display, screen, 0, 0);
            break;
        }
    }
    XSync(display, False);
    XFree(modes);
}

void wait_for_the_end(int end) {
    char byte = 0;
    for (;;) {
        const ssize_t got = read(end, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) {
            return;
        }
    }
}

// The guard's whole life: note the mode, say so, wait for the game's end, put the mode back.
// Without the video-mode extension there is nothing to put back, but the connection stays
// open all the same until the game's end: an X server whose last client leaves starts afresh,
// and would refuse the game's own connection, just being made, while it does.
[[noreturn]] void guard(int end, int ready) {
    prctl(PR_SET_NAME, "kpb-mode-guard");
    ignore_the_terminal();
    keep_only(end, ready);
    XSetIOErrorHandler(on_display_gone);
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        _exit(EXIT_SUCCESS);
    }
    int event_base = 0;
    int error_base = 0;
    video_mode desktop{};
    const bool modes =
        XF86VidModeQueryExtension(display, &event_base, &error_base) && read_mode(display, desktop);
    // The mode line's private data is not compared and not needed.
    if (desktop.line.privsize > 0 && desktop.line.c_private != nullptr) {
        XFree(desktop.line.c_private);
        desktop.line.c_private = nullptr;
    }
    const char said = READY;
    if (write(ready, &said, 1) != 1) {
        _exit(EXIT_SUCCESS);
    }
    close(ready);
    wait_for_the_end(end);
    if (modes) {
        put_back(display, desktop);
    }
    XCloseDisplay(display);
    _exit(EXIT_SUCCESS);
}

} // namespace

// Twice forked: the guard is no child of the game's, which never waits for it, and it leaves
// the game's session, so a signal to the game's process group does not reach it.
void start_mode_guard() {
    int end[2];
    int ready[2];
    if (pipe2(end, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(ready, O_CLOEXEC) != 0) {
        close(end[READ_END]);
        close(end[WRITE_END]);
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        if (fork() == 0) {
            guard(end[READ_END], ready[WRITE_END]);
        }
        _exit(EXIT_SUCCESS);
    }
    close(end[READ_END]);
    close(ready[WRITE_END]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
        char said = 0;
        while (read(ready[READ_END], &said, 1) < 0 && errno == EINTR) {
        }
    }
    close(ready[READ_END]);
    trace("start: mode guard", child > 0 ? "ready" : "not started");
    // The game keeps end[WRITE_END] open to its last instant; nothing is ever written to it.
    if (child < 0) {
        close(end[WRITE_END]);
    }
}
