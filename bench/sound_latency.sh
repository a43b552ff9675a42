#!/bin/bash
# SPDX-License-Identifier: MIT
# Sound latency of the game in play: from the frame that plays a sound to its first sample on
# the sound server's monitor, with the server's gaps and underruns, while every core is busy.
#
#   bench/sound_latency.sh <build folder> [seconds] [server...]
#
# For each server (pulseaudio, and pipewire where it is installed; by default both), a server
# of its own with a null sink (tests/e2e/sound_server.sh) and a recording of its monitor; the
# real game under a virtual display of its own, through the ALSA plugin of the server, with a
# library preloaded that times each play_sample() call. stress-ng keeps every core busy for the
# given seconds of play (120 by default): shots, some aimed at bugs for kills, reloads, and the
# bites of the bugs left alone; then P pauses the game so every sound called has been heard.
# Each call is found in the recording (kpb-sound-check), and one line per server:
#   sound latency: median <m> ms, p95 <p> ms over <n> sounds; gaps <g>; underruns <u>
# with the loudness of each sound against its file, the peak and clipping, and the driver's
# writes to ALSA (the underruns ALSA reported to it, the longest wait between two writes).
# The underruns are PulseAudio's own count; PipeWire logs none, so there they are the driver's.

set -u

BUILD=$(realpath "${1:?usage: sound_latency.sh <build folder> [seconds] [server...]}")
SECONDS_OF_PLAY=${2:-120}
shift $(($# >= 2 ? 2 : 1))
SERVERS=("$@")
[ ${#SERVERS[@]} -gt 0 ] || SERVERS=(pulseaudio pipewire)
HERE=$(realpath "$(dirname "$0")")
DATA=$(realpath "$HERE/../data")
GAME=${KPB_GAME:-$BUILD/kill-plovek-bug}
export KPB_SOUND_CHECK=$BUILD/tests/kpb-sound-check
SOUND_PROBE_LIB=$BUILD/tests/libkpb-sound-probe.so
# lib.sh waits on what the game has seen, through its input probe.
export KPB_INPUT_PROBE_LIB=$BUILD/tests/libkpb-input-probe.so
OUT=$(mktemp -d /tmp/kpb-sound-latency.XXXXXX)
BENCH_XVFB_PID=""
STRESS_PID=""

bench_fail() {
    echo "sound_latency: $*" >&2
    exit 1
}
[ -x "$GAME" ] || bench_fail "no game at $GAME"
[ -x "$KPB_SOUND_CHECK" ] && [ -f "$SOUND_PROBE_LIB" ] && [ -f "$KPB_INPUT_PROBE_LIB" ] || bench_fail "build the tests' sound helpers first"
for tool in Xvfb xdotool import stress-ng parec; do
    command -v $tool >/dev/null || bench_fail "$tool is missing (scripts/install-deps.sh test installs it)"
done

# A display of its own: lib.sh needs one before it is sourced.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$OUT/display" 2>/dev/null &
BENCH_XVFB_PID=$!
for _ in $(seq 100); do
    [ -s "$OUT/display" ] && break
    sleep 0.1
done
[ -s "$OUT/display" ] || bench_fail "no virtual display"
export DISPLAY=:$(cat "$OUT/display")

source "$HERE/../tests/e2e/lib.sh" "$GAME" "$DATA" || exit 1
SOUND_DIR=""
source "$HERE/../tests/e2e/sound_server.sh"

stop_load() {
    if [ -n "$STRESS_PID" ]; then
        kill "$STRESS_PID" 2>/dev/null
        wait "$STRESS_PID" 2>/dev/null
        STRESS_PID=""
    fi
}
bench_cleanup() {
    stop_load
    stop_game
    [ -z "$SOUND_DIR" ] || stop_sound_server
    [ -z "$BENCH_XVFB_PID" ] || kill "$BENCH_XVFB_PID" 2>/dev/null
    cleanup
    [ -n "${KEEP_SHOTS:-}" ] || rm -rf "$OUT"
}
trap bench_cleanup EXIT

# play seconds: busy play: the pointer over the field, a shot every few frames, an aimed one
# now and then for a kill, a reload when the magazine is out.
play() {
    local until step=0
    until=$(awk -v t="$(now)" -v d="$1" 'BEGIN { printf "%.3f", t + d }')
    while awk -v t="$(now)" -v u="$until" 'BEGIN { exit !(t < u) }'; do
        step=$((step + 1))
        if [ $((step % 6)) = 0 ]; then
            aim_and_fire || true
        else
            move $((40 + step * 97 % 560)) $((60 + step * 61 % 360))
            click 1
        fi
        [ $((step % 10)) = 0 ] && click 3
    done
}

run_server() {
    local server=$1 mark
    SOUND_DIR=$OUT/$server
    mkdir -p "$SOUND_DIR"
    start_sound_server "$server" >"$SOUND_DIR/reason"
    case $? in
    0) ;;
    77)
        echo "sound latency ($server): not measured: $(cat "$SOUND_DIR/reason")"
        return 0
        ;;
    *) bench_fail "$server: $(cat "$SOUND_DIR/reason")" ;;
    esac
    record_monitor || bench_fail "no recording"
    start_sound_game
    kill -0 "$GAME_PID" 2>/dev/null || bench_fail "the game ended early: $(cat "$WORK/err")"
    mark=$(server_log_mark)
    stress-ng --cpu "$(nproc)" --timeout "$((SECONDS_OF_PLAY + 10))s" >/dev/null 2>&1 &
    STRESS_PID=$!
    play "$SECONDS_OF_PLAY"
    stop_load
    # Paused, nothing new plays: every sound called so far finishes before the recording ends.
    key p
    sleep 1.5
    stop_recording
    local runs
    runs=$(underruns "$mark")
    # PipeWire logs no underruns: there the driver's own count stands for the server's.
    # (-32 is EPIPE, the underrun ALSA reports to a write.)
    [ "$server" = pulseaudio ] || runs=$(awk '$1 == "write" && $4 == -32' "$SOUND_DIR/probe" | wc -l)
    quit_by_escape "$server"
    "$KPB_SOUND_CHECK" analyse "$SOUND_DIR/monitor.raw" "$SOUND_DIR/monitor.stamps" \
        "$SOUND_DIR/probe" "$DATA" "$SINK_RATE" >"$SOUND_DIR/analysis" ||
        bench_fail "no analysis"
    stop_sound_server
    grep -E "^(heard|loudness|peak)" "$SOUND_DIR/analysis" | sed "s/^/  ($server) /"
    awk -v server="$server" '$1 == "write" {
            if (n++ > 0 && $2 - last > longest) longest = $2 - last
            last = $2; xruns += $4 == -32
        }
        END { printf "  (%s) driver: %d writes, %d underruns reported by ALSA, longest wait between two %.0f ms\n",
            server, n, xruns, longest }' "$SOUND_DIR/probe"
    awk -v server="$server" -v runs="$runs" '
        /^latency:/ { m = $3; p = $5; n = $9 }
        /^gaps/ { g = $2 }
        END {
            label = server == "pulseaudio" ? "" : " (" server ")"
            printf "sound latency%s: median %s ms, p95 %s ms over %s sounds; gaps %s; underruns %s\n",
                label, m, p, n, g, runs
        }' "$SOUND_DIR/analysis"
}

for server in "${SERVERS[@]}"; do
    run_server "$server"
done
