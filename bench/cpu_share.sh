#!/bin/bash
# SPDX-License-Identifier: MIT
# Processor share of the game in play, beside the plain library loop of its shape.
#
#   bench/cpu_share.sh <build folder> [seconds] [pairs] [--load]
#
# The game and bench/minimal_loop.cpp run at the same time, each on a virtual display of its
# own, and get the same input: Enter (which takes the game past its logo), then for the given
# seconds (30 by default) the same mouse moves, shots and reloads on both displays. Each
# program's share of one core is its user and system time from /proc/<pid>/stat over those
# seconds, divided by the wall time. This is done for the given number of pairs (3 by
# default), one after another; each pair's line gives both shares and their ratio, and the last
# line the pair with the median ratio.
#
# Then the game at 2x on two 1920x1080 displays: in its full screen (the frame in the middle)
# beside itself in its window after F11 (or beside another build's game in its window, given as
# WINDOW_GAME=path), the same input on the same frame pixels; the same lines for those pairs.
#
# Then the same again with sound: both programs play through a PulseAudio server of their own
# with a null sink (tests/e2e/sound_server.sh), both through the game's own sound device (its
# feed into ALSA and the library's mixer), and the game's sounds are mixed as they play. Without PulseAudio that part says why
# it was left out. With --load, stress-ng keeps every core busy all the while (make cpu LOAD=1).

set -u

BUILD=$(realpath "${1:?usage: cpu_share.sh <build folder> [seconds] [pairs]}")
SECONDS_OF_PLAY=${2:-30}
PAIRS=${3:-3}
LOAD=${4:-}
STRESS_PID=""
DATA=$(realpath "$(dirname "$0")/../data")
GAME=$BUILD/kill-plovek-bug
MINIMAL=$BUILD/kpb-minimal-loop
WORK=$(mktemp -d /tmp/kpb-cpu.XXXXXX)
PIDS=()
# The environment both programs run in: empty, or the sound server's.
PLAY_ENV=()
SOUND_DIR=$WORK/sound
source "$(dirname "$0")/../tests/e2e/sound_server.sh"

