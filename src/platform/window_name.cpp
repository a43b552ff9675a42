// SPDX-License-Identifier: MIT
// Window: the title, class, icon and focus of the game's window on X11.
#include <allegro.h>
// The library's X11 header, after allegro.h: its display connection and window.
#include <xalleg.h>

#include "platform/window_icon.h"
#include "platform/window_name.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <thread>

// _NET_WM_ICON as Xlib takes 32-bit properties: one long a word.
static unsigned long icon_words[WINDOW_ICON_WORDS];

// How long a new window may take to be shown before the focus is asked for all the same.
constexpr auto WINDOW_SHOWN_LIMIT = std::chrono::seconds(1);
// _NET_ACTIVE_WINDOW's source: a request from the application itself.
constexpr long FROM_APPLICATION = 1;

static bool on_x_display() {
    return system_driver != nullptr && system_driver->id == SYSTEM_XWINDOWS &&
           _xwin.display != nullptr;
}

void name_window_class() {
    if (system_driver != nullptr && system_driver->id == SYSTEM_XWINDOWS) {
        xwin_set_window_name(WINDOW_RES_NAME, WINDOW_RES_CLASS);
    }
}

void name_window(const char *utf8_title) {
    set_window_title(utf8_title);
    if (!on_x_display()) {
        return;
    }
    XLOCK();
    Display *display = _xwin.display;
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto *text = reinterpret_cast<const unsigned char *>(utf8_title);
    const int length = static_cast<int>(std::strlen(utf8_title));
    // The library's top-level window (what a desktop shows in a window) and the one it
    // draws into (what it maps in full screen). WM_NAME in the old encodings (plain text
    // where the title allows it), _NET_WM_NAME in UTF-8.
    // The class too: the library made its top-level window before it was told the class, and
    // only names it anew when it next shows it.
    XClassHint hint{const_cast<char *>(WINDOW_RES_NAME), const_cast<char *>(WINDOW_RES_CLASS)};
    for (const Window window : {_xwin.wm_window, _xwin.window}) {
        if (window == 0) {
            continue;
        }
        Xutf8SetWMProperties(display, window, utf8_title, utf8_title, nullptr, 0, nullptr, nullptr,
                             &hint);
        XChangeProperty(display, window, net_wm_name, utf8, 8, PropModeReplace, text, length);
    }
    XFlush(display);
    XUNLOCK();
}

void show_window_icon() {
    if (!on_x_display() || _xwin.wm_window == 0) {
        return;
    }
    for (size_t i = 0; i < WINDOW_ICON_WORDS; i++) {
        icon_words[i] = window_icon[i];
    }
    XLOCK();
    Display *display = _xwin.display;
    XChangeProperty(display, _xwin.wm_window, XInternAtom(display, "_NET_WM_ICON", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(icon_words),
                    static_cast<int>(WINDOW_ICON_WORDS));
    XFlush(display);
    XUNLOCK();
}

// The words of a 32-bit property of a window, or none; the caller frees them with XFree.
static unsigned long *property_words(Display *display, Window window, Atom property, Atom type,
                                     unsigned long &count) {
    Atom actual = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    count = 0;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format,
                           &count, &after, &data) != Success ||
        actual != type || format != 32) {
        if (data != nullptr) {
            XFree(data);
        }
        count = 0;
        return nullptr;
    }
    return reinterpret_cast<unsigned long *>(data);
}

// The window a running window manager names as its own on the root, and again on itself; a
// manager that has gone leaves only the root's word behind.
static bool manager_runs(Display *display, Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    unsigned long count = 0;
    unsigned long *words = property_words(display, root, check, XA_WINDOW, count);
    if (words == nullptr) {
        return false;
    }
    const Window manager = count == 1 ? words[0] : 0;
    XFree(words);
    words = manager != 0 ? property_words(display, manager, check, XA_WINDOW, count) : nullptr;
    if (words == nullptr) {
        return false;
    }
    const bool same = count == 1 && words[0] == manager;
    XFree(words);
    return same;
}

static bool manager_takes(Display *display, Window root, Atom request) {
    if (!manager_runs(display, root)) {
        return false;
    }
    unsigned long count = 0;
    unsigned long *atoms = property_words(
        display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, count);
    bool takes = false;
    for (unsigned long i = 0; i < count; i++) {
        takes = takes || atoms[i] == request;
    }
    if (atoms != nullptr) {
        XFree(atoms);
    }
    return takes;
}

