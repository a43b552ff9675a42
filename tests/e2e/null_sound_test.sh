#!/bin/bash
# SPDX-License-Identifier: MIT
# A sound device that never blocks: ALSA's null device, which some players make their default
# to silence a machine, takes samples as fast as they come, and the feed must keep to the clock. The game's processor share in
# play through it must stay within that of the same play through a real device (PulseAudio
# with a null sink, as a desktop has it): the same shots, moves and reloads, one run after the
# other, each share the game's user and system time over the play's wall time. The bound is
# loose, for a loaded machine: it catches a feed that spins (it took 93% of a core), not a
# few per cent.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

[ -x "${KPB_SOUND_CHECK:-}" ] || fail "no sound checker in KPB_SOUND_CHECK"
SOUND_DIR=$WORK/sound
source "$(dirname "$0")/sound_server.sh"
trap 'stop_sound_server; cleanup' EXIT

PLAY_SECONDS=6
# null share <= real share * TIMES + PLUS (per cent of a core).
TIMES=2
PLUS=5

start_sound_server pulseaudio >"$WORK/reason"
case $? in
0) ;;
77)
    echo "SKIP: $(cat "$WORK/reason")"
    exit 77
    ;;
*) fail "no sound server: $(cat "$WORK/reason")" ;;
esac
# ALSA's whole configuration, in place of the system's: the default is the null device. (A
# user's ~/.asoundrc would not do on a desktop with PulseAudio: its hook makes the server the
# default whenever one runs.)
NULL_CONFIG=$WORK/null-alsa.conf
echo 'pcm.!default { type null }' >"$NULL_CONFIG"

# busy_ticks pid: user plus system time so far, in clock ticks (the name in field 2 is cut off
# first, since it may hold spaces).
busy_ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# share name env...: the game played through the given environment's ALSA default; prints its
# share of a core in per cent over PLAY_SECONDS of play.
share() {
    local name=$1 step=0 ticks wall
    shift
    rm -f "$WORK/probe"
    probe_env
    (cd "$DATA" && exec env "$@" "${PROBE_ENV[@]}" "$GAME" >"$WORK/out" 2>"$WORK/err") &
    GAME_PID=$!
    wait_logo
    move 620 470
    key Return
    wait_play
    ! grep -q "no sound device" "$WORK/err" || fail "$name: no sound device: $(cat "$WORK/err")"
    ticks=$(busy_ticks "$GAME_PID")
    wall=$(ms)
    while [ $(($(ms) - wall)) -lt $((PLAY_SECONDS * 1000)) ]; do
        step=$((step + 1))
        move $((40 + step * 97 % 560)) $((60 + step * 61 % 360))
        click $((step % 10 == 0 ? 3 : 1))
    done
    ticks=$(($(busy_ticks "$GAME_PID") - ticks))
    wall=$(($(ms) - wall))
    quit_by_escape "$name"
    cp "$WORK/err" "$WORK/$name.err"
    awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v w="$wall" \
        'BEGIN { printf "%.1f\n", 100 * t / hz / (w / 1000) }'
}

real=$(share real $(sound_env))
null=$(share null ALSA_CONFIG_PATH="$NULL_CONFIG")
note "processor share in play: null device $null%, PulseAudio $real% of a core"
awk -v n="$null" -v r="$real" -v times=$TIMES -v plus=$PLUS 'BEGIN { exit !(n <= r * times + plus) }' ||
    fail "through the null device the game took $null% of a core, through PulseAudio $real%"
note "passed"
