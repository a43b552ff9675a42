# SPDX-License-Identifier: MIT
# Helpers of the desktop scripts: real display servers and desktop parts, each started by the
# script itself on a display number the server picks (-displayfd), never guessed. A script
# sources this first, starts what it needs (setting DISPLAY), then sources lib.sh:
#   source "$(dirname "$0")/desktop_lib.sh"
#   start_xvfb 1920x1080 && start_openbox
#   game_on_desktop "$@"
# A part that is not installed, or cannot start here, skips the script (status 77) with a note.

SERVER_DIR=$(mktemp -d /tmp/kpb-desktop.XXXXXX)
SERVER_PIDS=()
# Generous: the machine may be loaded, and nothing here waits longer than what it watches.
SERVER_START_SECONDS=30

skip() {
    echo "SKIP: $*"
    stop_servers
    exit 77
}

# game_on_desktop game data: lib.sh on the display started here, with the servers stopped after
# the game when the script ends.
game_on_desktop() {
    source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@" || exit 1
    trap 'cleanup; stop_servers' EXIT
}

stop_servers() {
    local i
    for ((i = ${#SERVER_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${SERVER_PIDS[i]}" 2>/dev/null
    done
    for ((i = ${#SERVER_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${SERVER_PIDS[i]}" 2>/dev/null
    done
    SERVER_PIDS=()
    rm -rf "$SERVER_DIR"
}

# needs command package...: skips unless every command is installed.
needs() {
    local c
    for c in "$@"; do
        command -v "$c" >/dev/null || skip "$c is not installed (scripts/install-deps.sh installs it)"
    done
}

# wait_until seconds what command...: runs the command every 0.1 s until it succeeds; fails
# naming what it waited for when it never does.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local limit=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$limit" ] || {
            echo "FAIL: waited ${seconds} s for $what" >&2
            exit 1
        }
        sleep 0.1
    done
}

# The display number a server wrote into the file, once it is there.
display_from() {
    local limit=$((SECONDS + SERVER_START_SECONDS))
    while [ ! -s "$1" ]; do
        kill -0 "$2" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$limit" ] || return 1
        sleep 0.1
    done
    echo ":$(head -1 "$1")"
}

# start_xvfb WxH: a virtual screen of that size.
start_xvfb() {
    needs Xvfb
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$SERVER_DIR/xvfb.display" \
        >"$SERVER_DIR/xvfb.log" 2>&1 &
    SERVER_PIDS+=($!)
    DISPLAY=$(display_from "$SERVER_DIR/xvfb.display" $!) || skip "Xvfb did not start"
    export DISPLAY
}

# The dummy video driver with a desktop of 1920x1080 and the game's 640x480, no input devices
# but the server's own (xdotool's XTEST reaches the game through them).
write_xorg_config() {
    cat >"$1" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
    Option "AllowMouseOpenFail" "true"
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-200.0
    VertRefresh 5.0-200.0
    Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
    Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1920x1080" "640x480"
        Virtual 1920 1080
    EndSubSection
EndSection
EOF
}

# start_xorg_dummy: a real X server whose modes really change, starting in 1920x1080.
start_xorg_dummy() {
    needs Xorg
    ls /usr/lib/xorg/modules/drivers/dummy_drv.so >/dev/null 2>&1 ||
        skip "the dummy video driver is not installed (xserver-xorg-video-dummy)"
    write_xorg_config "$SERVER_DIR/xorg.conf"
    Xorg -displayfd 3 -config "$SERVER_DIR/xorg.conf" -logfile "$SERVER_DIR/xorg.log" \
        -nolisten tcp -noreset -novtswitch -sharevts -br 3>"$SERVER_DIR/xorg.display" \
        >"$SERVER_DIR/xorg.out" 2>&1 &
    SERVER_PIDS+=($!)
    DISPLAY=$(display_from "$SERVER_DIR/xorg.display" $!) ||
        skip "Xorg could not start here: $(grep -m1 '(EE)' "$SERVER_DIR/xorg.log" "$SERVER_DIR/xorg.out" 2>/dev/null)"
    export DISPLAY
}

# The window manager's check window on the root: it runs and has set itself up.
manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# start_openbox: a window manager on the display, with its own empty configuration folder.
start_openbox() {
    needs openbox xprop
    mkdir -p "$SERVER_DIR/home"
    HOME="$SERVER_DIR/home" XDG_CONFIG_HOME="$SERVER_DIR/home" openbox --sm-disable \
        >"$SERVER_DIR/openbox.log" 2>&1 &
    SERVER_PIDS+=($!)
    wait_until "$SERVER_START_SECONDS" "openbox to manage the screen" manager_runs
}

# start_weston: a headless Wayland compositor with XWayland; DISPLAY is XWayland's, which the
# compositor's log names once it listens. It draws with its software renderer (the headless
# default draws nothing) and lets its own screenshot client in (--debug): weston_shot.
start_weston() {
    needs weston Xwayland xprop
    mkdir -m 700 "$SERVER_DIR/runtime"
    XDG_RUNTIME_DIR="$SERVER_DIR/runtime" weston --backend=headless-backend.so --use-pixman \
        --debug --xwayland \
        --socket=kpb-wayland --width=1920 --height=1080 --idle-time=0 \
        --log="$SERVER_DIR/weston.log" >"$SERVER_DIR/weston.out" 2>&1 &
    SERVER_PIDS+=($!)
    local limit=$((SECONDS + SERVER_START_SECONDS)) number=""
    while [ -z "$number" ]; do
        kill -0 "${SERVER_PIDS[-1]}" 2>/dev/null || skip "weston did not start: $(tail -3 "$SERVER_DIR/weston.log" 2>/dev/null)"
        [ "$SECONDS" -lt "$limit" ] || skip "weston's XWayland never listened"
        number=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$SERVER_DIR/weston.log" 2>/dev/null)
        sleep 0.1
    done
    export DISPLAY=$number
    # XWayland starts on the first client; its window manager then sets itself up.
    wait_until "$SERVER_START_SECONDS" "XWayland and weston's window manager" manager_runs
}

# The compositors' own pictures are taken over D-Bus by a small helper, run by the system's
# Python, which has Debian's D-Bus and GLib bindings (python3-dbus, python3-gi).
COMPOSITOR_SHOT="$(dirname "${BASH_SOURCE[0]}")/compositor_shot.py"
SYSTEM_PYTHON=/usr/bin/python3

needs_python_module() {
    "$SYSTEM_PYTHON" -c "import $1" 2>/dev/null || skip "the system's Python has no $1 module ($2)"
}

# A session bus of the servers' own, in DBUS_SESSION_BUS_ADDRESS, for the compositor and the
# pictures taken of it.
start_session_bus() {
    needs dbus-daemon
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$SERVER_DIR/bus.address" \
        4>"$SERVER_DIR/bus.pid" || skip "no session bus: dbus-daemon did not start"
    SERVER_PIDS+=("$(cat "$SERVER_DIR/bus.pid")")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$SERVER_DIR/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
}

# A compositor that starts XWayland names its display to the program it runs: this script,
# which writes its own process id, DISPLAY and XAUTHORITY down and waits, until stop_servers
# ends it (a compositor that ends leaves it running).
write_display_teller() {
    printf '#!/bin/sh\necho "$$ $DISPLAY ${XAUTHORITY:-}" >"%s/x.display"\nexec sleep 100000\n' \
        "$SERVER_DIR" >"$SERVER_DIR/tell.sh"
    chmod +x "$SERVER_DIR/tell.sh"
}

# take_told_display name: DISPLAY and XAUTHORITY as the compositor told its program, once it
# has; then its window manager set up on XWayland.
take_told_display() {
    local limit=$((SECONDS + SERVER_START_SECONDS)) teller display authority
    while [ ! -s "$SERVER_DIR/x.display" ]; do
        kill -0 "${SERVER_PIDS[-1]}" 2>/dev/null ||
            skip "$1 did not start: $(grep -v xkbcomp "$SERVER_DIR/$1.log" | tail -3)"
        [ "$SECONDS" -lt "$limit" ] || skip "$1 never started XWayland"
        sleep 0.1
    done
    read -r teller display authority <"$SERVER_DIR/x.display"
    SERVER_PIDS+=("$teller")
    export DISPLAY=$display
    [ -n "$authority" ] && export XAUTHORITY=$authority
    wait_until "$SERVER_START_SECONDS" "XWayland and $1's window manager" manager_runs
}

# The compositors' own settings and state go to folders of the servers'.
compositor_env() {
    mkdir -p -m 700 "$SERVER_DIR/runtime"
    mkdir -p "$SERVER_DIR/home"
    COMPOSITOR_ENV=(XDG_RUNTIME_DIR="$SERVER_DIR/runtime" HOME="$SERVER_DIR/home"
        XDG_CONFIG_HOME="$SERVER_DIR/home/config" XDG_DATA_HOME="$SERVER_DIR/home/data"
        XDG_CACHE_HOME="$SERVER_DIR/home/cache")
}

# start_kwin: KDE Plasma's compositor, kwin_wayland, on a virtual 1920x1080 output with
# XWayland; its screenshots allowed to any client (KWIN_SCREENSHOT_NO_PERMISSION_CHECKS).
# Debian's binary carries a file capability (cap_sys_resource), which a machine that forbids
# new privileges refuses to run ("Operation not permitted"): a copy without it runs the same.
start_kwin() {
    needs kwin_wayland Xwayland xprop convert
    needs_python_module dbus python3-dbus
    compositor_env
    start_session_bus
    write_display_teller
    cp "$(command -v kwin_wayland)" "$SERVER_DIR/kwin_wayland"
    env "${COMPOSITOR_ENV[@]}" KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        "$SERVER_DIR/kwin_wayland" --virtual --xwayland --width 1920 --height 1080 \
        --socket kpb-wayland "$SERVER_DIR/tell.sh" >"$SERVER_DIR/kwin.log" 2>&1 &
    SERVER_PIDS+=($!)
    take_told_display kwin
}

# start_mutter: GNOME's compositor, mutter, headless with a virtual 1920x1080 monitor and
# XWayland, and the PipeWire server (with its session manager) its screencasts go through.
start_mutter() {
    needs mutter Xwayland xprop pipewire wireplumber gst-launch-1.0 gst-inspect-1.0
    needs_python_module dbus python3-dbus
    needs_python_module gi python3-gi
    gst-inspect-1.0 pipewiresrc >/dev/null 2>&1 ||
        skip "GStreamer has no pipewiresrc (gstreamer1.0-pipewire)"
    gst-inspect-1.0 pngenc >/dev/null 2>&1 || skip "GStreamer has no pngenc (gstreamer1.0-plugins-good)"
    compositor_env
    start_session_bus
    env "${COMPOSITOR_ENV[@]}" pipewire >"$SERVER_DIR/pipewire.log" 2>&1 &
    SERVER_PIDS+=($!)
    wait_until "$SERVER_START_SECONDS" "PipeWire's socket" test -S "$SERVER_DIR/runtime/pipewire-0"
    env "${COMPOSITOR_ENV[@]}" wireplumber >"$SERVER_DIR/wireplumber.log" 2>&1 &
    SERVER_PIDS+=($!)
    write_display_teller
    env "${COMPOSITOR_ENV[@]}" mutter --headless --wayland --virtual-monitor 1920x1080 \
        --wayland-display kpb-wayland -- "$SERVER_DIR/tell.sh" >"$SERVER_DIR/mutter.log" 2>&1 &
    SERVER_PIDS+=($!)
    take_told_display mutter
}

# compositor_shot kwin|mutter file: that compositor's own picture of its output.
compositor_shot() {
    env "${COMPOSITOR_ENV[@]}" "$SYSTEM_PYTHON" "$COMPOSITOR_SHOT" "$1" "$2" 2>"$SERVER_DIR/shot.err"
}

# weston_shot file: weston's own picture of its output, as the compositor shows it.
weston_shot() {
    local folder=$SERVER_DIR/shots
    rm -rf "$folder"
    mkdir -p "$folder"
    (cd "$folder" && XDG_RUNTIME_DIR="$SERVER_DIR/runtime" WAYLAND_DISPLAY=kpb-wayland \
        weston-screenshooter >/dev/null 2>&1) || return 1
    mv "$folder"/*.png "$1" 2>/dev/null
}

# picture_box file: the picture's size, then the size and place of what is not black in it
# (ImageMagick's trim), as "1920x1080 1280x960+320+60".
picture_box() {
    convert "$1" -format '%wx%h ' info: && convert "$1" -trim -format '%wx%h%O' info:
}

# Skips, in a script that needs to know, when the server has no video-mode extension.
needs_video_modes() {
    [ -x "${KPB_VIDEO_MODE:-}" ] || skip "no kpb-video-mode helper (KPB_VIDEO_MODE)"
    "$KPB_VIDEO_MODE" >/dev/null 2>&1 || skip "the display has no video-mode extension"
}

# game_windows: the game's windows that are shown, found by their class.
game_windows() {
    xdotool search --onlyvisible --class '^Kill-plovek-bug$' 2>/dev/null
}

# shown_as: "full" when the game shows its full screen, the desktop-size window (or, with
# --mode-switch, the library's 640x480 one), "window" when its scaled window, nothing before
# it shows either.
shown_as() {
    local w size screen
    screen=$(xdotool getdisplaygeometry 2>/dev/null | tr ' ' x)
    for w in $(game_windows); do
        size=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/ *Geometry: //p')
        [ "$size" = 640x480 ] || [ "$size" = "$screen" ] || {
            echo window
            return
        }
        size=full
    done
    [ "${size:-}" = full ] && echo full
}

is_shown_as() {
    [ "$(shown_as)" = "$1" ]
}

# Something drawn on the (black) screen: the logo is up, and the game reads the keyboard.
# Its full screen lies wherever the server puts it, so the whole root window is looked at.
logo_shown() {
    [ "$(import -window root -format '%[fx:mean > 0.02]' info: 2>/dev/null)" = 1 ]
}

# wait_for_logo: the game just started shows its logo, faded in.
wait_for_logo() {
    wait_until 30 "the logo" logo_shown
}

# Past the logo and out by Escape: Enter and Escape in turn until the game has ended (Escape
# does nothing on the logo, Enter does nothing in play).
enter_then_escape() {
    local limit=$((SECONDS + 60))
    while kill -0 "$GAME_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$limit" ] || fail "$1: Enter and Escape never ended the game"
        key Return
        key Escape
    done
    wait_exit 1
}
