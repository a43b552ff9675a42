#!/bin/bash
# SPDX-License-Identifier: MIT
# Latency of the game in play, as a player meets it, measured from outside: from a pointer
# move to the crosshair drawn there on the screen, and from a click to the first sample of its
# shot at a sound server's sink; quiet, and again with every core kept busy by stress-ng.
#
#   bench/latency.sh <build folder> [events]
#
# The real game under a virtual display of its own plays through a sound server of its own
# with a null sink whose monitor is recorded (tests/e2e/sound_server.sh): PulseAudio, then
# PipeWire (pipewire-pulse) where it is installed. The input comes through XTest
# (kpb-latency-probe): EVENTS pointer moves (100 by default), each watched for by reading the
# screen back from the X server, then EVENTS clicks, each shot found in the recording
# (kpb-sound-check). The game's probes trace its calls on the same clock: each input poll
# with what it found, each copy to the screen, each play_sample() and each write to ALSA,
# which split each event's time:
#   hand to screen: until the frame's input poll that has the move (the wait for the frame,
#     which the rules have: the input is read once a frame, at its start), the frame's work
#     to its copy, and from the copy to the picture read back from the server;
#   click to sound: until the poll that sees the button let go, the frame's work to its
#     play_sample() call, the wait for the sound feed's next write, and from that write to the
#     sink (the queue ahead of it and the server).
# One line per path and load, median and p95 with the medians of its parts, then the goals:
#   hand to screen <= 25 ms median, 44 ms p95; click to sound at the sink through PulseAudio
#   <= 40 / 60 ms, through PipeWire <= 52 / 72 ms; no underrun and no gap of 5 ms or more.
# The floor is the rules' own wait alone: from each event to the next frame's start.

set -u

BUILD=$(realpath "${1:?usage: latency.sh <build folder> [events]}")
EVENTS=${2:-100}
HERE=$(realpath "$(dirname "$0")")
DATA=$(realpath "$HERE/../data")
GAME=${KPB_GAME:-$BUILD/kill-plovek-bug}
PROBE=$BUILD/kpb-latency-probe
export KPB_SOUND_CHECK=$BUILD/tests/kpb-sound-check
SOUND_PROBE_LIB=$BUILD/tests/libkpb-sound-probe.so
export KPB_INPUT_PROBE_LIB=$BUILD/tests/libkpb-input-probe.so
OUT=$(mktemp -d /tmp/kpb-latency.XXXXXX)
BENCH_XVFB_PID=""
STRESS_PID=""
# A gap in the recorded sound that counts against the goal, in ms.
GAP_GOAL_MS=5

bench_fail() {
    echo "latency: $*" >&2
    exit 1
}
[ -x "$GAME" ] || bench_fail "no game at $GAME"
[ -x "$PROBE" ] || bench_fail "no latency probe at $PROBE"
[ -x "$KPB_SOUND_CHECK" ] && [ -f "$SOUND_PROBE_LIB" ] && [ -f "$KPB_INPUT_PROBE_LIB" ] ||
    bench_fail "build the tests' sound helpers first"
for tool in Xvfb xdotool stress-ng parec; do
    command -v $tool >/dev/null || bench_fail "$tool is missing (scripts/install-deps.sh sound)"
done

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

# stats: "median p95 count" of the numbers on standard input.
stats() {
    sort -n | awk '{ v[n++] = $1 } END {
        if (n == 0) { print "- - 0"; exit }
        printf "%.1f %.1f %d\n", v[int(n / 2)], v[int(0.95 * (n - 1) + 0.5)], n }'
}

# hand_to_screen label: the moves, each one's total and parts from the trace.
hand_to_screen() {
    local dir=$1 label=$2
    "$PROBE" screen "$EVENTS" "$dir/moves" || echo "  (too few moves seen)"
    awk '
        FILENAME ~ /trace$/ && $1 == "poll" { pn++; pt[pn] = $2; px[pn] = $4; py[pn] = $5 }
        FILENAME ~ /trace$/ && $1 == "copy" { cn++; ct[cn] = $2 }
        FILENAME ~ /moves$/ && $1 == "move" && $3 >= 0 {
            sent = $2; seen = $3; p = 0; c = 0
            for (i = 1; i <= pn; i++) if (pt[i] > sent && px[i] == $4 && py[i] == $5) { p = pt[i]; break }
            if (p == 0) next
            for (i = 1; i <= cn; i++) if (ct[i] > p) { c = ct[i]; break }
            if (c == 0 || c > seen) next
            printf "%.3f %.3f %.3f %.3f\n", seen - sent, p - sent, c - p, seen - c
        }' "$dir/trace" "$dir/moves" >"$dir/move-parts"
    report "hand to screen$label" "$dir/move-parts" "to the frame's poll" "frame work to copy" \
        "copy to the screen read back"
    echo "  ($(grep -c ' -1.000 ' "$dir/moves") of $EVENTS moves not seen: a bug over the crosshair)"
}

# report what parts-file name...: "<what>: median M ms, p95 P ms over N; parts ...".
report() {
    local what=$1 file=$2 m p n parts="" k=2
    shift 2
    read -r m p n <<<"$(cut -d' ' -f1 "$file" | stats)"
    for name in "$@"; do
        parts="$parts${parts:+, }$name $(cut -d' ' -f$k "$file" | stats | cut -d' ' -f1)"
        k=$((k + 1))
    done
    read -r fm fp _ <<<"$(cut -d' ' -f2 "$file" | stats)"
    echo "$what: median $m ms, p95 $p ms over $n events (floor $fm / $fp); medians: $parts"
    printf 'path\t%s\t%s\t%s\n' "$what" "$m" "$p" >>"$OUT/results"
}

