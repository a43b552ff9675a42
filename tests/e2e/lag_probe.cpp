// SPDX-License-Identifier: MIT
// Test helper: the time from a pointer move to the crosshair drawn there on the screen.
//
//   kpb-lag-probe MOVES
//
// Moves the pointer MOVES times between two places in the middle of the field; after each
// move it reads the screen around the new place, a small area at a time and as fast as the
// server answers, until the crosshair's white arms show there. Prints one line per move
// ("lag <ms>", or "missed" when a bug's picture took the crosshair's place or nothing came
// within half a second), then "median <ms>" over the moves seen. Exit status 0 when at least
// half the moves were seen, 1 otherwise, 2 without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// The plain crosshair: white arms from 4 to 13 pixels left and right of the aiming point.
constexpr int ARM_INNER = 4;
constexpr int ARM_OUTER = 13;
constexpr int ARM_PIXELS = 2 * (ARM_OUTER - ARM_INNER + 1);
constexpr int WHITE_ABOVE = 200; // every channel, 8 bits
constexpr double GIVE_UP_MS = 500;
constexpr int PLACES[2][2] = {{200, 240}, {440, 240}};

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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

void rest_ms(long ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

// Milliseconds from the move to the crosshair seen there; negative when never seen.
double one_move(Display *display, Window root, int to) {
    int x = PLACES[to][0];
    int y = PLACES[to][1];
    XWarpPointer(display, None, root, 0, 0, 0, 0, x, y);
    XSync(display, False);
    double start = now_ms();
    while (now_ms() - start < GIVE_UP_MS) {
        if (crosshair_at(display, root, x, y)) {
            return now_ms() - start;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    int moves = argc > 1 ? std::atoi(argv[1]) : 0;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr || moves <= 0) {
        std::fprintf(stderr, "usage: kpb-lag-probe MOVES (under an X display)\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    std::vector<double> seen;
    for (int i = 0; i < moves; i++) {
        // A pause of its own length each time, so the moves fall on every part of a frame.
        rest_ms(150 + 7 * i % 40);
        double lag = one_move(display, root, i % 2);
        if (lag < 0) {
            std::printf("missed\n");
            continue;
        }
        std::printf("lag %.1f\n", lag);
        seen.push_back(lag);
    }
    XCloseDisplay(display);
    if (seen.empty()) {
        std::printf("median none\n");
        return 1;
    }
    std::sort(seen.begin(), seen.end());
    std::printf("median %.1f\n", seen[seen.size() / 2]);
    return 2 * seen.size() >= static_cast<size_t>(moves) ? 0 : 1;
}
