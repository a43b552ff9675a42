// SPDX-License-Identifier: MIT
// The latency benchmark's hand: input sent as a device's would be (XTest), each moment noted
// on the monotonic clock, the clock of the game's probes and of the sound recorder.
//
//   kpb-latency-probe screen COUNT OUT    pointer moves, each watched for on the screen
//   kpb-latency-probe click COUNT OUT     left clicks (shots), a right click after every nine
//
// screen: moves the pointer COUNT times between two places in the middle of the field; after
// each move it reads the screen back around the new place, a small area at a time and as fast
// as the server answers, until the crosshair's white arms show there. OUT gets one line a
// move: "move <sent ms> <seen ms> <x> <y>", the seen moment -1 when a bug's picture took the
// crosshair's place or nothing came within half a second.
// click: presses the left button, holds it across a frame, lets it go; OUT gets "click <ms>"
// for each release, the moment the game's rules start from (a shot fires on the release).
// After every nine shots a right click reloads ("reload <ms>").
// Each event waits a pause of its own length before it, so that the events fall on every part
// of a 40 ms frame. Exit status 0, 1 when fewer than half the moves were seen, 2 on bad use.
//
// XTest is found at run time (libXtst.so.6, which xdotool brings), so building needs nothing
// beyond Xlib's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The plain crosshair: white arms from 4 to 13 pixels left and right of the aiming point.
constexpr int ARM_INNER = 4;
constexpr int ARM_OUTER = 13;
constexpr int ARM_PIXELS = 2 * (ARM_OUTER - ARM_INNER + 1);
constexpr int WHITE_ABOVE = 200; // every channel, 8 bits
constexpr double GIVE_UP_MS = 500;
constexpr int PLACES[2][2] = {{200, 240}, {440, 240}};
// A press held this long spans the start of at least one 40 ms frame, however it falls.
constexpr long HOLD_MS = 70;
constexpr long MOVE_PAUSE_MS = 150;
// The longest of the game's shots lasts about 0.3 s: clicks apart by more are heard one by one.
constexpr long CLICK_PAUSE_MS = 380;
constexpr int SHOTS_PER_RELOAD = 9;
constexpr unsigned LEFT = 1;
constexpr unsigned RIGHT = 3;

using motion_call = int (*)(Display *, int, int, int, unsigned long);
using button_call = int (*)(Display *, unsigned, int, unsigned long);

struct xtest {
    motion_call motion;
    button_call button;
};

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void rest_ms(long ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

bool load_xtest(xtest *x) {
    void *library = dlopen("libXtst.so.6", RTLD_NOW);
    if (library == nullptr) {
        return false;
    }
    x->motion = reinterpret_cast<motion_call>(dlsym(library, "XTestFakeMotionEvent"));
    x->button = reinterpret_cast<button_call>(dlsym(library, "XTestFakeButtonEvent"));
    return x->motion != nullptr && x->button != nullptr;
}

// Whether most of the arms' pixels on the aiming row around (x, y) are white.
bool crosshair_at(Display *display, Window root, int x, int y) {
    XImage *row =
        XGetImage(display, root, x - ARM_OUTER, y, 2 * ARM_OUTER + 1, 1, AllPlanes, ZPixmap);
    if (row == nullptr) {
        return false;
    }
    int white = 0;
    for (int dx = -ARM_OUTER; dx <= ARM_OUTER; dx++) {
        if (std::abs(dx) < ARM_INNER) {
            continue;
        }
        unsigned long p = XGetPixel(row, dx + ARM_OUTER, 0);
        bool bright = ((p >> 16) & 0xff) > WHITE_ABOVE && ((p >> 8) & 0xff) > WHITE_ABOVE &&
                      (p & 0xff) > WHITE_ABOVE;
        white += bright ? 1 : 0;
    }
    XDestroyImage(row);
    return white >= ARM_PIXELS * 3 / 4;
}

// The event is on its way to the server once flushed; the server queues it for the game at
// once, as it would a device's.
int moves(Display *display, const xtest &x, int count, std::FILE *out) {
    Window root = DefaultRootWindow(display);
    int seen = 0;
    for (int i = 0; i < count; i++) {
        rest_ms(MOVE_PAUSE_MS + 7 * i % 40);
        const int px = PLACES[i % 2][0];
        const int py = PLACES[i % 2][1];
        x.motion(display, -1, px, py, CurrentTime);
        XFlush(display);
        const double sent = now_ms();
        double at = -1;
        while (now_ms() - sent < GIVE_UP_MS) {
            if (crosshair_at(display, root, px, py)) {
                at = now_ms();
                break;
            }
        }
        seen += at >= 0 ? 1 : 0;
        std::fprintf(out, "move %.3f %.3f %d %d\n", sent, at, px, py);
    }
    return 2 * seen >= count ? 0 : 1;
}

void press_and_release(Display *display, const xtest &x, unsigned button, const char *name,
                       std::FILE *out) {
    x.button(display, button, True, CurrentTime);
    XFlush(display);
    rest_ms(HOLD_MS);
    x.button(display, button, False, CurrentTime);
    XFlush(display);
    std::fprintf(out, "%s %.3f\n", name, now_ms());
}

int clicks(Display *display, const xtest &x, int count, std::FILE *out) {
    for (int i = 0; i < count; i++) {
        rest_ms(CLICK_PAUSE_MS + 7 * i % 40);
        press_and_release(display, x, LEFT, "click", out);
        if ((i + 1) % SHOTS_PER_RELOAD == 0) {
            rest_ms(CLICK_PAUSE_MS);
            press_and_release(display, x, RIGHT, "reload", out);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const bool screen = argc == 4 && std::strcmp(argv[1], "screen") == 0;
    const bool click = argc == 4 && std::strcmp(argv[1], "click") == 0;
    const int count = argc == 4 ? std::atoi(argv[2]) : 0;
    if ((!screen && !click) || count <= 0) {
        std::fprintf(stderr, "usage: kpb-latency-probe screen|click COUNT OUT\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    xtest x{};
    if (display == nullptr || !load_xtest(&x)) {
        std::fprintf(stderr, "kpb-latency-probe: needs an X display and libXtst.so.6\n");
        return 2;
    }
    std::FILE *out = std::fopen(argv[3], "w");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 2;
    }
    std::setvbuf(out, nullptr, _IOLBF, 0);
    const int status = screen ? moves(display, x, count, out) : clicks(display, x, count, out);
    std::fclose(out);
    XCloseDisplay(display);
    return status;
}