stop_all() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    sleep 0.3
    for pid in "${PIDS[@]}"; do
        kill -9 "$pid" 2>/dev/null
    done
    PIDS=()
}
cleanup() {
    stop_all
    [ -z "$STRESS_PID" ] || kill "$STRESS_PID" 2>/dev/null
    stop_sound_server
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

# start_display name [size]: a virtual display (640x480 unless given) on a free number; its
# ":N" lands in $WORK/name.
start_display() {
    rm -f "$WORK/$1.fd"
    # -noreset: a server whose last client (the game, quitting) leaves starts afresh, and an
    # xdotool connecting at that moment was seen to wait for it for good.
    Xvfb -displayfd 3 -screen 0 "${2:-640x480}x24" -nolisten tcp -noreset 3>"$WORK/$1.fd" \
        2>/dev/null &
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

# seconds_since start: wall time since a reading of now.
seconds_since() {
    awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'
}

# on_both xdotool arguments...: the same input to both programs' displays.
on_both() {
    DISPLAY=$GAME_DISPLAY xdotool "$@" &
    local first=$!
    DISPLAY=$MINIMAL_DISPLAY xdotool "$@"
    # Only that one: the sound server is a job of this shell too, and never ends by itself.
    wait "$first"
}

# A press must be held across a 40 ms frame to be seen.
hold_key() {
    on_both keydown "$1"
    sleep 0.15
    on_both keyup "$1"
}
click() {
    on_both mousedown "$1"
    sleep 0.15
    on_both mouseup "$1"
}

# run_pair: one game and one minimal loop side by side; prints "game% minimal% ratio".
run_pair() {
    start_display game_display
    start_display minimal_display
    GAME_DISPLAY=$(cat "$WORK/game_display")
    MINIMAL_DISPLAY=$(cat "$WORK/minimal_display")

    (cd "$DATA" && DISPLAY=$GAME_DISPLAY exec env "${PLAY_ENV[@]}" "$GAME" >"$WORK/game.out" \
        2>"$WORK/game.err") &
    local game_pid=$!
    PIDS+=("$game_pid")
    disown
    DISPLAY=$MINIMAL_DISPLAY env "${PLAY_ENV[@]}" "$MINIMAL" >/dev/null 2>&1 &
    local minimal_pid=$!
    PIDS+=("$minimal_pid")
    disown

    sleep 2
    hold_key Return
    sleep 1.5
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$WORK/game.err")"
    kill -0 "$minimal_pid" 2>/dev/null || fail "the minimal loop did not start"

    local game_start minimal_start wall_start step=0
    game_start=$(busy_ticks "$game_pid")
    minimal_start=$(busy_ticks "$minimal_pid")
    wall_start=$(now)
    while awk -v s="$(seconds_since "$wall_start")" -v d="$SECONDS_OF_PLAY" \
        'BEGIN { exit !(s < d) }'; do
        step=$((step + 1))
        on_both mousemove $((40 + step * 97 % 560)) $((60 + step * 61 % 360))
        sleep 0.1
        if [ $((step % 12)) = 0 ]; then
            click 3
        else
            click 1
        fi
        sleep 0.15
    done
    local game_end minimal_end wall
    game_end=$(busy_ticks "$game_pid")
    minimal_end=$(busy_ticks "$minimal_pid")
    wall=$(seconds_since "$wall_start")

    # Only a game in play quits on Escape (the logo waits for Enter): proof the play was
    # measured.
    DISPLAY=$GAME_DISPLAY xdotool keydown Escape
    sleep 0.15
    DISPLAY=$GAME_DISPLAY xdotool keyup Escape
    for _ in $(seq 30); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not quit on Escape: was it in play?"
    grep -q "Best Score" "$WORK/game.out" || fail "the game ended without its closing text"
    stop_all

    awk -v g=$((game_end - game_start)) -v m=$((minimal_end - minimal_start)) \
        -v t="$(getconf CLK_TCK)" -v wall="$wall" 'BEGIN {
            game = 100 * g / t / wall
            minimal = 100 * m / t / wall
            ratio = minimal > 0 ? game / minimal : 0
            printf "%.1f %.1f %.3f\n", game, minimal, ratio
        }'
}

# run_pairs label: the pairs, then the line of the median pair.
run_pairs() {
    rm -f "$WORK/pairs"
    for pair in $(seq "$PAIRS"); do
        read -r game minimal ratio <<<"$(run_pair)"
        [ -n "$ratio" ] || exit 1
        echo "pair $pair$1 over $SECONDS_OF_PLAY s: game $game%, minimal loop $minimal% = ${ratio}x"
        echo "$game $minimal $ratio" >>"$WORK/pairs"
    done
    sort -k3,3n "$WORK/pairs" | sed -n "$(((PAIRS + 1) / 2))p" | awk -v label="$1" '{
        printf "processor share%s: game %.1f%%, minimal loop %.1f%% of one core = %.2fx\n",
            label, $1, $2, $3
    }'
}

# on_each full-x full-y window-x window-y: the pointer to the same frame pixel on both games
# of a scaled pair, the full screen's frame at (320, 60), the window's at its top left.
on_each() {
    DISPLAY=$FULL_DISPLAY xdotool mousemove "$1" "$2" &
    local first=$!
    DISPLAY=$WINDOW_DISPLAY xdotool mousemove "$3" "$4"
    wait "$first"
}

# end_game pid display out: Escape, and the closing text as proof that it was in play.
end_game() {
    DISPLAY=$2 xdotool keydown Escape
    sleep 0.15
    DISPLAY=$2 xdotool keyup Escape
    for _ in $(seq 30); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && fail "a game did not quit on Escape: was it in play?"
    grep -q "Best Score" "$3" || fail "a game ended without its closing text"
}

