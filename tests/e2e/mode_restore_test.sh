#!/bin/bash
# SPDX-License-Identifier: MIT
# The desktop's video mode on a real X server that changes modes (Xorg with the dummy video
# driver, a desktop of 1920x1080), read with the video-mode extension's own query (xrandr goes
# on reporting the desktop's size while the library's full screen has switched it).
#
# The full screen leaves it alone: the game fills the desktop with its frame at 2x in the
# middle, no mode guard runs, and a RandR query (xrandr, as display-settings tools and
# hot-plug handlers run) changes nothing of the picture or the mode.
#
# --mode-switch switches it to 640x480, and it comes back however the game ends: after
# Escape, SIGTERM, SIGSEGV, SIGKILL and the close button, and while the game shows its window
# after F11; the mode guard, which alone can mend a SIGKILL, ends with the game each time.
# Two such games at once: whichever ends first, and however, the desktop is left in its own
# mode, not in the 640x480 that the second game found at its start; a guard whose game ends
# while the other still plays leaves that game's mode alone.
source "$(dirname "$0")/desktop_lib.sh"
start_xorg_dummy
needs_video_modes
game_on_desktop "$@"
trap 'cleanup; stop_other; stop_servers' EXIT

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

# The guards of this script's games: each inherits its game's environment, and the probe's
# file lies in this script's own folder (a display number alone may be another's too, in a
# namespace of its own).
guards() {
    local pid
    for pid in $(pgrep -x kpb-mode-guard); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q "^KPB_INPUT_PROBE=$WORK/" &&
            echo "$pid"
    done
}

no_guard_left() {
    [ -z "$(guards)" ]
}

a_guard() {
    [ -n "$(guards)" ]
}

# end_by name: a game started and in full screen, ended by the named way out.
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

# The note the guards share on the root window.
NOTE=_KILL_PLOVEK_BUG_DESKTOP_MODE
no_note() {
    xprop -root "$NOTE" | grep -q 'not found'
}

# The picture on the screen: its size and place once the black around it is trimmed.
picture() {
    convert "$(shot screen)" -trim -format '%wx%h%O' info:
}

report=()

# ---- The full screen without a mode switch ----
start_game
wait_until 30 "the desktop-size full screen" is_shown_as full
wait_for_logo
mode_is $DESKTOP "the full screen"
[ -z "$(guards)" ] || fail "a mode guard runs for a game that changes no mode"
shown=$(picture)
[ "$shown" = 1280x960+320+60 ] || fail "the full screen shows its picture at $shown, not 1280x960+320+60"
if command -v xrandr >/dev/null; then
    xrandr >"$WORK/xrandr" 2>&1 || fail "xrandr: $(cat "$WORK/xrandr")"
    wait_polls 5
    mode_is $DESKTOP "after xrandr in the full screen"
    is_shown_as full || fail "after xrandr the game shows $(shown_as)"
    [ "$(picture)" = "$shown" ] || fail "after xrandr the picture is at $(picture), not $shown"
    report+=("full screen: mode $("$KPB_VIDEO_MODE"), picture $shown; after xrandr ($(sed -n 's/.*\(current [0-9]* x [0-9]*\).*/\1/p' "$WORK/xrandr")): mode $("$KPB_VIDEO_MODE"), picture $(picture)")
else
    report+=("full screen: mode $("$KPB_VIDEO_MODE"), picture $shown; xrandr not installed (x11-xserver-utils), so no RandR query was tried")
fi
enter_then_escape "the full screen"
[ "$GAME_STATUS" -eq 0 ] || fail "the full screen: exit status $GAME_STATUS"
mode_is $DESKTOP "after the full screen"

# ---- The library's mode switch ----
GAME_ARGS=(--mode-switch)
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

# ---- Two games that switch the mode ----
OTHER_PID=""
stop_other() {
    [ -n "$OTHER_PID" ] && kill -KILL "$OTHER_PID" 2>/dev/null
    OTHER_PID=""
}

two_guards() {
    [ "$(guards | wc -l)" -eq 2 ]
}

# two_games way: the first game started, then the second once the first has switched; the
# first ended by `way` (SIGTERM or SIGKILL), then the second by the same.
two_games() {
    (cd "$DATA" && KPB_INPUT_PROBE=$WORK/first.probe exec "$GAME" --mode-switch \
        >"$WORK/first.out" 2>&1) &
    OTHER_PID=$!
    mode_is $GAME_MODE "two games: the first game's full screen"
    start_game
    wait_until 30 "two games: both guards" two_guards
    wait_for_logo
    kill -"${1#SIG}" "$OTHER_PID"
    wait "$OTHER_PID" 2>/dev/null
    OTHER_PID=""
    # The second plays on in its full screen: the first guard left the mode to it. (The first
    # game's own way out, through the library, puts back what it found, whatever the other.)
    if [ "$1" = SIGKILL ]; then
        wait_polls 5
        mode_is $GAME_MODE "two games: the second game's full screen after the first was killed"
    fi
    kill -"${1#SIG}" "$GAME_PID"
    wait_exit 60
    mode_is $DESKTOP "two games ended by $1, the first first"
    wait_until 30 "two games: the guards to end" no_guard_left
    no_note || fail "two games: the note is left on the root: $(xprop -root "$NOTE")"
    report+=("two games ended by $1, the first first: $GAME_MODE -> $("$KPB_VIDEO_MODE"), no guard and no note left")
}
two_games SIGTERM
two_games SIGKILL

for line in "${report[@]}"; do
    note "$line"
done
note "passed"
