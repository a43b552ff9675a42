#!/bin/bash
# SPDX-License-Identifier: MIT
# No tap is lost: 20 taps of 5 ms each, far shorter than a 40 ms frame, of P, F11 and
# Alt+Enter, and every one acts. P pauses and resumes in turn; F11 and Alt+Enter switch between
# full screen and the window in turn, on a 1920x1080 Xvfb without a window manager. Before each
# tap the script waits until the game can hear it: the keyboard held in full screen, the focus
# on the window (which the game takes itself) in a window. Alt+Enter on the title leaves the
# logo, as Enter does, and switches nothing.
source "$(dirname "$0")/desktop_lib.sh"
start_xvfb 1920x1080
game_on_desktop "$@"
[ -x "${KPB_GRAB_CHECK:-}" ] || fail "no kpb-grab-check helper (KPB_GRAB_CHECK)"

TAPS=20
# Full screen on a larger desktop: the frame in the middle at 2x.
FULL_X=320
FULL_Y=60
FULL_SCALE=2

input_held() {
    ! "$KPB_GRAB_CHECK"
}

# The window with the keyboard's focus on it (or inside it).
window_focused() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    game_windows | grep -qx "$focus"
}

ready_in() {
    case $1 in
    full) is_shown_as full && input_held ;;
    window) is_shown_as window && window_focused ;;
    esac
}

full_paused() {
    paused "$(shot full)" $FULL_X $FULL_Y $FULL_SCALE
}

full_playing() {
    ! full_paused
}

tap_p() {
    xdotool keydown p sleep 0.005 keyup p
}

tap_f11() {
    xdotool keydown F11 sleep 0.005 keyup F11
}

tap_alt_enter() {
    xdotool keydown Alt_L keydown Return sleep 0.005 keyup Return keyup Alt_L
}

start_game
wait_for_logo
wait_until 30 "the keyboard held by the full screen" input_held
# Alt+Enter on the title is Enter: it leaves the logo and switches nothing. The first frame
# would have switched before the table showed. The frames of play, not a picture that is no
# longer the logo, tell that the logo is gone: the logo fades out first, and the presses made
# while it fades are let go with the keys that left it, so a tap of P then would be lost.
xdotool keydown Alt_L keydown Return sleep 0.15 keyup Return keyup Alt_L
wait_play
ready_in full || fail "Alt+Enter on the logo switched the display"

start=$SECONDS
for ((i = 1; i <= TAPS; i++)); do
    tap_p
    if ((i % 2 == 1)); then
        wait_until 30 "the pause after tap $i of P" full_paused
    else
        wait_until 30 "play again after tap $i of P" full_playing
    fi
done
note "P: $TAPS of $TAPS taps of 5 ms acted ($((SECONDS - start)) s)"

for keys in f11 alt_enter; do
    start=$SECONDS
    for ((i = 1; i <= TAPS; i++)); do
        "tap_$keys"
        if ((i % 2 == 1)); then
            wait_until 30 "the window after tap $i of $keys" ready_in window
        else
            wait_until 30 "full screen again after tap $i of $keys" ready_in full
        fi
    done
    note "$keys: $TAPS of $TAPS taps of 5 ms acted ($((SECONDS - start)) s)"
done

quit_by_escape "after the taps"
note "passed"
