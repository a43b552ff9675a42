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

# frozen name: P until the game has paused; the paused frame's picture (waited for until the
# sign shows) and, in FROZEN_AT, how many frames the game had shown by then. Every frame that
# is shown moves the bugs once, so two frozen frames tell a bug's move per frame exactly,
# however slowly this machine runs the game or takes the pictures.
frozen() {
    key p
    screen_shows "$1" "the PAUSED sign" shows_paused
    read_probe
    FROZEN_AT=$COPIES
}

# aim_and_fire: holds the button down, finds the slowest bug in two frozen frames a few frames
# apart, aims where it will be when the shot reaches its depth, plays on and fires. The shot
# leaves on the release from the place of the crosshair in the frame before, 7 pixels left of
# its aiming point, and flies 3 deeper a frame from -7: a bug wandering at depth z moves
# 11 - z pixels a frame and is met ceil((z + 5) / 3) frames after the shot leaves.
# Frames from the frozen frame until the shot leaves: the resume, at least a frame with the
# new crosshair, the release, each seen by the game before the next is sent. How many depends
# on how fast this machine runs the script beside the game: each attempt counts them, and the
# next aims by the count.
LEAD=10
aim_and_fire() {
    local a b a_at x y dx dy
    xdotool mousedown 1
    game_sees "button 1 held" "BUTTONS & 1"
    frozen aim_a
    a=$WORK/aim_a.png a_at=$FROZEN_AT
    key p
    wait_frames 2
    frozen aim_b
    b=$WORK/aim_b.png
    read -r x y dx dy <<<"$(slowest_bug "$a" "$b")"
    if [ -z "${dy:-}" ]; then
        key p
        xdotool mouseup 1
        return 1
    fi
    read -r x y <<<"$(awk -v x="$x" -v y="$y" -v dx="$dx" -v dy="$dy" -v frames=$((FROZEN_AT - a_at)) \
        -v lead=$LEAD 'BEGIN {
            vx = dx / frames; vy = dy / frames; v = sqrt(vx * vx + vy * vy)
            z = 11 - v; if (z < 1) z = 1; if (z > 10) z = 10
            meet = int((z + 5 + 2) / 3)
            x = int(x + vx * (lead + meet) - 7 + 0.5); y = int(y + vy * (lead + meet) + 0.5)
            if (x < 0) x = 0; if (x > 639) x = 639; if (y < 0) y = 0; if (y > 479) y = 479
            printf "%d %d", x, y }')"
    note "aiming at ($x,$y) for a bug moving ($dx,$dy) in $((FROZEN_AT - a_at)) frames"
    move "$x" "$y"
    key p
    xdotool mouseup 1
    game_sees "button 1 let go" "!(BUTTONS & 1)"
    # Read at the poll after the release's: one frame after the shot left.
    LEAD=$((COPIES - FROZEN_AT - 1))
    note "the shot left $LEAD frames after the frozen frame"
}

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