# click_to_sound server label: the clicks, the recording analysed, each shot's parts.
click_to_sound() {
    local server=$1 label=$2 dir=$SOUND_DIR mark runs gaps
    mark=$(server_log_mark)
    move 320 300
    "$PROBE" click "$EVENTS" "$dir/clicks"
    stop_load
    # Paused, nothing new plays: every sound called so far finishes before the recording ends.
    key p
    sleep 1.5
    stop_recording
    runs=$(underruns "$mark")
    # PipeWire logs no underruns: there the feed's own count, as ALSA told it (-32, EPIPE).
    [ "$server" = pulseaudio ] ||
        runs=$(awk '($1 == "write" && $4 == -32) || ($1 == "recover" && $3 == -32)' "$dir/probe" | wc -l)
    quit_by_escape "$server"
    "$KPB_SOUND_CHECK" analyse "$dir/monitor.raw" "$dir/monitor.stamps" "$dir/probe" "$DATA" \
        "$SINK_RATE" --gap $GAP_GOAL_MS >"$dir/analysis" || bench_fail "no analysis"
    "$KPB_SOUND_CHECK" calls "$dir/probe" "$DATA" | awk '$1 == "fire" { print "fire", $2 }' \
        >"$dir/fires"
    stop_sound_server
    gaps=$(awk '/^gaps/ { print $2 }' "$dir/analysis")
    awk '
        FILENAME ~ /trace$/ && $1 == "poll" { pn++; pt[pn] = $2; pb[pn] = $3 }
        FILENAME ~ /fires$/ { fn++; ft[fn] = $2 }
        FILENAME ~ /probe$/ && $1 == "write" && $4 > 0 { wn++; wt[wn] = $2 }
        FILENAME ~ /analysis$/ && $1 == "event" && $3 == "fire" && $6 == "onset" { on[sprintf("%.1f", $5)] = $7 }
        FILENAME ~ /clicks$/ && $1 == "click" {
            r = $2; p = 0; f = 0; w = 0
            for (i = 1; i <= pn; i++) if (pt[i] > r && pb[i] % 2 == 0) { p = pt[i]; break }
            if (p == 0) next
            for (i = 1; i <= fn; i++) if (ft[i] >= p) { f = ft[i]; break }
            if (f == 0 || f - p > 40) next
            for (i = 1; i <= wn; i++) if (wt[i] >= f) { w = wt[i]; break }
            key = sprintf("%.1f", f)
            if (w == 0 || !(key in on)) next
            printf "%.3f %.3f %.3f %.3f %.3f\n", on[key] - r, p - r, f - p, w - f, on[key] - w
        }' "$dir/trace" "$dir/fires" "$dir/probe" "$dir/analysis" "$dir/clicks" \
        >"$dir/click-parts"
    report "click to sound, $server$label" "$dir/click-parts" "to the frame's poll" \
        "frame work to play_sample" "to the feed's write" "write to the sink"
    echo "  ($server$label) $(grep -E '^heard' "$dir/analysis"); gaps of $GAP_GOAL_MS ms or more $gaps; underruns $runs"
    printf 'sound\t%s\t%s\t%s\n' "$server$label" "$gaps" "$runs" >>"$OUT/results"
}

run_server() {
    local server=$1 loaded=$2 label
    label=$([ "$loaded" = 1 ] && echo " (under load)" || echo " (quiet)")
    SOUND_DIR=$OUT/$server$loaded
    mkdir -p "$SOUND_DIR"
    start_sound_server "$server" >"$SOUND_DIR/reason"
    case $? in
    0) ;;
    77)
        echo "click to sound, $server$label: not measured: $(cat "$SOUND_DIR/reason")"
        SOUND_DIR=""
        return 0
        ;;
    *) bench_fail "$server: $(cat "$SOUND_DIR/reason")" ;;
    esac
    record_monitor || bench_fail "no recording"
    KPB_INPUT_TRACE=$SOUND_DIR/trace start_sound_game
    kill -0 "$GAME_PID" 2>/dev/null || bench_fail "the game ended early: $(cat "$WORK/err")"
    if [ "$loaded" = 1 ]; then
        stress-ng --cpu "$(nproc)" --timeout 600s >/dev/null 2>&1 &
        STRESS_PID=$!
    fi
    [ "$server" != pulseaudio ] || hand_to_screen "$SOUND_DIR" "$label"
    click_to_sound "$server" "$label"
    stop_load
    SOUND_DIR=""
}

for loaded in 0 1; do
    for server in pulseaudio pipewire; do
        run_server "$server" "$loaded"
    done
done

# The goals: median and p95 bounds per path; every gap and underrun count 0.
echo "goals:"
awk -F'\t' '
    function goal(what, m, p, gm, gp) {
        ok = m != "-" && m + 0 <= gm && p + 0 <= gp
        printf "  %s: median %s <= %d, p95 %s <= %d: %s\n", what, m, gm, p, gp, ok ? "met" : "NOT MET"
    }
    $1 == "path" && $2 ~ /^hand to screen/ { goal($2, $3, $4, 25, 44) }
    $1 == "path" && $2 ~ /pulseaudio/ { goal($2, $3, $4, 40, 60) }
    $1 == "path" && $2 ~ /pipewire/ { goal($2, $3, $4, 52, 72) }
    $1 == "sound" {
        printf "  %s: gaps %s, underruns %s: %s\n", $2, $3, $4, $3 == 0 && $4 == 0 ? "met" : "NOT MET"
    }
' "$OUT/results"
