// SPDX-License-Identifier: MIT
// Test helper: tells whether another client holds the keyboard or the pointer, by trying to
// grab both from here (and letting go at once).
//
//   kpb-grab-check
//
// Exit status 0 when both could be grabbed (nobody holds them), 1 when either is held by
// another client, 2 without a display.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kpb-grab-check: no X display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime);
    int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    if (pointer != GrabSuccess || keyboard != GrabSuccess) {
        std::printf("held:%s%s\n", pointer != GrabSuccess ? " pointer" : "",
                    keyboard != GrabSuccess ? " keyboard" : "");
        return 1;
    }
    return 0;
}
