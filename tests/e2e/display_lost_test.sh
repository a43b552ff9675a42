#!/bin/bash
# SPDX-License-Identifier: MIT
# The display server going away, at the logo and in play: the game ends at once with one line
# and status 1, never a hang, a crash or an abort, and leaves no process behind. Each case
# runs on an X server of its own (Xvfb picks a free number), killed under the game, several
# times (KPB_RACY_RUNS).
source "$(dirname "$0")/lib.sh" "$@" || exit 1

RUNS=${KPB_RACY_RUNS:-2}
SERVER_PID=""
trap 'stop_game; [ -z "$SERVER_PID" ] || kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT

# own_server: a fresh Xvfb; DISPLAY names it.
own_server() {
    local number=""
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
    SERVER_PID=$!
    read -r -t 10 number <&3 || fail "Xvfb gave no display number"
    exec 3<&-
    export DISPLAY=":$number"
}

lost_at() {
    local run
    for ((run = 1; run <= RUNS; run++)); do
        own_server
        if [ "$1" = "at the logo" ]; then
            start_game
            sleep 1.$((RANDOM % 5))
        else
            start_play
        fi
        kill "$SERVER_PID"
        wait "$SERVER_PID" 2>/dev/null
        SERVER_PID=""
        wait_exit 5
        [ "$GAME_STATUS" -eq 1 ] || fail "display gone $1, run $run: status $GAME_STATUS"
        [ "$(game_lines)" = "kill-plovek-bug: the display was closed" ] ||
            fail "display gone $1, run $run: $(grep -v '^ALSA' "$WORK/err")"
    done
    note "display gone $1: $RUNS of $RUNS ended with the line and status 1"
}

lost_at "at the logo"
lost_at "in play"
note "passed"
