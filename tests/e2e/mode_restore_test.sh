#!/bin/bash
# SPDX-License-Identifier: MIT
# The desktop's video mode comes back however the game ends, on a real X server that changes
# modes (Xorg with the dummy video driver, a desktop of 1920x1080). The game's full screen
# switches the mode to 640x480, read with the video-mode extension's own query (xrandr goes on
# reporting the desktop's size). After Escape, SIGTERM, SIGSEGV, SIGKILL and the close button,
# and while the game shows its window after F11, the mode is the desktop's again; the mode
# guard, which alone can mend a SIGKILL, ends with the game each time.
source "$(dirname "$0")/desktop_lib.sh"
start_xorg_dummy
needs_video_modes
game_on_desktop "$@"

DESKTOP=1920x1080
GAME_MODE=640x480
# Long enough for a loaded machine: each wait ends as soon as it sees what it waits for.
MODE_SECONDS=30

mode_is() {
    "$KPB_VIDEO_MODE" --wait "$1" "$MODE_SECONDS" >"$WORK/mode" || {
        echo "FAIL: $2: the mode is $(cat "$WORK/mode") after ${MODE_SECONDS} s, not $1" >&2
        exit 1
    }
}

# The guards watching a game on this display.
guards() {
    local pid
    for pid in $(pgrep -x kpb-mode-guard); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
    done
}

no_guard_left() {
    [ -z "$(guards)" ]
}

a_guard() {
    [ -n "$(guards)" ]
}

# case name expected-status: a game started and in full screen, ended by the named way out.
end_by() {
    case $1 in
    Escape) enter_then_escape Escape ;;
    SIGTERM | SIGSEGV | SIGKILL)
        kill -"${1#SIG}" "$GAME_PID"
        wait_exit 60
        ;;
    close)
        "$KPB_CLOSE_WINDOW" "Kill Plovek Bug" || fail "close: no window took the close message"
        wait_exit 60
        ;;
    esac
}

report=()
for way in Escape:0 SIGTERM:0 SIGSEGV:139 SIGKILL:137 close:0; do
    name=${way%:*}
    start_game
    mode_is $GAME_MODE "$name: the game's full screen"
    wait_until 30 "$name: the mode guard" a_guard
    end_by "$name"
    [ "$GAME_STATUS" -eq "${way#*:}" ] || fail "$name: exit status $GAME_STATUS, not ${way#*:}"
    mode_is $DESKTOP "$name: the desktop's mode back"
    wait_until 30 "$name: the mode guard to end with the game" no_guard_left
    report+=("$name $GAME_MODE -> $("$KPB_VIDEO_MODE"), status $GAME_STATUS")
done

# F11 on the title: the window, on the desktop's own mode; the keys reach it at once (no
# window manager here: the game takes the focus itself). SIGKILL then finds the mode already
# back, and the guard leaves it be.
start_game
mode_is $GAME_MODE "F11: the game's full screen"
wait_for_logo
xdotool keydown F11 sleep 0.005 keyup F11
wait_until 30 "the window after F11" is_shown_as window
mode_is $DESKTOP "F11: the desktop's mode with the game's window"
report+=("F11 $GAME_MODE -> $("$KPB_VIDEO_MODE") in the window")
kill -KILL "$GAME_PID"
wait_exit 60
mode_is $DESKTOP "SIGKILL in the window"
wait_until 30 "the mode guard to end after SIGKILL in the window" no_guard_left

start_game
mode_is $GAME_MODE "F11 and Escape: the game's full screen"
wait_for_logo
xdotool keydown F11 sleep 0.005 keyup F11
wait_until 30 "the window after F11" is_shown_as window
enter_then_escape "Escape in the window"
[ "$GAME_STATUS" -eq 0 ] || fail "Escape in the window: exit status $GAME_STATUS"
mode_is $DESKTOP "after Escape in the window"
grep -q '^Your Best Score : 0 $' "$WORK/out" || fail "closing texts: $(head -1 "$WORK/out")"

for line in "${report[@]}"; do
    note "$line"
done
note "passed"
