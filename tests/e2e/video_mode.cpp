// SPDX-License-Identifier: MIT
// Test helper: the screen's video mode as the video-mode extension reports it (xrandr goes on
// reporting the desktop's size while the library's full screen has switched the mode).
//
//   kpb-video-mode                      prints the mode, such as 1920x1080
//   kpb-video-mode --wait WxH SECONDS   waits until the mode is WxH; status 1 when it still
//                                       is not after SECONDS, and the mode it is
//
// Status 2 without a display or the extension.
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string mode_of(Display *display) {
    int dot_clock = 0;
    XF86VidModeModeLine line{};
    if (XF86VidModeGetModeLine(display, DefaultScreen(display), &dot_clock, &line) == 0) {
        return "none";
    }
    if (line.privsize > 0 && line.c_private != nullptr) {
        XFree(line.c_private);
    }
    return std::to_string(line.hdisplay) + "x" + std::to_string(line.vdisplay);
}

} // namespace

int main(int argc, char **argv) {
    const bool wait = argc == 4 && std::strcmp(argv[1], "--wait") == 0;
    Display *display = argc == 1 || wait ? XOpenDisplay(nullptr) : nullptr;
    int event_base = 0;
    int error_base = 0;
    if (display == nullptr || !XF86VidModeQueryExtension(display, &event_base, &error_base)) {
        std::fprintf(stderr, "usage: kpb-video-mode [--wait WxH SECONDS] (with an X display that "
                             "has the video-mode extension)\n");
        return 2;
    }
    std::string mode = mode_of(display);
    if (wait) {
        const auto limit =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
        while (mode != argv[2] && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            mode = mode_of(display);
        }
    }
    std::printf("%s\n", mode.c_str());
    XCloseDisplay(display);
    return wait && mode != argv[2] ? 1 : 0;
}
