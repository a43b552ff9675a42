// SPDX-License-Identifier: MIT
// Window name: the title through the library, and as UTF-8 on X11.
#include <allegro.h>
// The library's X11 header, after allegro.h: its display connection and window.
#include <xalleg.h>

#include "platform/window_name.h"

#include <cstring>
#include <initializer_list>

void name_window(const char *utf8_title) {
    set_window_title(utf8_title);
    if (system_driver == nullptr || system_driver->id != SYSTEM_XWINDOWS ||
        _xwin.display == nullptr) {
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
    for (const Window window : {_xwin.wm_window, _xwin.window}) {
        if (window == 0) {
            continue;
        }
        Xutf8SetWMProperties(display, window, utf8_title, utf8_title, nullptr, 0, nullptr, nullptr,
                             nullptr);
        XChangeProperty(display, window, net_wm_name, utf8, 8, PropModeReplace, text, length);
    }
    XFlush(display);
    XUNLOCK();
}
