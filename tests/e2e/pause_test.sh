#!/bin/bash
# SPDX-License-Identifier: MIT
# Pause: P freezes the field under a PAUSED sign (two pictures a second apart are the same),
# the paused game takes no more of the processor than the game in play, and P again lets the
# bugs move on.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

SECONDS_MEASURED=3

# cpu_ticks: processor time the game has used so far, user and system, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"
}

# share_over seconds: the game's processor ticks over that many seconds.
share_over() {
    local before
    before=$(cpu_ticks)
    sleep "$1"
    echo $(($(cpu_ticks) - before))
}

start_play
wait_frames 25
playing=$(share_over $SECONDS_MEASURED)

key p
screen_shows paused_1 "the PAUSED sign" shows_paused
first=$WORK/paused_1.png
wait_polls 25
second=$(shot paused_2)
[ "$(compare -metric AE "$first" "$second" null: 2>&1)" = "0" ] ||
    fail "the paused field changed in 25 ticks"
# Buttons and the number keys do nothing while paused.
click 1
key 3
[ "$(compare -metric AE "$first" "$(shot paused_3)" null: 2>&1)" = "0" ] ||
    fail "a click or a number key changed the paused field"
at_rest=$(share_over $SECONDS_MEASURED)
note "processor over ${SECONDS_MEASURED} s: $playing ticks in play, $at_rest paused"
[ "$at_rest" -le "$playing" ] || fail "paused the game takes more ($at_rest ticks) than in play"

key p
wait_frames 2
first=$(shot playing_1)
paused "$first" 0 0 && fail "still paused after P"
wait_frames 25
second=$(shot playing_2)
changed=$(changed_pixels "$first" "$second" "$PLAY_AREA")
[ "$changed" -gt 300 ] || fail "only $changed pixels of the play field changed in 25 frames"

key Escape
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after Escape"
note "passed"
