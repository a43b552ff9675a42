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

# aim_and_fire: finds a slow bug in two quick pictures, aims where it will be when the shot
# meets it and fires. The shot's aiming point lies 7 pixels right of the mouse.
aim_and_fire() {
    local t_a t_b x y dx dy
    xdotool mousedown 1 # the shot leaves on the release
    read -r x y dx dy t_a t_b <<<"$(watch_bug)"
    if [ -z "${t_b:-}" ]; then
        xdotool mouseup 1
        return 1
    fi
    # From the second picture until the hit: what has passed, the move and release, and
    # a few frames of the shot's flight into the depth.
    read -r x y <<<"$(awk -v x="$x" -v y="$y" -v dx="$dx" -v dy="$dy" \
        -v ta="$t_a" -v tb="$t_b" -v t="$(now)" \
        'BEGIN { f = (t - tb + 0.35) / (tb - ta); printf "%d %d", x + dx * f - 7, y + dy * f }')"
    note "aiming at ($x,$y) for a bug moving ($dx,$dy)"
    move "$x" "$y"
    xdotool mouseup 1
}

# Shooting first, before bites leave explosions on the field.
killed=""
for attempt in 1 2 3 4 5 6 7 8; do
    if aim_and_fire; then
        for poll in 1 2 3; do
            if kill_bar_grown "$(shot "kill_$attempt")"; then
                killed=yes
                break 2
            fi
            sleep 0.2
        done
    else
        note "attempt $attempt: no bug to aim at"
    fi
    move 620 470
    sleep 0.3
done
[ -n "$killed" ] || fail "no bug shot down in eight attempts"
note "a bug shot down at attempt $attempt"
move 620 470

# Bugs move: between two pictures a second apart the play field changes.
first=$(shot moving_1)
sleep 1
second=$(shot moving_2)
changed=$(changed_pixels "$first" "$second" "$PLAY_AREA")
[ "$changed" -gt 300 ] || fail "only $changed pixels of the play field changed in a second"

# Left alone for a while, bugs bite.
sleep 6
first=$(shot bitten_1)
sleep 1
second=$(shot bitten_2)
left=$(hearts "$second")
[ "$left" -lt $HEARTS ] || fail "still $left hearts after ten seconds of bugs"
still=$(still_pixels "$first" "$second")
[ "$still" -gt 500 ] || fail "no explosions on the field after $((HEARTS - left)) bites"
note "$((HEARTS - left)) bites, $still pixels of explosions"

quit_by_escape "the game"
grep -q '^Your Best Score : [1-9][0-9]* $' "$WORK/out" || fail "best score line: $(head -1 "$WORK/out")"
note "passed"
