#!/bin/bash
# SPDX-License-Identifier: MIT
# Pause: P freezes the field under a PAUSED sign (two pictures a second apart are the same),
# the paused game's frame loop takes no more of the processor than in play, and P again lets the
# bugs move on.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

SECONDS_MEASURED=3

# frame_loop_ns: processor time so far of the game's frame loop (its main thread), in ns. The
# pause stops the frames, not the library's input and timer threads, which cost the same paused
# or not (about 50 ms in 3 s here, varying by several ms on a busy machine); counted with them,
# in clock ticks of 10 ms, play and pause came out 6 and 8 ticks at times, for a frame loop that
# spends about 19 ms in play and 2 ms paused.
frame_loop_ns() {
    awk '{ print $1 }' "/proc/$GAME_PID/task/$GAME_PID/schedstat"
}

# frame_loop_ms_over seconds: the frame loop's processor time over that many seconds, in ms.
frame_loop_ms_over() {
    local before
    before=$(frame_loop_ns)
    sleep "$1"
    echo $((($(frame_loop_ns) - before) / 1000000))
}

start_play
wait_frames 25
playing=$(frame_loop_ms_over $SECONDS_MEASURED)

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
at_rest=$(frame_loop_ms_over $SECONDS_MEASURED)
note "frame loop's processor time over ${SECONDS_MEASURED} s: $playing ms in play, $at_rest ms paused"
[ "$at_rest" -le "$playing" ] || fail "paused the frame loop takes more ($at_rest ms) than in play"

key p
wait_frames 2
first=$(shot playing_1)
paused "$first" 0 0 && fail "still paused after P"
wait_frames 25
second=$(shot playing_2)
changed=$(changed_pixels "$first" "$second" "$PLAY_AREA")
[ "$changed" -gt 300 ] || fail "only $changed pixels of the play field changed in 25 frames"

escape_ends_game
note "passed"