# run_scaled_pair: on two 1920x1080 displays, the game in its full screen (the frame at 2x in
# the middle) and the game (WINDOW_GAME, the same unless given) in its window at 2x after F11,
# with the same input on the same frame pixels; prints "full% window% ratio".
run_scaled_pair() {
    start_display full_display 1920x1080
    start_display window_display 1920x1080
    FULL_DISPLAY=$(cat "$WORK/full_display")
    WINDOW_DISPLAY=$(cat "$WORK/window_display")
    GAME_DISPLAY=$FULL_DISPLAY
    MINIMAL_DISPLAY=$WINDOW_DISPLAY
    (cd "$DATA" && DISPLAY=$FULL_DISPLAY exec "$GAME" >"$WORK/full.out" 2>/dev/null) &
    local full_pid=$!
    PIDS+=("$full_pid")
    disown
    (cd "$DATA" && DISPLAY=$WINDOW_DISPLAY exec "${WINDOW_GAME:-$GAME}" >"$WORK/window.out" \
        2>/dev/null) &
    local window_pid=$!
    PIDS+=("$window_pid")
    disown
    sleep 2
    DISPLAY=$WINDOW_DISPLAY xdotool keydown F11 sleep 0.15 keyup F11
    sleep 1.5
    DISPLAY=$WINDOW_DISPLAY xdotool search --onlyvisible --class '^Kill-plovek-bug$' \
        getwindowgeometry %@ 2>/dev/null | grep -q 'Geometry: 1280x960' ||
        fail "no 1280x960 window after F11"
    hold_key Return
    sleep 1.5
    local full_start window_start wall_start step=0 x y
    full_start=$(busy_ticks "$full_pid")
    window_start=$(busy_ticks "$window_pid")
    wall_start=$(now)
    while awk -v s="$(seconds_since "$wall_start")" -v d="$SECONDS_OF_PLAY" \
        'BEGIN { exit !(s < d) }'; do
        step=$((step + 1))
        x=$((2 * (40 + step * 97 % 560)))
        y=$((2 * (60 + step * 61 % 360)))
        on_each $((320 + x)) $((60 + y)) "$x" "$y"
        sleep 0.1
        if [ $((step % 12)) = 0 ]; then
            click 3
        else
            click 1
        fi
        sleep 0.15
    done
    local full_end window_end wall
    full_end=$(busy_ticks "$full_pid")
    window_end=$(busy_ticks "$window_pid")
    wall=$(seconds_since "$wall_start")
    end_game "$full_pid" "$FULL_DISPLAY" "$WORK/full.out"
    end_game "$window_pid" "$WINDOW_DISPLAY" "$WORK/window.out"
    stop_all
    awk -v f=$((full_end - full_start)) -v w=$((window_end - window_start)) \
        -v t="$(getconf CLK_TCK)" -v wall="$wall" 'BEGIN {
            full = 100 * f / t / wall
            window = 100 * w / t / wall
            printf "%.1f %.1f %.3f\n", full, window, (window > 0 ? full / window : 0)
        }'
}

# run_scaled_pairs: the scaled pairs, then the line of the median pair.
run_scaled_pairs() {
    rm -f "$WORK/pairs"
    for pair in $(seq "$PAIRS"); do
        read -r full window ratio <<<"$(run_scaled_pair)"
        [ -n "$ratio" ] || exit 1
        echo "pair $pair at 2x on 1920x1080 over $SECONDS_OF_PLAY s: full screen $full%, window $window% = ${ratio}x"
        echo "$full $window $ratio" >>"$WORK/pairs"
    done
    sort -k3,3n "$WORK/pairs" | sed -n "$(((PAIRS + 1) / 2))p" | awk '{
        printf "processor share at 2x: full screen %.1f%%, window %.1f%% of one core = %.2fx\n",
            $1, $2, $3
    }'
}

LABEL=""
if [ "$LOAD" = --load ]; then
    command -v stress-ng >/dev/null || fail "stress-ng is missing (scripts/install-deps.sh test)"
    stress-ng --cpu "$(nproc)" >/dev/null 2>&1 &
    STRESS_PID=$!
    LABEL=" under load"
fi
run_pairs "$LABEL"
run_scaled_pairs
start_sound_server pulseaudio >"$WORK/reason"
case $? in
0)
    read -r -a PLAY_ENV <<<"$(sound_env)"
    run_pairs " with sound$LABEL"
    ;;
*) echo "processor share with sound: not measured: $(cat "$WORK/reason")" ;;
esac
