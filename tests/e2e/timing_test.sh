#!/bin/bash
# SPDX-License-Identifier: MIT
# Timing of the game in play: the 40 ms pacing of its frames, the time from a pointer move to
# the crosshair drawn there on the screen, and no allocation in the game's frames. A library
# preloaded into the game times every copy to the screen and every tick of its timer, and counts
# the allocations of the game's thread and of the library's threads; a probe moves the pointer
# and watches the screen. The bounds are loose, for a loaded machine: they catch a wait that is
# plainly wrong.
#
# No frame comes early: each frame's start takes a tick, so between two copies to the screen the
# frames started (all but the first copy's, which began before) are at most the ticks there plus
# one. The one is a frame that runs past the next tick: that tick comes before its copy, the
# frame after starts at once on it and has only until the following tick of the 40 ms grid. A
# short gap after a long one is that pacing, not a frame too early; the earliest gap is only
# reported.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

PROBE=${KPB_LAG_PROBE:-}
CLOCK_LIB=${KPB_FRAME_CLOCK_LIB:-}
[ -x "$PROBE" ] || fail "no lag probe in KPB_LAG_PROBE"
[ -f "$CLOCK_LIB" ] || fail "no frame clock library in KPB_FRAME_CLOCK_LIB"
not_with_sanitizer "the frame clock, which counts allocations, is preloaded"

FRAMES=250
MOVES=30

KPB_FRAME_CLOCK=$WORK/frames LD_PRELOAD=$CLOCK_LIB start_play
"$PROBE" "$MOVES" >"$WORK/lag" || fail "the crosshair was seen after too few moves: $(cat "$WORK/lag")"
sleep 5 # with the moves, well over 250 frames of play
xdotool keydown Escape
sleep 0.15
xdotool keyup Escape
wait_exit "$WAIT_SECONDS"
# From the last frame, the one that took Escape, to the program's exit, on the game's own clock:
# the script's own delays on a loaded machine (starting xdotool, noticing the end) stay out.
took=$(awk '$1 == "copy" { last = $2 } $1 == "end" { printf "%.2f", ($2 - last) / 1000 }' \
    "$WORK/frames")
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS: $(cat "$WORK/err")"

# The last frames before Escape and the ticks among them. Between the copies p < q, q - p frames
# started; less the ticks between them, that is the rise of "copies less ticks so far" from p
# to q, and its greatest rise over the stretch must be at most 1.
read -r copied mean earliest latest ticks beyond from to game library <<<"$(awk -v frames=$FRAMES '
    $1 == "tick" { ticks++ }
    $1 == "copy" { n++; ms[n] = $2; g[n] = $3; l[n] = $4; before[n] = ticks }
    END {
        last = n - 5; first = last - frames
        if (first < 1) { print n; exit }
        for (k = first; k <= last; k++) {
            d = k - before[k]
            if (k > first) {
                gap = ms[k] - ms[k - 1]
                if (k == first + 1 || gap < lo) lo = gap
                if (k == first + 1 || gap > hi) hi = gap
                if (k == first + 1 || d - low > beyond) { beyond = d - low; from = ms[at]; to = ms[k] }
            }
            if (k == first || d < low) { low = d; at = k }
        }
        printf "%d %.3f %.2f %.2f %d %d %.1f %.1f %d %d\n", n, (ms[last] - ms[first]) / frames, lo, hi,
            before[last] - before[first], beyond, from - ms[first], to - ms[first], g[last] - g[first],
            l[last] - l[first]
    }
' "$WORK/frames")"
[ -n "${mean:-}" ] || fail "only $copied frames"
median=$(sed -n 's/^median //p' "$WORK/lag")
note "over $FRAMES frames: $ticks ticks, mean gap $mean ms, earliest $earliest ms, latest $latest ms"
note "frames started beyond the ticks between two copies: at most $beyond (1 allowed)"
note "hand to screen: median $median ms over $(grep -c '^lag' "$WORK/lag") of $MOVES moves"
note "from the frame that took Escape to the exit: $took s"
note "allocations over $FRAMES frames: game thread $game, library threads $library"

# The timer's own ticks keep the 40 ms grid however loaded the machine is (the library counts the
# time that passed and ticks for all of it); the frames follow them, and on a loaded machine a
# frame that runs past two ticks takes only one: fewer frames than ticks is the machine's load,
# half as many is a loop that waits for two.
tick_gap=$(awk -v m="$mean" -v f=$FRAMES -v t="$ticks" 'BEGIN { printf "%.3f", m * f / t }')
note "mean gap of the timer's ticks $tick_gap ms"
awk -v m="$tick_gap" 'BEGIN { exit !(m > 39 && m < 41) }' || fail "the timer ticks every $tick_gap ms, not 40"
awk -v f=$FRAMES -v t="$ticks" 'BEGIN { exit !(f > 0.75 * t) }' ||
    fail "$FRAMES frames took $ticks ticks: the loop waits for more than one"
[ "$beyond" -le 1 ] ||
    fail "frames came early: from $from to $to ms into the stretch, $beyond more started than ticks came"
awk -v m="$median" 'BEGIN { exit !(m < 80) }' || fail "hand to screen takes $median ms"
awk -v t="$took" 'BEGIN { exit !(t <= 1.5) }' || fail "the game took $took s to end after Escape"
[ "$game" -eq 0 ] || fail "the game's thread allocated $game times in $FRAMES frames"
note "passed"
