#!/bin/bash
# SPDX-License-Identifier: MIT
# The four sounds as a player's desktop plays them: through a sound server of the test's own
# (PulseAudio, or with KPB_SOUND_SERVER=pipewire PipeWire: sound_pipewire_test.sh; a null sink,
# the ALSA plugin), recorded from the sink's monitor. A library
# preloaded into the game times each play_sample() call; each call's sound must be found in the
# recording after its call, in the order of the calls, at its file's loudness. M then mutes:
# the shot fired while muted calls nothing and nothing is heard, and after M again the next
# shot is heard. With no sound device to be found, the game says so in one line of its own,
# and nothing of ALSA's reaches its standard error. The bound on the delay is loose, for a loaded machine: it catches a sound that
# never comes or comes far too late; make sound-latency measures it.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

SOUND_PROBE_LIB=${KPB_SOUND_PROBE_LIB:-}
[ -f "$SOUND_PROBE_LIB" ] || fail "no sound probe library in KPB_SOUND_PROBE_LIB"
[ -x "${KPB_SOUND_CHECK:-}" ] || fail "no sound checker in KPB_SOUND_CHECK"
not_with_sanitizer "the sound probe is preloaded"
SERVER=${KPB_SOUND_SERVER:-pulseaudio}
SOUND_DIR=$WORK/sound
source "$(dirname "$0")/sound_server.sh"
trap 'stop_sound_server; cleanup' EXIT

LATE_MS=1000
# Calls for one sound closer than this overlap in the recording (the longest sound lasts 0.8 s).
TWIN_MS=1000
BITE_WAIT=60

# No device: ALSA's default is a sound server that is not there (the same through either).
no_device() {
    make_sound_home
    rm -f "$WORK/probe"
    probe_env
    (cd "$DATA" && exec env $(sound_env) PULSE_SERVER=unix:"$SOUND_DIR/none" "${PROBE_ENV[@]}" \
        "$GAME" >"$WORK/out" 2>"$WORK/err") &
    GAME_PID=$!
    wait_logo
    key Return
    wait_play
    key Escape
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 0 ] || fail "without a sound device: status $GAME_STATUS: $(cat "$WORK/err")"
    printf '%s\n' "$NO_SOUND_LINE" | diff - "$WORK/err" >&2 ||
        fail "without a sound device: not the one line on standard error"
}
[ "$SERVER" != pulseaudio ] || no_device

start_sound_server "$SERVER" >"$WORK/reason"
case $? in
0) ;;
77)
    note "skipped: $(cat "$WORK/reason")"
    exit 77
    ;;
*) fail "the sound server: $(cat "$WORK/reason")" ;;
esac
record_monitor || fail "no recording of the monitor"

start_sound_game
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early: $(cat "$WORK/err")"
[ ! -s "$WORK/err" ] || fail "the game wrote to standard error: $(cat "$WORK/err")"

# wait_for_call name seconds: until the game has called for the sound, or fail.
wait_for_call() {
    local tenths=$(($2 * 10))
    while [ "$(calls "$1")" -eq 0 ]; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || fail "no $1 sound called for in $2 s"
        sleep 0.1
    done
}

move 320 240
click 1
wait_for_call fire 10
click 3
wait_for_call reload 10
for attempt in $(seq 12); do
    # The shot's six frames, then the frame that starts the fall.
    aim_and_fire && wait_frames 8
    [ "$(calls fall)" -gt 0 ] && break
    click 3
done
wait_for_call fall 1
move 620 470
wait_for_call dead "$BITE_WAIT"
# Bites often come in twos a frame or two apart; the recording must also hold one on its own.
tenths=$((BITE_WAIT * 10))
while [ "$(lone_calls dead "$TWIN_MS")" -eq 0 ]; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || fail "no bite on its own in $BITE_WAIT s"
    sleep 0.1
done

# Muting silences what still plays: paused first, so the sounds called so far end whole, and
# muted during the pause. Then the next shot calls for nothing, and nothing is heard until M
# again.
key p
sleep 1
key m
key p
muted_from=$("$KPB_SOUND_CHECK" now)
before=$(calls fire)
move 320 240
click 1
sleep 1
[ "$(calls fire)" -eq "$before" ] || fail "the shot fired while muted called for its sound"
muted_to=$("$KPB_SOUND_CHECK" now)
key m
click 1
wait_for_call fire 10
[ "$(calls fire)" -eq $((before + 1)) ] || fail "the shot after M again was not called for once"

# Paused, nothing new plays: every sound called for is heard before the recording ends.
key p
sleep 1.5
stop_recording
"$KPB_SOUND_CHECK" analyse "$SOUND_DIR/monitor.raw" "$SOUND_DIR/monitor.stamps" \
    "$SOUND_DIR/probe" "$DATA" "$SINK_RATE" --quiet "$((${muted_from%.*} + 300))" "${muted_to%.*}" \
    >"$WORK/analysis" || fail "the recording could not be analysed"
quit_by_escape "the game with sound through $SERVER"
[ ! -s "$WORK/err" ] || fail "the game wrote to standard error: $(cat "$WORK/err")"

grep '^event' "$WORK/analysis" | sed 's/^/-- /'
# Every call for a sound is heard after it, not too late, in the order of the calls, at the
# file's loudness. Two calls for one sound within TWIN_MS sum to what the analysis cannot always
# take apart (copies of the bite 70 ms apart match either copy poorly), so such twins are left
# out, and a call of each sound on its own (waited for above) stands for them. The loudness is
# judged on sounds heard alone and whole: over others the fit's share only estimates it, and a
# sound that a loaded machine broke up (gaps: the library's sound thread came late, which make
# sound-latency counts) is quieter by what it lost.
awk -v late=$LATE_MS -v twin="$TWIN_MS" '
    NR == FNR && $1 == "event" { n++; name[n] = $3; at[n] = $5; next }
    NR != FNR && FNR == 1 {
        for (i = 1; i <= n; i++) {
            for (j = 1; j <= n; j++) {
                if (j != i && name[j] == name[i] && (at[j] - at[i]) ^ 2 < twin ^ 2) twinned[i] = 1
            }
        }
    }
    $1 == "event" {
        k++
        if (twinned[k]) next
        if ($6 == "not") { print "the " $3 " sound called at " $5 " ms not heard"; bad = 1; next }
        if ($9 < -1 || $9 > late) { print "the " $3 " sound came " $9 " ms after its call"; bad = 1 }
        if (seen && $5 > call_prev && $7 < onset_prev - 1) {
            print "the " $3 " sound came before the sound called earlier"; bad = 1
        }
        if ($12 == "gaps" && $13 == 0 && ($11 < -1 || $11 > 1)) {
            print "the " $3 " sound at " $11 " dB of its file"; bad = 1
        }
        seen = 1; call_prev = $5; onset_prev = $7
    }
    END { exit bad }' "$WORK/analysis" "$WORK/analysis" >"$WORK/faults" || fail "$(cat "$WORK/faults")"
for name in fire reload fall dead; do
    grep -q "^event [0-9]* $name call [0-9.]* onset" "$WORK/analysis" || fail "no $name sound heard"
done
read -r peak <<<"$(awk '$1 == "quiet" { print $5 }' "$WORK/analysis")"
[ "${peak:-1}" -le 1 ] || fail "heard something while muted: peak $peak"
grep -q "clipped 0 " "$WORK/analysis" || fail "clipped: $(grep '^peak' "$WORK/analysis")"
note "$(grep -E '^(heard|latency)' "$WORK/analysis" | tr '\n' ' ')"
note "passed"
