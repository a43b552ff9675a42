#!/bin/bash
# SPDX-License-Identifier: MIT
# The whole game: bugs come and move, a bug under the crosshair is shot down and fills the
# kill bar, and bugs left alone bite, taking hit points and leaving explosions.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

KILL_BAR=$(palette_rgb 40) # the kill bar's colour

kill_bar_grown() {
    same_colour "$(rgb "$1" 10 5)" "$KILL_BAR"
}

start_play # the crosshair waits in the bottom right corner, out of the play field
start=$(shot start)
HEART=$(rgb "$start" 355 434)
same_colour "$HEART" "$(rgb "$BACK" 355 434)" && fail "no hit-point icons at the start"
[ "$(hearts "$start")" -eq $HEARTS ] || fail "$(hearts "$start") hearts at the start"
kill_bar_grown "$start" && fail "the kill bar is grown before any kill"

# Shooting first, before bites leave explosions on the field.
killed=""
for attempt in 1 2 3 4 5 6 7 8; do
    if aim_and_fire; then
        # The shot's six frames, then the frame that counts the kill.
        wait_frames 8
        if kill_bar_grown "$(shot "kill_$attempt")"; then
            killed=yes
            break
        fi
    else
        note "attempt $attempt: no bug to aim at"
    fi
    move 620 470
    wait_frames 5
done
[ -n "$killed" ] || fail "no bug shot down in eight attempts"
note "a bug shot down at attempt $attempt"
move 620 470

# Bugs move: between two pictures 25 frames apart the play field changes.
first=$(shot moving_1)
wait_frames 25
second=$(shot moving_2)
changed=$(changed_pixels "$first" "$second" "$PLAY_AREA")
[ "$changed" -gt 300 ] || fail "only $changed pixels of the play field changed in 25 frames"

# Left alone for a while, bugs bite: 250 frames of play, ten seconds at full speed.
wait_frames 225
first=$(shot bitten_1)
wait_frames 25
second=$(shot bitten_2)
left=$(hearts "$second")
[ "$left" -lt $HEARTS ] || fail "still $left hearts after 250 frames of bugs"
still=$(still_pixels "$first" "$second")
[ "$still" -gt 500 ] || fail "no explosions on the field after $((HEARTS - left)) bites"
note "$((HEARTS - left)) bites, $still pixels of explosions"

quit_by_escape "the game"
grep -q '^Your Best Score : [1-9][0-9]* $' "$WORK/out" || fail "best score line: $(head -1 "$WORK/out")"
note "passed"
