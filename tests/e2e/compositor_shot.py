# SPDX-License-Identifier: MIT
"""Test helper: a Wayland compositor's own picture of its output, as a PNG file.

    compositor_shot.py kwin FILE     KWin's ScreenShot2 interface (KWin started with
                                     KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1)
    compositor_shot.py mutter FILE   one frame of mutter's ScreenCast of its monitor, through
                                     PipeWire (gst-launch-1.0 pipewiresrc)

Both talk to the compositor on the session bus that DBUS_SESSION_BUS_ADDRESS names. Status 0
with the picture written, 1 with a line on standard error otherwise.
"""
import os
import subprocess
import sys

import dbus

WIDTH, HEIGHT = 1920, 1080
# How long the compositor may take to start its screencast, on a loaded machine.
STREAM_SECONDS = 30


def kwin(path):
    bus = dbus.SessionBus()
    shots = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                           "org.kde.KWin.ScreenShot2")
    read_end, write_end = os.pipe()
    answer = shots.CaptureArea(0, 0, WIDTH, HEIGHT, {"native-resolution": True},
                               dbus.types.UnixFd(write_end))
    os.close(write_end)
    chunks = []
    while True:
        chunk = os.read(read_end, 1 << 20)
        if not chunk:
            break
        chunks.append(chunk)
    width, height = int(answer["width"]), int(answer["height"])
    stride = int(answer["stride"])
    raw = b"".join(chunks)
    if stride != 4 * width or len(raw) != stride * height:
        sys.exit("kwin: a picture of %dx%d, stride %d, %d bytes" % (width, height, stride, len(raw)))
    # QImage's 32-bit formats, as little-endian bytes: blue, green, red, alpha.
    subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "bgra:-",
                    "-alpha", "off", path], input=raw, check=True)


def mutter(path):
    import dbus.mainloop.glib
    from gi.repository import GLib

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = "org.gnome.Mutter.ScreenCast"
    cast = bus.get_object(name, "/org/gnome/Mutter/ScreenCast")
    session = bus.get_object(name, cast.CreateSession({}, dbus_interface=name))
    stream = bus.get_object(name, session.RecordMonitor("", {}, dbus_interface=name + ".Session"))
    loop = GLib.MainLoop()
    nodes = []

    def added(node):
        nodes.append(int(node))
        loop.quit()

    stream.connect_to_signal("PipeWireStreamAdded", added, dbus_interface=name + ".Stream")
    session.Start(dbus_interface=name + ".Session")
    GLib.timeout_add_seconds(STREAM_SECONDS, loop.quit)
    loop.run()
    if not nodes:
        sys.exit("mutter: no PipeWire stream after %d s" % STREAM_SECONDS)
    try:
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % nodes[0],
                        "num-buffers=1", "!", "videoconvert", "!", "pngenc", "!", "filesink",
                        "location=" + path], check=True, timeout=STREAM_SECONDS)
    finally:
        session.Stop(dbus_interface=name + ".Session")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("kwin", "mutter"):
        sys.exit("usage: compositor_shot.py kwin|mutter FILE")
    {"kwin": kwin, "mutter": mutter}[sys.argv[1]](sys.argv[2])
