#!/bin/bash
# SPDX-License-Identifier: MIT
# Processor share of the game in play, beside the least a loop of its shape costs.
#
#   bench/cpu_share.sh <build folder> [seconds]
#
# The game and bench/minimal_loop.cpp run at the same time, each on a virtual display of its
# own. The game is taken past its logo with Enter, then played for the given seconds (20 by
# default) with the mouse moving, firing and reloading. Each program's share of one core is
# its user and system time from /proc/<pid>/stat over those seconds, divided by the wall time.
# The last line gives both and their ratio.

set -u

BUILD=$(realpath "${1:?usage: cpu_share.sh <build folder> [seconds]}")
SECONDS_OF_PLAY=${2:-20}
DATA=$(realpath "$(dirname "$0")/../data")
GAME=$BUILD/kill-plovek-bug
MINIMAL=$BUILD/kpb-minimal-loop
WORK=$(mktemp -d /tmp/kpb-cpu.XXXXXX)
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    sleep 0.3
    for pid in "${PIDS[@]}"; do
        kill -9 "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "cpu_share: $*" >&2
    exit 1
}

[ -x "$GAME" ] || fail "no game at $GAME"
[ -x "$MINIMAL" ] || fail "no minimal loop at $MINIMAL"
command -v Xvfb >/dev/null || fail "Xvfb is missing (scripts/install-deps.sh installs it)"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"

# start_display name: a virtual display on a free number; its ":N" lands in $WORK/name.
start_display() {
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$WORK/$1.fd" 2>/dev/null &
    PIDS+=($!)
    disown
    for _ in $(seq 50); do
        [ -s "$WORK/$1.fd" ] && break
        sleep 0.1
    done
    [ -s "$WORK/$1.fd" ] || fail "no virtual display"
    echo ":$(cat "$WORK/$1.fd")" >"$WORK/$1"
}

# busy_ticks pid: user plus system time so far, in clock ticks (fields 14 and 15; the name in
# field 2 is cut off first, since it may hold spaces).
busy_ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

now() {
    date +%s.%N
}

start_display game_display
start_display minimal_display
GAME_DISPLAY=$(cat "$WORK/game_display")
MINIMAL_DISPLAY=$(cat "$WORK/minimal_display")

(cd "$DATA" && DISPLAY=$GAME_DISPLAY exec "$GAME" >"$WORK/game.out" 2>"$WORK/game.err") &
GAME_PID=$!
PIDS+=("$GAME_PID")
disown
DISPLAY=$MINIMAL_DISPLAY "$MINIMAL" >/dev/null 2>&1 &
MINIMAL_PID=$!
PIDS+=("$MINIMAL_PID")
disown

export DISPLAY=$GAME_DISPLAY
# A press must be held across a 40 ms frame to be seen.
hold_key() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}
click() {
    xdotool mousedown "$1"
    sleep 0.15
    xdotool mouseup "$1"
}

sleep 2
hold_key Return
sleep 1.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early: $(cat "$WORK/game.err")"
kill -0 "$MINIMAL_PID" 2>/dev/null || fail "the minimal loop did not start"

game_start=$(busy_ticks "$GAME_PID")
minimal_start=$(busy_ticks "$MINIMAL_PID")
wall_start=$(now)
step=0
# seconds_since start: wall time since a reading of now.
seconds_since() {
    awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'
}

while awk -v s="$(seconds_since "$wall_start")" -v d="$SECONDS_OF_PLAY" 'BEGIN { exit !(s < d) }'; do
    step=$((step + 1))
    xdotool mousemove $((40 + step * 97 % 560)) $((60 + step * 61 % 360))
    sleep 0.1
    if [ $((step % 12)) = 0 ]; then
        click 3
    else
        click 1
    fi
    sleep 0.15
done
game_end=$(busy_ticks "$GAME_PID")
minimal_end=$(busy_ticks "$MINIMAL_PID")
wall=$(seconds_since "$wall_start")

# Only a game in play quits on Escape (the logo waits for Enter): proof the play was measured.
hold_key Escape
for _ in $(seq 30); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not quit on Escape: was it in play?"
grep -q "Best Score" "$WORK/game.out" || fail "the game ended without its closing text"

ticks=$(getconf CLK_TCK)
awk -v g=$((game_end - game_start)) -v m=$((minimal_end - minimal_start)) -v t="$ticks" \
    -v wall="$wall" 'BEGIN {
        game = 100 * g / t / wall
        minimal = 100 * m / t / wall
        printf "over %.1f s: game %d ticks, minimal loop %d ticks (%d a second)\n", wall, g, m, t
        ratio = minimal > 0 ? game / minimal : 0
        printf "processor share: game %.1f%%, minimal loop %.1f%% of one core = %.2fx\n",
               game, minimal, ratio
    }'
