#!/bin/bash
# SPDX-License-Identifier: MIT
# Timing of the game in play: the 40 ms pacing of its frames, the time from a pointer move to
# the crosshair drawn there on the screen, and no allocation in the game's frames. A library
# preloaded into the game times every copy to the screen and counts the allocations of the
# game's thread and of the library's threads; a probe moves the pointer and watches the screen.
# The bounds are loose, for a loaded machine: they catch a wait that is plainly wrong.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

PROBE=${KPB_LAG_PROBE:-}
CLOCK_LIB=${KPB_FRAME_CLOCK_LIB:-}
[ -x "$PROBE" ] || fail "no lag probe in KPB_LAG_PROBE"
[ -f "$CLOCK_LIB" ] || fail "no frame clock library in KPB_FRAME_CLOCK_LIB"
if [ -n "${ASAN_OPTIONS:-}" ]; then
    # The sanitizer's allocator must come first in the process; the preloaded one would not.
    note "not run in the sanitized build"
    exit 0
fi

FRAMES=250
MOVES=30

KPB_FRAME_CLOCK=$WORK/frames LD_PRELOAD=$CLOCK_LIB start_play
"$PROBE" "$MOVES" >"$WORK/lag" || fail "the crosshair was seen after too few moves: $(cat "$WORK/lag")"
sleep 5 # with the moves, well over 250 frames of play
pressed=$(now)
xdotool keydown Escape
sleep 0.15
xdotool keyup Escape
wait_exit 10
took=$(awk -v a="$pressed" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS: $(cat "$WORK/err")"

# The last frames before Escape, the frame clock's lines in order.
tail -n $((FRAMES + 6)) "$WORK/frames" | head -n $((FRAMES + 1)) >"$WORK/play"
[ "$(wc -l <"$WORK/play")" -eq $((FRAMES + 1)) ] || fail "only $(wc -l <"$WORK/frames") frames"
read -r mean earliest latest game library <<<"$(awk '
    NR == 1 { first = $1; last = $1; g = $2; l = $3; next }
    { gap = $1 - last; last = $1
      if (NR == 2 || gap < lo) lo = gap
      if (NR == 2 || gap > hi) hi = gap }
    END { printf "%.3f %.2f %.2f %d %d\n", (last - first) / (NR - 1), lo, hi, $2 - g, $3 - l }
' "$WORK/play")"
median=$(sed -n 's/^median //p' "$WORK/lag")
note "over $FRAMES frames: mean gap $mean ms, earliest $earliest ms, latest $latest ms"
note "hand to screen: median $median ms over $(grep -c '^lag' "$WORK/lag") of $MOVES moves"
note "Escape to the end of the process: $took s"
note "allocations over $FRAMES frames: game thread $game, library threads $library"

awk -v m="$mean" 'BEGIN { exit !(m > 39 && m < 41) }' || fail "mean gap $mean ms, not 40"
awk -v e="$earliest" 'BEGIN { exit !(e > 20) }' || fail "a frame came after $earliest ms"
awk -v m="$median" 'BEGIN { exit !(m < 80) }' || fail "hand to screen takes $median ms"
awk -v t="$took" 'BEGIN { exit !(t <= 1.5) }' || fail "the game took $took s to end after Escape"
[ "$game" -eq 0 ] || fail "the game's thread allocated $game times in $FRAMES frames"
note "passed"