static bool is_shown(Display *display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// A focus asked for a window that is not (or no longer) shown is refused with an error, which
// Xlib's own handler would end the game for.
static int ignore_error(Display *, XErrorEvent *) {
    return 0;
}

static void ask_manager(Display *display, Window root, Window window, Atom request) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    event.xclient.data.l[0] = FROM_APPLICATION;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

static void set_focus(Display *display, Window window) {
    XErrorHandler before = XSetErrorHandler(ignore_error);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    XSetErrorHandler(before);
}

// The library maps a new window and goes on; the server gives the focus only to a window
// already shown.
static void wait_until_shown(Display *display, Window window) {
    const auto limit = std::chrono::steady_clock::now() + WINDOW_SHOWN_LIMIT;
    for (;;) {
        XLOCK();
        const bool shown = is_shown(display, window);
        XUNLOCK();
        if (shown || std::chrono::steady_clock::now() > limit) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void focus_window() {
    if (!on_x_display() || _xwin.wm_window == 0) {
        return;
    }
    Display *display = _xwin.display;
    const Window window = _xwin.wm_window;
    wait_until_shown(display, window);
    XLOCK();
    const Window root = RootWindow(display, _xwin.screen);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (manager_takes(display, root, active)) {
        ask_manager(display, root, window, active);
        XFlush(display);
    } else {
        set_focus(display, window);
    }
    XUNLOCK();
}

// The window itself, or one inside it.
static bool is_ours(Display *display, Window window) {
    while (window != 0) {
        if (window == _xwin.wm_window || window == _xwin.window) {
            return true;
        }
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        window = parent == root ? 0 : parent;
    }
    return false;
}

bool window_has_focus() {
    if (!on_x_display() || _xwin.wm_window == 0) {
        return false;
    }
    Display *display = _xwin.display;
    XLOCK();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == PointerRoot) {
        Window root = 0;
        int x = 0;
        int y = 0;
        int wx = 0;
        int wy = 0;
        unsigned mask = 0;
        XQueryPointer(display, RootWindow(display, _xwin.screen), &root, &focus, &x, &y, &wx, &wy,
                      &mask);
    }
    const bool ours = focus != None && is_ours(display, focus);
    XUNLOCK();
    return ours;
}

// _NET_WM_STATE's requests: take a state off, or put it on.
constexpr long STATE_REMOVE = 0;
constexpr long STATE_ADD = 1;
// How long the keyboard and pointer are tried for when another client holds them.
constexpr auto INPUT_HELD_LIMIT = std::chrono::seconds(1);

static Atom atom(Display *display, const char *name) {
    return XInternAtom(display, name, False);
}

void mark_full_screen(bool full) {
    if (!on_x_display() || _xwin.wm_window == 0) {
        return;
    }
    XLOCK();
    Display *display = _xwin.display;
    const Window window = _xwin.wm_window;
    const Atom state = atom(display, "_NET_WM_STATE");
    if (full) {
        const unsigned long words[] = {atom(display, "_NET_WM_STATE_FULLSCREEN")};
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(words), 1);
        // Where no manager places it, the window lies where it was made or last moved.
        if (!manager_runs(display, RootWindow(display, _xwin.screen))) {
            XMoveWindow(display, window, 0, 0);
        }
    } else {
        XDeleteProperty(display, window, state);
    }
    XFlush(display);
    XUNLOCK();
}

void ask_full_screen(bool full) {
    if (!on_x_display() || _xwin.wm_window == 0) {
        return;
    }
    XLOCK();
    Display *display = _xwin.display;
    const Window root = RootWindow(display, _xwin.screen);
    const Atom full_screen = atom(display, "_NET_WM_STATE_FULLSCREEN");
    if (manager_takes(display, root, full_screen)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = _xwin.wm_window;
        event.xclient.message_type = atom(display, "_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = full ? STATE_ADD : STATE_REMOVE;
        event.xclient.data.l[1] = static_cast<long>(full_screen);
        event.xclient.data.l[3] = FROM_APPLICATION;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
    }
    XUNLOCK();
}

// Both grabs on the window the library draws into, the pointer confined to it; the library's
// flags say it holds them, so that it lets go of them at its next change of mode, and a stop
// and `fg` take them back (platform/quit.h).
static bool grab_both(Display *display) {
    const Window window = _xwin.window;
    const bool keys = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync,
                                    CurrentTime) == GrabSuccess;
    const bool pointer =
        XGrabPointer(display, window, False,
                     PointerMotionMask | ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                     GrabModeAsync, window, None, CurrentTime) == GrabSuccess;
    _xwin.keyboard_grabbed = 1;
    _xwin.mouse_grabbed = 1;
    XSync(display, False);
    return keys && pointer;
}

bool hold_input() {
    if (!on_x_display() || _xwin.window == 0) {
        return false;
    }
    const auto limit = std::chrono::steady_clock::now() + INPUT_HELD_LIMIT;
    for (;;) {
        XLOCK();
        const bool held = grab_both(_xwin.display);
        XUNLOCK();
        if (held || std::chrono::steady_clock::now() > limit) {
            return held;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
