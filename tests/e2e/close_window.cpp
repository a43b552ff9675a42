// SPDX-License-Identifier: MIT
// Test helper: asks windows to close the way a window manager's close button does, with a
// WM_DELETE_WINDOW message. Under a bare X server there is no window manager to send one.
//
//   kpb-close-window NAME
//
// Every top-level window called NAME that takes the message gets it. Exit status 0 when at
// least one window was asked, 1 when none was found, 2 without a display or a name.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

bool named(Display *display, Window window, const char *name) {
    char *title = nullptr;
    if (XFetchName(display, window, &title) == 0 || title == nullptr) {
        return false;
    }
    bool same = std::strcmp(title, name) == 0;
    XFree(title);
    return same;
}

bool takes_delete(Display *display, Window window, Atom delete_window) {
    Atom *protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0) {
        return false;
    }
    bool takes = false;
    for (int i = 0; i < count; i++) {
        takes = takes || protocols[i] == delete_window;
    }
    XFree(protocols);
    return takes;
}

void ask_to_close(Display *display, Window window, Atom protocols, Atom delete_window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

} // namespace

int main(int argc, char **argv) {
    Display *display = argc == 2 ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr) {
        std::fprintf(stderr, "usage: kpb-close-window NAME (with an X display)\n");
        return 2;
    }
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    int asked = 0;
    for (unsigned i = 0; i < count; i++) {
        if (named(display, children[i], argv[1]) &&
            takes_delete(display, children[i], delete_window)) {
            ask_to_close(display, children[i], protocols, delete_window);
            asked++;
        }
    }
    XFree(children);
    XCloseDisplay(display);
    return asked > 0 ? 0 : 1;
}
