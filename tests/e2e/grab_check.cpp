// SPDX-License-Identifier: MIT
// Test helper: tells whether another client holds the keyboard or the pointer, by trying to
// grab both from here (and letting go at once); or holds both itself for a while.
//
//   kpb-grab-check
//   kpb-grab-check --hold    holds both, says "held", and lets go when its input ends
//
// Exit status 0 when both could be grabbed (nobody holds them), 1 when either is held by
// another client, 2 without a display.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

// Both grabbed on the root window: what each got.
struct Grabs {
    int pointer;
    int keyboard;
};

static Grabs grab_both(Display *display) {
    Window root = DefaultRootWindow(display);
    Grabs grabs{};
    grabs.pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                 GrabModeAsync, None, None, CurrentTime);
    grabs.keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    return grabs;
}

// Until standard input ends (the test closes its end of a pipe).
static void hold_until_told() {
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
}

int main(int argc, char **argv) {
    const bool hold = argc == 2 && std::strcmp(argv[1], "--hold") == 0;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kpb-grab-check: no X display\n");
        return 2;
    }
    const Grabs grabs = grab_both(display);
    const bool free = grabs.pointer == GrabSuccess && grabs.keyboard == GrabSuccess;
    if (hold && free) {
        hold_until_told();
    }
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    if (!free) {
        std::printf("held:%s%s\n", grabs.pointer != GrabSuccess ? " pointer" : "",
                    grabs.keyboard != GrabSuccess ? " keyboard" : "");
        return 1;
    }
    return 0;
}
