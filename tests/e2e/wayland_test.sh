#!/bin/bash
# SPDX-License-Identifier: MIT
# Under a Wayland compositor (weston, headless, 1920x1080) through XWayland: the game starts in
# full screen, which weston's own screenshot shows, the title at 2x in the middle; F11 on the
# title gives its 1280x960 window and F11 again the full screen, shown again; and Escape in
# play ends it with status 0 and the closing texts.
#
# What works there, found by trying (weston 10, XWayland 22.1):
# - XTEST key events reach the X client that has the focus or holds the keyboard; the full
#   screen holds it, so keys typed there act.
# - A window gets the X focus only when the compositor activates its surface: weston's X window
#   manager lists _NET_ACTIVE_WINDOW but ignores the request, and sets the focus back to its own
#   choice whenever a client sets it. A headless compositor has no seat that could activate the
#   window, so typed keys reach no one in a window. Keys sent to the window itself
#   (xdotool key --window, XSendEvent) do reach it, so the script drives the window that way.
# - An injected click can crash XWayland (SIGSEGV in the server): the script never clicks.
# - The root window shows nothing there; what the compositor shows is its own screenshot
#   (weston-screenshooter, which weston lets in with --debug), compared with the game's window.
#
# The same under KDE Plasma's and GNOME's compositors, KPB_COMPOSITOR=kwin (kwin_wayland
# --virtual) or mutter (mutter --headless), each on a 1920x1080 output, their own pictures
# taken over D-Bus: KWin's screenshot interface, one frame of mutter's screencast through
# PipeWire (tests/e2e/compositor_shot.py).
source "$(dirname "$0")/desktop_lib.sh"
COMPOSITOR=${KPB_COMPOSITOR:-weston}
case $COMPOSITOR in
weston) start_weston ;;
kwin) start_kwin ;;
mutter) start_mutter ;;
*)
    echo "FAIL: no compositor '$COMPOSITOR' (weston, kwin, mutter)" >&2
    exit 1
    ;;
esac
game_on_desktop "$@"

# own_picture file: the compositor's own picture of its output.
own_picture() {
    case $COMPOSITOR in
    weston) weston_shot "$1" ;;
    *) compositor_shot "$COMPOSITOR" "$1" ;;
    esac
}

# key_to window key: a press held across frames, sent to the window itself.
key_to() {
    xdotool keydown --window "$1" "$2" sleep 0.15 keyup --window "$1" "$2"
}

# The window the game draws into: the innermost of its class.
drawn_window() {
    game_windows | tail -1
}

# The game's picture shows more than black: the logo has faded in.
drawn() {
    [ "$(import -window "$(drawn_window)" -format '%[fx:mean > 0.02]' info: 2>/dev/null)" = 1 ]
}

xserver_alive() {
    xdpyinfo >/dev/null 2>&1 || fail "XWayland has gone: $(tail -3 "$SERVER_DIR/$COMPOSITOR.log")"
}

# The compositor's own picture of the title in full screen: the frame at 2x in the middle
# (4:3, every frame pixel a 2x2 block), black around it, the same picture as the game's own
# window holds.
title_in_full_screen() {
    own_picture "$WORK/shown.png" &&
        [ "$(picture_box "$WORK/shown.png")" = "1920x1080 1280x960+320+60" ] &&
        convert "$WORK/shown.png" -crop 1280x960+320+60 +repage "$WORK/shown_frame.png" &&
        import -window "$(drawn_window)" -crop 1280x960+320+60 +repage "$WORK/own_frame.png" &&
        [ "$(compare -metric AE "$WORK/shown_frame.png" "$WORK/own_frame.png" null: 2>&1)" = 0 ]
}

start_game
wait_until 30 "the game's full screen" is_shown_as full
wait_until 30 "the logo drawn" drawn
[ "$COMPOSITOR" != weston ] || command -v weston-screenshooter >/dev/null ||
    fail "weston-screenshooter is missing (weston)"
wait_until 60 "$COMPOSITOR's own picture of the title at 2x in the middle" title_in_full_screen
note "$COMPOSITOR's own picture of the full screen: $(picture_box "$WORK/shown.png")"
xdotool keydown F11 sleep 0.05 keyup F11
wait_until 30 "the window after F11 in full screen" is_shown_as window
xserver_alive
size=$(xdotool getwindowgeometry "$(drawn_window)" | sed -n 's/ *Geometry: //p')
[ "$size" = 1280x960 ] || fail "a window of $size"
note "F11 in full screen: a window of $size"

key_to "$(drawn_window)" F11
wait_until 30 "full screen again after F11 in the window" is_shown_as full
xserver_alive
wait_until 60 "$COMPOSITOR's own picture of the title after F11 twice" title_in_full_screen
note "F11 in the window: full screen again; $COMPOSITOR's own picture: $(picture_box "$WORK/shown.png")"

enter_then_escape "in play"
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after Escape: $(cat "$WORK/err")"
grep -q '^Your Best Score : [0-9]* $' "$WORK/out" || fail "closing texts: $(head -1 "$WORK/out")"
xserver_alive
note "Escape ended the game with status 0"
note "passed"
