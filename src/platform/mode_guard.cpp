// SPDX-License-Identifier: MIT
// Mode guard: a process that puts the desktop's video mode back after the game.
#include "platform/mode_guard.h"

#include "platform/trace.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One end of a pipe and the other.
constexpr int READ_END = 0;
constexpr int WRITE_END = 1;
constexpr char READY = 'r';
// Where the kernel cannot close a range, the descriptors up to this one are closed one by one.
constexpr unsigned HIGHEST_DESCRIPTOR = 65535;
// The root window's note shared by every guard of ours on the display: the desktop's mode as
// the first of them found it, then the guards' own windows, one word each.
constexpr const char *NOTE_PROPERTY = "_KILL_PLOVEK_BUG_DESKTOP_MODE";
constexpr int MODE_WORDS = 10;
// More games at once than anyone plays on one display.
constexpr int MAX_GUARDS = 64;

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

// close_range(2) through glibc's wrapper (from 2.34 on), else the raw system call by the
// kernel headers' number (Debian 11's glibc 2.31 names no SYS_close_range, its 5.10 headers
// have __NR_close_range); -1 where the headers know neither, and the caller closes one by one.
int close_range_of_kernel([[maybe_unused]] unsigned first, [[maybe_unused]] unsigned last) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return close_range(first, last, 0);
#elif defined(__NR_close_range)
    return static_cast<int>(syscall(__NR_close_range, first, last, 0U));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Every descriptor from `first` to `last` closed: in one call where the kernel has it.
void close_between(unsigned first, unsigned last) {
    if (first > last || close_range_of_kernel(first, last) == 0) {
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

// A request refused (a guard's window gone between the note's reading and a look at it, a mode
// refused) changes nothing the guard could mend; Xlib's own handler would end it.
int on_x_error(Display *, XErrorEvent *) {
    return 0;
}

struct video_mode {
    int dot_clock;
    XF86VidModeModeLine line;
};

// The mode line's private data, which the driver may attach, is not compared and not needed.
bool read_mode(Display *display, video_mode &mode) {
    if (XF86VidModeGetModeLine(display, DefaultScreen(display), &mode.dot_clock, &mode.line) == 0) {
        return false;
    }
    if (mode.line.privsize > 0 && mode.line.c_private != nullptr) {
        XFree(mode.line.c_private);
    }
    mode.line.privsize = 0;
    mode.line.c_private = nullptr;
    return true;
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

// The note's words: the mode's timing, then the windows of the guards that watch a game.
struct shared_note {
    video_mode desktop;
    Window guards[MAX_GUARDS];
    int count;
};

void mode_to_words(const video_mode &mode, unsigned long *words) {
    const XF86VidModeModeLine &m = mode.line;
    const long values[MODE_WORDS] = {
        mode.dot_clock, m.hdisplay,   m.hsyncstart, m.hsyncend, m.htotal,
        m.vdisplay,     m.vsyncstart, m.vsyncend,   m.vtotal,   static_cast<long>(m.flags)};
    for (int i = 0; i < MODE_WORDS; i++) {
        words[i] = static_cast<unsigned long>(values[i]);
    }
}

video_mode mode_from_words(const unsigned long *words) {
    auto word = [words](int i) { return static_cast<int>(words[i]); };
    video_mode mode{};
    mode.dot_clock = word(0);
    XF86VidModeModeLine &m = mode.line;
    m.hdisplay = static_cast<unsigned short>(word(1));
    m.hsyncstart = static_cast<unsigned short>(word(2));
    m.hsyncend = static_cast<unsigned short>(word(3));
    m.htotal = static_cast<unsigned short>(word(4));
    m.vdisplay = static_cast<unsigned short>(word(5));
    m.vsyncstart = static_cast<unsigned short>(word(6));
    m.vsyncend = static_cast<unsigned short>(word(7));
    m.vtotal = static_cast<unsigned short>(word(8));
    m.flags = static_cast<unsigned>(word(9));
    return mode;
}

// A guard's window goes with its connection, however the guard ended: only a window that
// still exists counts. The guard's errors are all ignored (on_x_error).
bool window_exists(Display *display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

// The note as the root window holds it, with the guards that have gone left out; count 0
// when there is no note or no guard of it is left.
shared_note read_note(Display *display, Atom property) {
    shared_note note{};
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0,
                           MODE_WORDS + MAX_GUARDS, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count >= MODE_WORDS) {
        const auto *words = reinterpret_cast<const unsigned long *>(data);
        note.desktop = mode_from_words(words);
        for (unsigned long i = MODE_WORDS; i < count && note.count < MAX_GUARDS; i++) {
            if (window_exists(display, words[i])) {
                note.guards[note.count++] = words[i];
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return note;
}

// The note written back, or taken off the root when no guard is left.
void write_note(Display *display, Atom property, const shared_note &note) {
    const Window root = DefaultRootWindow(display);
    if (note.count == 0) {
        XDeleteProperty(display, root, property);
        return;
    }
    unsigned long words[MODE_WORDS + MAX_GUARDS];
    mode_to_words(note.desktop, words);
    for (int i = 0; i < note.count; i++) {
        words[MODE_WORDS + i] = note.guards[i];
    }
    XChangeProperty(display, root, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(words), MODE_WORDS + note.count);
}

// The desktop's mode, and this guard counted among those watching a game: the mode noted by
// the first guard of ours still watching one, for that game may have switched the mode since;
// where none is left, the mode as it is now. The server is held meanwhile, so two guards
// starting at once cannot both take themselves for the first.
bool join_note(Display *display, Atom property, Window own, video_mode &desktop) {
    XGrabServer(display);
    shared_note note = read_note(display, property);
    bool known = true;
    if (note.count == 0) {
        known = read_mode(display, note.desktop);
    }
    if (known && note.count < MAX_GUARDS) {
        note.guards[note.count++] = own;
        write_note(display, property, note);
    }
    XUngrabServer(display);
    XSync(display, False);
    desktop = note.desktop;
    return known;
}

// This guard taken out of the note; true when it was the last guard of ours, which alone puts
// the desktop's mode back: a game still running may be in its own 640x480.
bool leave_note(Display *display, Atom property, Window own) {
    shared_note note = read_note(display, property);
    int kept = 0;
    for (int i = 0; i < note.count; i++) {
        if (note.guards[i] != own) {
            note.guards[kept++] = note.guards[i];
        }
    }
    note.count = kept;
    write_note(display, property, note);
    return kept == 0;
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
    XSetErrorHandler(on_x_error);
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        _exit(EXIT_SUCCESS);
    }
    int event_base = 0;
    int error_base = 0;
    const Window root = DefaultRootWindow(display);
    // Its own window, gone with its connection, stands for it in the note.
    const Window own = XCreateWindow(display, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, 0, nullptr);
    const Atom property = XInternAtom(display, NOTE_PROPERTY, False);
    video_mode desktop{};
    const bool modes = XF86VidModeQueryExtension(display, &event_base, &error_base) &&
                       join_note(display, property, own, desktop);
    const char said = READY;
    if (write(ready, &said, 1) != 1) {
        _exit(EXIT_SUCCESS);
    }
    close(ready);
    wait_for_the_end(end);
    if (modes) {
        XGrabServer(display);
        if (leave_note(display, property, own)) {
            put_back(display, desktop);
        }
        XUngrabServer(display);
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
